// Depth conversions for the one perspective that every 3D layer shares: the
// scene passes write depth with them, the particles and sprites are projected
// between the same planes (effects/projection.h, from core/view_planes.h),
// and the occlusion and depth-of-field passes read the depth back.
const float nearPlane = 0.1;
const float farPlane = 100.0;

// The window depth of a point at view-space z (negative in front of the
// camera) between the planes far and near, as the fixed pipeline would write
// it for the current depth range. The scene passes give the planes from their
// farNear uniform.
float windowDepthOfViewZ(float z, float far, float near)
{
    float ndc = (far + near + 2.0 * far * near / z) / (far - near);
    return (gl_DepthRange.diff * ndc + gl_DepthRange.near + gl_DepthRange.far) / 2.0;
}

// The view distance of a depth-buffer value written for the default range:
// nearPlane at 0, farPlane at 1. The inverse of windowDepthOfViewZ.
float viewDistanceOfDepth(float depth)
{
    return farPlane * nearPlane / (farPlane - depth * (farPlane - nearPlane));
}

// The occlusion pass's depth scale: 2 near / (far + near - depth (far - near)),
// 1 at the far plane. It reads the depth-buffer value as if it were the
// normalised device depth (-1..1) rather than the window depth (0..1), so it
// is not the view distance over far (it rises steeply only near 1); the
// occlusion's radius and thresholds are tuned on this scale, so it stays.
float occlusionDepth(float depth)
{
    return 2.0 * nearPlane / (farPlane + nearPlane - depth * (farPlane - nearPlane));
}
