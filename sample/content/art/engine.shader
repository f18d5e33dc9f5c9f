// The shaders that the engine asks for by name.

gfx/2d/bigchars
{
    nomipmaps
    {
        map gfx/2d/bigchars
        blendFunc blend
        rgbGen vertex
    }
}

white
{
    {
        map $whiteimage
        blendFunc blend
        rgbGen vertex
    }
}

console
{
    nopicmip
    {
        map gfx/2d/console
        tcMod scroll 0.01 0
    }
}

flareShader
{
    cull none
    {
        clampmap gfx/effects/glow
        blendFunc add
        rgbGen vertex
    }
}

sun
{
    cull none
    {
        clampmap gfx/effects/glow
        blendFunc add
        rgbGen const ( 1 0.92 0.75 )
    }
}

projectionShadow
{
    polygonOffset
    deformVertexes projectionShadow
    {
        map $whiteimage
        rgbGen const ( 0 0 0 )
    }
}

// Tints triggers, clip brushes and slick floors while they are shown.
tcRenderShader
{
    cull none
    polygonOffset
    {
        map $whiteimage
        blendFunc add
        rgbGen vertex
    }
}
