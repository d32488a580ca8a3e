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
#ifdef STEP_COUNT
        countMarchStep(i);
#endif
        material = s.y;
        if (abs(s.x) / t < 0.001 || t > traceFar) break;
        t += s.x;
    }
    if (t > traceFar) return vec3(traceFar, -1.0, lastStep);
    return vec3(t, material, lastStep);
}

// The same trace, also giving the field at origin + t d for the returned t,
// so that the normal and other samples around the hit need not evaluate it
// again. Where the 100 steps run out, one more evaluation at the final t
// gives it (only groups with such a ray pay for it).
vec3 sphereTraceWithField(vec3 origin, vec3 d, out float field)
{
    float t = 0.1;
    float material = -1.0;
    float lastStep = 0.0;
    field = 0.0;
    for (int i = 0; i <= 100; i++) {
        vec2 s = map(origin + t * d);
#ifdef STEP_COUNT
        countMarchStep(i);
#endif
        field = s.x;
        if (i == 100) break;
        lastStep = float(i);
        material = s.y;
        if (abs(s.x) / t < 0.001 || t > traceFar) break;
        t += s.x;
    }
    if (t > traceFar) return vec3(traceFar, -1.0, lastStep);
    return vec3(t, material, lastStep);
}

// Forward differences of the field around p, whose own value is `centre`.
vec3 surfaceNormalAround(vec3 p, float centre)
{
    return normalize(vec3(map(p + vec3(0.001, 0.0, 0.0)).x - centre,
                          map(p + vec3(0.0, 0.001, 0.0)).x - centre,
                          map(p + vec3(0.0, 0.0, 0.001)).x - centre) / 0.001);
}

// Forward differences of the field.
vec3 surfaceNormal(vec3 p)
{
    return surfaceNormalAround(p, map(p).x);
}
