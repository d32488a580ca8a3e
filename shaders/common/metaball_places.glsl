// Where the eight metaballs are and how strong, which depends on time alone.

float wobble(float x)
{
    return (sin(x) + sin(0.7 * x) + sin(1.2 * x)) * 0.15;
}

// Ball k at time tau: its centre in xyz, its weight in w.
vec4 ballPlace(int k, float tau)
{
    float v = 0.8 * float(k);
    return vec4(15.0 * vec3(wobble(0.212 * tau * v), wobble(0.341 * tau * v), wobble(0.193 * tau * v)),
                wobble(0.073 * tau * v) + 5.5);
}
