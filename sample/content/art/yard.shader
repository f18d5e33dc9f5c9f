// The yard's surfaces that are more than a lit texture.

textures/yard/sky
{
    surfaceParm sky
    surfaceParm noimpact
    surfaceParm nolightmap
    nopicmip
    // Where the map's baked sunlight comes from.
    vxmap_sun 0.76 0.62 0.42 100 -33.7 54.2
    skyParms textures/yard/afternoon 384 -
    {
        map textures/yard/clouds
        blendFunc blend
        tcMod scale 3 3
        tcMod scroll 0.012 0.005
    }
}

textures/yard/water
{
    surfaceParm water
    surfaceParm trans
    surfaceParm nonsolid
    surfaceParm nolightmap
    cull none
    {
        map textures/yard/ripples
        blendFunc blend
        tcMod turb 0 0.04 0 0.2
        tcMod scroll 0.03 0.015
    }
    {
        map textures/yard/ripples
        blendFunc blend
        tcMod scale -0.7 0.7
        tcMod scroll 0.02 -0.025
    }
}

textures/yard/door
{
    surfaceParm metalsteps
    {
        map $lightmap
        rgbGen identity
    }
    {
        map textures/yard/door
        blendFunc filter
    }
    {
        map textures/yard/door_glow
        blendFunc add
        rgbGen wave sin 0.55 0.35 0 0.5
    }
}
