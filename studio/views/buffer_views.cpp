/*
 * Does the GL-free arithmetic behind the buffer views: naming and stepping through the view list,
 * mapping views to render-target textures, placing an image in the window and mapping a pointer
 * back to a texel, and the depth and heat legends' ranges and colours. ViewSelection holds the
 * shown view, the comparison and the stored image's view. Choosing a view or storing returns to
 * the present image, while comparing always moves to the stored view.
 */
#include "studio/views/buffer_views.h"

#include <algorithm>
#include <cmath>

const char* bufferViewName(int view) {
    if (view == firstHeatView) return "steps: the trace";
    if (view == firstHeatView + 1) return "steps: shadow, reflection";
    // Views from 1 up to firstHeatView - 1 read renderTextureList at view - 1; both heat views are
    // named before that lookup.
    return view == pictureView ? "picture" : renderTextureList[view - 1].name;
}

// The double modulo keeps negative steps in range: view 0 stepped by -1 gives viewCount - 1.
int stepBufferView(int view, int step) { return ((view + step) % viewCount + viewCount) % viewCount; }

int heatChannelOf(int view) { return view >= firstHeatView && view < viewCount ? view - firstHeatView : -1; }

const MarchingScene* marchingSceneOf(int sceneId) {
    static const MarchingScene scenes[] = {
        {Scene::tunnel, "tunnel", nullptr},
        {Scene::tubes, "tubes", nullptr},
        {Scene::metaballs, "metaballs", "the reflection's trace"},
        {Scene::spheres, "spheres", nullptr},
        {Scene::lattice, "lattice", "the soft shadow"},
    };
    for (const MarchingScene& scene : scenes) {
        if (static_cast<int>(scene.scene) == sceneId) return &scene;
    }
    return nullptr;
}

StepStatistics stepStatisticsOf(const std::vector<float>& rgba, int channel) {
    StepStatistics statistics;
    // Four floats a texel, with a trailing partial texel ignored; an empty image gives a mean and
    // maximum of zero.
    const size_t texels = rgba.size() / 4;
    if (texels == 0) return statistics;
    double sum = 0.0;
    float most = 0.0f;
    for (size_t i = 0; i < texels; ++i) {
        const float steps = rgba[i * 4 + static_cast<size_t>(channel)];
        sum += steps;
        most = std::max(most, steps);
    }
    statistics.mean = sum / static_cast<double>(texels);
    statistics.maximum = static_cast<int>(most);
    return statistics;
}

// At least 1, so a frame with no steps still has a scale to divide by.
float heatScaleTop(const StepStatistics& statistics) { return static_cast<float>(std::max(statistics.maximum, 1)); }

void heatColour(float steps, float top, float rgb[3]) {
    // Maps the count to a palette position from 0 to 5: 30 steps with a top of 60 gives 0.5 * 5 =
    // 2.5, blending entries 2 and 3 half and half.
    const float position = std::clamp(steps / std::max(top, 1.0f), 0.0f, 1.0f) * (heatPaletteSize - 1);
    // Capped at size - 2, so at the top (position 5) this blends entry 4 into entry 5 with a blend
    // of 1 rather than reading entry 6.
    const int below = std::min(static_cast<int>(position), heatPaletteSize - 2);
    const float blend = position - static_cast<float>(below);
    for (int c = 0; c < 3; ++c) rgb[c] = heatPalette[below][c] + (heatPalette[below + 1][c] - heatPalette[below][c]) * blend;
}

// Needs view > 0: the entry is view - 1, read through a member pointer into targets.
GLuint bufferViewTexture(int view, const RenderTargets& targets) { return targets.*renderTextureList[view - 1].texture; }

const RenderTarget& bufferViewTarget(int view, const RenderTargets& targets) {
    return targets.*renderTextureList[view - 1].target;
}

ViewPlacement placeView(int imageWidth, int imageHeight, int windowWidth, int windowHeight) {
    ViewPlacement placement;
    // The largest scale that fits both axes: 320x180 in 1280x800 gives min(4, 4.44) = 4, so the
    // image shows at 1280x720 with origin (0, 40).
    const float fit = std::min(static_cast<float>(windowWidth) / static_cast<float>(imageWidth),
                               static_cast<float>(windowHeight) / static_cast<float>(imageHeight));
    // Whole multiples keep every texel the same number of pixels.
    placement.scale = fit >= 1.0f ? std::floor(fit) : fit;
    placement.shownWidth = static_cast<int>(std::floor(static_cast<float>(imageWidth) * placement.scale));
    placement.shownHeight = static_cast<int>(std::floor(static_cast<float>(imageHeight) * placement.scale));
    placement.originX = (windowWidth - placement.shownWidth) / 2;
    placement.originY = (windowHeight - placement.shownHeight) / 2;
    return placement;
}

bool texelUnderPointer(const ViewPlacement& placement, int imageWidth, int imageHeight, int windowHeight, int x,
                       int y, int& texelX, int& texelY) {
    // The pixel's centre as gl_FragCoord gives it, with y counted upwards.
    const float fragX = static_cast<float>(x) + 0.5f;
    // Flips the pointer's top-down row to GL's bottom-up row.
    const float fragY = static_cast<float>(windowHeight - 1 - y) + 0.5f;
    // With scale 4 and origin (0, 40) in an 800-high window, pointer (10, 100) gives fragY 699.5,
    // so v = floor(659.5 / 4) = 164 and u = floor(10.5 / 4) = 2.
    const float u = std::floor((fragX - static_cast<float>(placement.originX)) / placement.scale);
    const float v = std::floor((fragY - static_cast<float>(placement.originY)) / placement.scale);
    if (u < 0.0f || v < 0.0f || u >= static_cast<float>(imageWidth) || v >= static_cast<float>(imageHeight)) {
        return false;
    }
    texelX = static_cast<int>(u);
    texelY = static_cast<int>(v);
    return true;
}

DistanceRange legendRangeOf(std::vector<float> distances) {
    // Drops the negative entries, where nothing was drawn; with none left, the range is the
    // default near and far planes.
    distances.erase(std::remove_if(distances.begin(), distances.end(), [](float d) { return d < 0.0f; }),
                    distances.end());
    if (distances.empty()) return DistanceRange();
    // One percent is skipped at each end: with 1000 hits, the 11th smallest and the 11th largest
    // bound the range, and below 100 hits nothing is skipped.
    const size_t outliers = distances.size() / 100;
    std::nth_element(distances.begin(), distances.begin() + outliers, distances.end());
    const float nearest = distances[outliers];
    const size_t top = distances.size() - 1 - outliers;
    std::nth_element(distances.begin(), distances.begin() + top, distances.end());
    const float farthest = distances[top];
    // A flat range would divide by a zero logarithm.
    if (farthest < nearest * 1.01f) return DistanceRange{nearest * 0.99f, nearest * 1.01f};
    return DistanceRange{nearest, farthest};
}

float depthLegendShade(float distance, const DistanceRange& range) {
    // The shade falls with the logarithm: with a range of 1 to 100, a distance of 10 gives a
    // fraction of 0.5 and a grey of 0.5.
    const float fraction = std::log(distance / range.nearest) / std::log(range.farthest / range.nearest);
    return 1.0f - std::clamp(fraction, 0.0f, 1.0f);
}

void ViewSelection::compareWith(Comparison wanted) {
    if (!haveStored_) return;
    // Asking again for what is already shown of the stored view toggles back to its present image.
    if (view_ == storedView_ && comparison_ == wanted) {
        comparison_ = Comparison::present;
    } else {
        view_ = storedView_;
        comparison_ = wanted;
    }
}

void ViewSelection::choose(int view) {
    view_ = view;
    comparison_ = Comparison::present;
}

void ViewSelection::stored() {
    storeWanted_ = false;
    haveStored_ = true;
    // The stored image belongs to whichever view was shown when the store was done.
    storedView_ = view_;
    comparison_ = Comparison::present;
}

void ViewSelection::dropStored() {
    haveStored_ = false;
    comparison_ = Comparison::present;
}
