// A 21-tap tent blur along `axis` (one texel of the target per tap):
// weights 1, 2, ... 11, ... 2, 1, summing to 121.
vec3 tentBlur(sampler2D source, vec2 uv, vec2 axis)
{
    vec3 sum = vec3(0.0);
    for (int k = -10; k <= 10; k++) {
        float weight = float(11 - abs(k));
        sum += texture(source, uv + axis * float(k)).rgb * weight;
    }
    return sum / 121.0;
}
