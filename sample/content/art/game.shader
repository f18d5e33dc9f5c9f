// What the sample's own modules draw with.

gfx/effects/glow
{
    cull none
    {
        clampmap gfx/effects/glow
        blendFunc add
        rgbGen vertex
    }
}
