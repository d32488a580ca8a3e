// Sphere tracing of the scene's distance field. Each scene defines map(p),
// returning the distance and a material id. Needs common/depth.glsl before
// it (scene_common.glsl brings it): rays end at the far plane.
vec2 map(vec3 p);

const float traceFar = farPlane;

// Returns (t, material, last step index): t is the hit distance, or 100 with
// material -1 when the ray left the scene. Steps back where the field is
// negative.
vec3 sphereTrace(vec3 origin, vec3 d)
{
    float t = 0.1;
    float material = -1.0;
    float lastStep = 0.0;
    for (int i = 0; i < 100; i++) {
        lastStep = float(i);
        vec2 s = map(origin + t * d);
        material = s.y;
        if (abs(s.x) / t < 0.001 || t > traceFar) break;
        t += s.x;
    }
    if (t > traceFar) return vec3(traceFar, -1.0, lastStep);
    return vec3(t, material, lastStep);
}

// Forward differences of the field.
vec3 surfaceNormal(vec3 p)
{
    float centre = map(p).x;
    return normalize(vec3(map(p + vec3(0.001, 0.0, 0.0)).x - centre,
                          map(p + vec3(0.0, 0.001, 0.0)).x - centre,
                          map(p + vec3(0.0, 0.0, 0.001)).x - centre) / 0.001);
}
