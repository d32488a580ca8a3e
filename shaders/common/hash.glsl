// Pseudo-random values from a 2D point (shared by the post passes).

// h: the classic sine hash.
float hash(vec2 q)
{
    return fract(sin(dot(q, vec2(12.9898, 78.233))) * 43758.5);
}

// hm: the same with the argument reduced modulo 3.14 first, which keeps the
// sine well inside the precise range of GPUs' fast sine.
float hashReduced(vec2 q)
{
    return fract(sin(mod(dot(q, vec2(12.9898, 78.233)), 3.14)) * 43758.5);
}

// r: two signed values in -1..1.
vec2 hashPair(vec2 q)
{
    return vec2(hash(q) * 2.0 - 1.0, hash(q.yx) * 2.0 - 1.0);
}

const vec3 lumaWeights = vec3(0.299, 0.587, 0.114);
