// Texturing and lighting of traced surfaces.

float luminance(vec3 k)
{
    return 0.299 * k.r + 0.587 * k.g + 0.114 * k.b;
}

// Three planar projections blended by the normal, favouring the dominant axis.
vec3 triplanar(sampler2D tex, vec3 q, vec3 n)
{
    vec3 w = max((abs(n) - 0.2) * 7.0, 0.001);
    w /= w.x + w.y + w.z;
    return texture(tex, q.yz).rgb * w.x + texture(tex, q.zx).rgb * w.y + texture(tex, q.xy).rgb * w.z;
}

// Bumps the normal along the luminance gradient of the texture (backward
// differences, always sampled with the unbumped normal).
vec3 bumpFromLuminance(sampler2D tex, vec3 q, vec3 n, float strength)
{
    float l0 = luminance(triplanar(tex, q, n));
    vec3 g = vec3(luminance(triplanar(tex, q - vec3(0.001, 0.0, 0.0), n)) - l0,
                  luminance(triplanar(tex, q - vec3(0.0, 0.001, 0.0), n)) - l0,
                  luminance(triplanar(tex, q - vec3(0.0, 0.0, 0.001), n)) - l0) / 0.001;
    g -= n * dot(n, g);
    return normalize(n + strength * g);
}

// The triplanar sample at q (returned) and the bump from luminance at q (in
// `bumped`), as triplanar() and bumpFromLuminance() give them, from 9 reads
// instead of 15: each backward sample moves only two of the three
// projections, and the centre sample is the triplanar one.
vec3 triplanarAndBump(sampler2D tex, vec3 q, vec3 n, float strength, out vec3 bumped)
{
    vec3 w = max((abs(n) - 0.2) * 7.0, 0.001);
    w /= w.x + w.y + w.z;
    vec3 yz = texture(tex, q.yz).rgb, zx = texture(tex, q.zx).rgb, xy = texture(tex, q.xy).rgb;
    vec3 qx = q - vec3(0.001, 0.0, 0.0), qy = q - vec3(0.0, 0.001, 0.0), qz = q - vec3(0.0, 0.0, 0.001);
    vec3 centre = yz * w.x + zx * w.y + xy * w.z;
    float l0 = luminance(centre);
    vec3 g = vec3(luminance(yz * w.x + texture(tex, qx.zx).rgb * w.y + texture(tex, qx.xy).rgb * w.z) - l0,
                  luminance(texture(tex, qy.yz).rgb * w.x + zx * w.y + texture(tex, qy.xy).rgb * w.z) - l0,
                  luminance(texture(tex, qz.yz).rgb * w.x + texture(tex, qz.zx).rgb * w.y + xy * w.z) - l0) / 0.001;
    g -= n * dot(n, g);
    bumped = normalize(n + strength * g);
    return centre;
}

// A tangent-space normal map given as the already sampled texel m (0..1),
// with a tangent frame built from the normal; not renormalised.
vec3 applyNormalMap(vec3 m, vec3 n, vec3 scale)
{
    m = (m * 2.0 - 1.0) * scale;
    vec3 a = cross(n, vec3(0.0, 0.0, 1.0));
    vec3 b = cross(n, vec3(0.0, 1.0, 0.0));
    vec3 tangent = normalize(length(a) > length(b) ? a : b);
    return tangent * m.x + cross(tangent, n) * m.y + n * m.z;
}

// GGX distribution, Schlick-Smith visibility and Schlick Fresnel with
// reflectance 0.08, plus a Lambert term. V is the normalised eye position.
vec3 lighting(vec3 lightPosition, vec3 p, vec3 V, vec3 N, vec3 albedo, vec3 lightColour, float roughness)
{
    const float pi = 3.14159265;
    vec3 L = normalize(lightPosition - p);
    vec3 H = normalize(L + V);
    float NL = max(0.0, dot(N, L));
    float NH = max(0.0, dot(N, H));
    float NV = max(0.0, dot(N, V));
    float LH = clamp(dot(L, H), 0.0, 1.0);  // 1 - LH is a pow() base
    float alpha = roughness * roughness;
    float denominator = NH * NH * (alpha - 1.0) + 1.0;
    float D = alpha / (pi * denominator * denominator);
    float k = roughness / 2.0;
    float G = (NL / (NL * (1.0 - k) + k)) * (NV / (NV * (1.0 - k) + k));
    float F = 0.08 + 0.92 * pow(1.0 - LH, 5.0);
    return NL * lightColour * (D * F * G + albedo);
}
