#version 330 core
// FXAA 3.11, quality variant, written from the published algorithm: find the
// local contrast from the luma in alpha, decide whether the edge runs
// horizontally or vertically, search along it for both ends, and shift the
// sample across the edge by how near the pixel is to the nearer end (or by
// the sub-pixel aliasing estimate, whichever is larger).
uniform vec2 resolution;
uniform sampler2D fboTexture;
out vec4 colourOut;

const float subpixelAmount = 0.75;
const float edgeThreshold = 0.166;
const float edgeThresholdMinimum = 0.0833;
// End-of-edge search steps, in pixels.
const float searchStep0 = 1.0;
const float searchStep1 = 1.5;
const float searchStep2 = 12.0;

float lumaAt(vec2 p)
{
    return textureLod(fboTexture, p, 0.0).a;
}

// The centre and its eight neighbours lie on texel centres, where a filtered
// read returns the texel itself: they are fetched unfiltered, which costs a
// fraction of a filtered read, with the edge clamped as the sampler would.
// (`pixel` and `lastTexel` are main's.)
#define LUMA_NEIGHBOUR(x, y) texelFetch(fboTexture, clamp(pixel + ivec2(x, y), ivec2(0), lastTexel), 0).a

void main()
{
    vec2 texel = 1.0 / resolution;
    vec2 pos = gl_FragCoord.xy / resolution;
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 lastTexel = textureSize(fboTexture, 0) - 1;
    vec4 centre = texelFetch(fboTexture, clamp(pixel, ivec2(0), lastTexel), 0);
    float lumaM = centre.a;

    float lumaS = LUMA_NEIGHBOUR(0, 1);
    float lumaE = LUMA_NEIGHBOUR(1, 0);
    float lumaN = LUMA_NEIGHBOUR(0, -1);
    float lumaW = LUMA_NEIGHBOUR(-1, 0);

    float rangeMax = max(max(lumaN, lumaW), max(lumaE, max(lumaS, lumaM)));
    float rangeMin = min(min(lumaN, lumaW), min(lumaE, min(lumaS, lumaM)));
    float range = rangeMax - rangeMin;
    if (range < max(edgeThresholdMinimum, rangeMax * edgeThreshold)) {
        colourOut = centre;  // no edge worth smoothing
        return;
    }

    float lumaNW = LUMA_NEIGHBOUR(-1, -1);
    float lumaSE = LUMA_NEIGHBOUR(1, 1);
    float lumaNE = LUMA_NEIGHBOUR(1, -1);
    float lumaSW = LUMA_NEIGHBOUR(-1, 1);

    // Edge direction from second differences across rows and columns.
    float lumaNS = lumaN + lumaS;
    float lumaWE = lumaW + lumaE;
    float lumaNESE = lumaNE + lumaSE;
    float lumaNWNE = lumaNW + lumaNE;
    float lumaNWSW = lumaNW + lumaSW;
    float lumaSWSE = lumaSW + lumaSE;
    float edgeHorizontal = abs(-2.0 * lumaW + lumaNWSW) + abs(-2.0 * lumaM + lumaNS) * 2.0 + abs(-2.0 * lumaE + lumaNESE);
    float edgeVertical = abs(-2.0 * lumaS + lumaSWSE) + abs(-2.0 * lumaM + lumaWE) * 2.0 + abs(-2.0 * lumaN + lumaNWNE);
    bool horizontalSpan = edgeHorizontal >= edgeVertical;

    // Sub-pixel aliasing: how much the centre differs from its neighbourhood.
    float subpixA = (lumaNS + lumaWE) * 2.0 + lumaNWSW + lumaNESE;
    float subpixC = clamp(abs(subpixA / 12.0 - lumaM) / range, 0.0, 1.0);

    float stepLength = horizontalSpan ? texel.y : texel.x;
    if (!horizontalSpan) {
        lumaN = lumaW;
        lumaS = lumaE;
    }
    float gradientN = lumaN - lumaM;
    float gradientS = lumaS - lumaM;
    bool pairN = abs(gradientN) >= abs(gradientS);
    float gradient = max(abs(gradientN), abs(gradientS));
    if (pairN) stepLength = -stepLength;
    float lumaPair = pairN ? lumaN + lumaM : lumaS + lumaM;

    // Start half a pixel across, on the edge itself, and walk both ways along it.
    vec2 posB = pos;
    if (horizontalSpan) {
        posB.y += stepLength * 0.5;
    } else {
        posB.x += stepLength * 0.5;
    }
    vec2 along = horizontalSpan ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);

    // Walk both ways in steps of 1, 1.5 and 12 pixels until each end is
    // found. A loop rather than unrolled steps, so that a group of pixels
    // stops as soon as all of them have found their ends.
    float gradientScaled = gradient / 4.0;
    bool centreBelow = lumaM - lumaPair * 0.5 < 0.0;
    vec2 posN = posB;
    vec2 posP = posB;
    float lumaEndN = 0.0;
    float lumaEndP = 0.0;
    bool doneN = false;
    bool doneP = false;
    float stride = searchStep0;
    while (true) {
        if (!doneN) {
            posN -= along * stride;
            lumaEndN = lumaAt(posN) - lumaPair * 0.5;
        }
        if (!doneP) {
            posP += along * stride;
            lumaEndP = lumaAt(posP) - lumaPair * 0.5;
        }
        doneN = abs(lumaEndN) >= gradientScaled;
        doneP = abs(lumaEndP) >= gradientScaled;
        if ((doneN && doneP) || stride == searchStep2) break;
        stride = stride == searchStep0 ? searchStep1 : searchStep2;
    }

    float distanceN = horizontalSpan ? pos.x - posN.x : pos.y - posN.y;
    float distanceP = horizontalSpan ? posP.x - pos.x : posP.y - pos.y;
    bool nearerN = distanceN < distanceP;
    float nearest = min(distanceN, distanceP);
    // Only an end where the luma change has the opposite sign to the centre's
    // marks an edge that this pixel should blend across.
    bool goodSpan = nearerN ? (lumaEndN < 0.0) != centreBelow : (lumaEndP < 0.0) != centreBelow;
    float pixelOffset = goodSpan ? 0.5 - nearest / (distanceN + distanceP) : 0.0;

    float subpixF = (-2.0 * subpixC + 3.0) * subpixC * subpixC;
    float subpixOffset = subpixF * subpixF * subpixelAmount;
    float offset = max(pixelOffset, subpixOffset);

    vec2 final = pos;
    if (horizontalSpan) {
        final.y += offset * stepLength;
    } else {
        final.x += offset * stepLength;
    }
    colourOut = vec4(textureLod(fboTexture, final, 0.0).rgb, lumaM);
}
