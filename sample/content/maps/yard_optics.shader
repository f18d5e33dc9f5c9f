// The reflection is drawn first. This tints it, and keeps the wall behind the glass from being drawn over it.
textures/yard/mirror
{
    portal
    surfaceParm nolightmap
    surfaceParm nomarks
    {
        map $whiteimage
        blendFunc filter
        rgbGen const ( 0.86 0.93 0.95 )
        depthWrite
    }
}

textures/yard/mist
{
    surfaceParm fog
    surfaceParm nolightmap
    fogParms ( 0.72 0.82 0.86 ) 420
}
