// Sine-based noise of the cloud and soft particles, animated by time.
#include "common/noise_turn.glsl"

vec3 particleNoise(vec3 b, float r)
{
    vec3 n;
    n.x = sin(b.x + sin(2.0 * b.y + sin(1.3 * b.z + r)));
    b = noiseTurn * b + 0.5;
    n.y = sin(b.x + sin(2.0 * b.y + r + sin(1.3 * b.z)));
    b = (noiseTurn * b) * 1.1 + 0.7;
    n.z = sin(b.x + r + sin(2.0 * b.y + sin(1.3 * b.z)));
    return n * 0.333;
}

vec3 particleFractal(vec3 b, float r)
{
    vec3 sum = vec3(0.0);
    float s = 0.5;
    for (int k = 0; k < 5; k++) {
        sum += abs(particleNoise(b * s, r)) / s;
        s *= 2.0;
    }
    return sum;
}
