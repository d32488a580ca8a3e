// Colour curves shared by the scenes.

// The lit colour of a ray-marched scene, compressed and brightened before it
// meets the background (spheres, lattice).
vec3 toneLitColour(vec3 colour)
{
    return pow(colour, vec3(0.75)) * 3.0;
}
