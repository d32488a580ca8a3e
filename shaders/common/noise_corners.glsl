// The noise texture's corners (scenes/noise_corners.h): at each texel the
// red and green bytes of the four texels a bilinear read there mixes.
uniform usampler2D noiseCorners;

// The red and green of the repeating 256 x 256 noise texture read at
// uv / 256 with bilinear filtering, as this software renderer filters 8-bit
// textures: the coordinate rounded to 1/256 of a texel, and each of the
// three mixes done on the bytes with that weight, rounded. One fetch of the
// four corners costs a fraction of the filtered read, which gathers four
// texels a pixel at a time.
vec2 noiseRedGreen(vec2 uv)
{
    ivec2 fixedPoint = ivec2(roundEven(uv * 256.0)) - 128;  // less half a texel: corners at texel centres
    ivec2 weight = fixedPoint & 255;
    uvec4 corners = texelFetch(noiseCorners, (fixedPoint >> 8) & 255, 0);
    ivec4 red = ivec4(corners & 255u), green = ivec4(corners >> 8u);
    // Along x: the lower pair (corners 0 and 1), then the upper (2 and 3).
    ivec4 from = ivec4(red.xz, green.xz), to = ivec4(red.yw, green.yw);
    ivec4 alongX = from + ((weight.x * (to - from) + 128) >> 8);
    ivec2 alongY = alongX.xz + ((weight.y * (alongX.yw - alongX.xz) + 128) >> 8);
    return vec2(alongY) * (1.0 / 255.0);
}
