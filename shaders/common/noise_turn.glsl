// The turn between the octaves of the sine noises (the spheres' surface and
// the cloud and soft particles).
const mat3 noiseTurn = mat3(0.8, 0.6, -0.7, -0.6, 0.7, 0.8, 0.7, -0.8, 0.6);
