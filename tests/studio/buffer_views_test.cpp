// The buffer views' arithmetic: the list of views, where an image sits in the
// window and which texel the pointer is over, the depth legend, and the view
// keys with the stored image.

#include "studio/views/buffer_views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/view_planes.h"

namespace {

TEST(BufferViews, ArePictureThenEveryRenderTextureThenTheHeatViewsAndCycleBothWays) {
    std::set<std::string> names;
    for (int view = 0; view < viewCount; ++view) names.insert(bufferViewName(view));
    EXPECT_EQ(names.size(), size_t(viewCount)) << "every view has a name of its own";
    EXPECT_STREQ(bufferViewName(pictureView), "picture");
    for (int i = 0; i < renderTextureCount; ++i) EXPECT_STREQ(bufferViewName(i + 1), renderTextureList[i].name);
    for (int view = 0; view < viewCount; ++view) {
        EXPECT_EQ(heatChannelOf(view), view < firstHeatView ? -1 : view - firstHeatView) << bufferViewName(view);
    }
    EXPECT_EQ(firstHeatView, 1 + renderTextureCount);

    // Forwards through all of them and back to the picture; backwards from
    // the picture to the last heat view.
    int view = pictureView;
    std::set<int> seen;
    for (int i = 0; i < viewCount; ++i) {
        seen.insert(view);
        view = stepBufferView(view, 1);
    }
    EXPECT_EQ(view, pictureView);
    EXPECT_EQ(seen.size(), size_t(viewCount));
    EXPECT_EQ(stepBufferView(pictureView, -1), viewCount - 1);
    EXPECT_EQ(stepBufferView(stepBufferView(5, -1), 1), 5);

    // Each view's texture and size are its target's.
    RenderTargets targets;
    targets.bloomTarget2 = RenderTarget{7, 160, 90};
    targets.bloom2 = 42;
    for (int v = 1; v < bufferViewCount; ++v) {
        if (std::string(bufferViewName(v)) != "bloom 2") continue;
        EXPECT_EQ(bufferViewTexture(v, targets), 42u);
        EXPECT_EQ(bufferViewTarget(v, targets).width, 160);
        EXPECT_EQ(bufferViewTarget(v, targets).height, 90);
    }
}

TEST(BufferViews, SmallImagesGrowByWholeTimesAndLargeOnesShrinkToFit) {
    struct Case {
        int imageWidth, imageHeight, windowWidth, windowHeight;
        float scale;
        int originX, originY, shownWidth, shownHeight;
    };
    const Case cases[] = {
        {1280, 720, 1280, 720, 1.0f, 0, 0, 1280, 720},      // the scene's images: texel for pixel
        {640, 360, 1280, 720, 2.0f, 0, 0, 1280, 720},       // the half-size targets
        {256, 256, 1280, 720, 2.0f, 384, 104, 512, 512},    // the noise: 2.8 times fits, 2 is used
        {80, 90, 1280, 720, 8.0f, 320, 0, 640, 720},        // the last bloom level
        {1280, 720, 640, 360, 0.5f, 0, 0, 640, 360},        // larger than the window
        {100, 100, 150, 90, 0.9f, 30, 0, 90, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.imageWidth << "x" << c.imageHeight << " in " << c.windowWidth << "x"
                                          << c.windowHeight);
        const ViewPlacement p = placeView(c.imageWidth, c.imageHeight, c.windowWidth, c.windowHeight);
        EXPECT_FLOAT_EQ(p.scale, c.scale);
        EXPECT_EQ(p.originX, c.originX);
        EXPECT_EQ(p.originY, c.originY);
        EXPECT_EQ(p.shownWidth, c.shownWidth);
        EXPECT_EQ(p.shownHeight, c.shownHeight);
    }
}

TEST(BufferViews, PointerFindsTheTexelWhoseBlockItIsOver) {
    struct Case {
        int imageWidth, imageHeight, windowWidth, windowHeight;
        int pointerX, pointerY;  // from the window's top left
        bool inside;
        int texelX, texelY;      // from the image's bottom left
    };
    const Case cases[] = {
        // 80 x 90 in 1280 x 720: blocks of 8 x 8 from x = 320; the window's
        // top row is texel row 89.
        {80, 90, 1280, 720, 320, 0, true, 0, 89},
        {80, 90, 1280, 720, 327, 719, true, 0, 0},
        {80, 90, 1280, 720, 328, 712, true, 1, 0},
        {80, 90, 1280, 720, 959, 711, true, 79, 1},
        // Beside the image, left and right.
        {80, 90, 1280, 720, 319, 300, false, 0, 0},
        {80, 90, 1280, 720, 960, 300, false, 0, 0},
        // Shrunk to half: every second pixel's texel.
        {1280, 720, 640, 360, 10, 0, true, 21, 719},
        {1280, 720, 640, 360, 639, 359, true, 1279, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.imageWidth << "x" << c.imageHeight << " pointer " << c.pointerX << ", "
                                          << c.pointerY);
        const ViewPlacement p = placeView(c.imageWidth, c.imageHeight, c.windowWidth, c.windowHeight);
        int x = -1, y = -1;
        ASSERT_EQ(texelUnderPointer(p, c.imageWidth, c.imageHeight, c.windowHeight, c.pointerX, c.pointerY, x, y),
                  c.inside);
        if (!c.inside) continue;
        EXPECT_EQ(x, c.texelX);
        EXPECT_EQ(y, c.texelY);
    }
}

TEST(BufferViews, DepthLegendRunsWhiteToBlackOverTheFramesHitsEvenlyByRatio) {
    const DistanceRange range{0.5f, 50.0f};
    EXPECT_FLOAT_EQ(depthLegendShade(0.5f, range), 1.0f);
    EXPECT_NEAR(depthLegendShade(50.0f, range), 0.0f, 1e-6f);
    EXPECT_NEAR(depthLegendShade(5.0f, range), 0.5f, 1e-6f) << "one decade of two";
    EXPECT_EQ(depthLegendShade(0.1f, range), 1.0f) << "nearer stays white";
    EXPECT_EQ(depthLegendShade(500.0f, range), 0.0f) << "farther stays black";
    EXPECT_GT(depthLegendShade(2.0f, range), depthLegendShade(2.1f, range));
}

TEST(BufferViews, DepthLegendLeavesOutTheNearestAndFarthestHundredthOfTheHits) {
    // 1000 hits from 1 to 1000 in a shuffled order among texels nothing was
    // drawn on, and a stray texel at the far limit: 10 are left out at each end.
    std::vector<float> distances;
    for (int i = 1; i <= 1000; ++i) {
        distances.push_back(float((i * 373) % 1000 + 1));
        if (i % 7 == 0) distances.push_back(-1.0f);
    }
    const DistanceRange range = legendRangeOf(distances);
    EXPECT_EQ(range.nearest, 11.0f);
    EXPECT_EQ(range.farthest, 990.0f);
    // Fewer than a hundred hits: the nearest and the farthest themselves.
    EXPECT_EQ(legendRangeOf({-1.0f, 3.0f, 40.0f, 7.0f}).nearest, 3.0f);
    EXPECT_EQ(legendRangeOf({-1.0f, 3.0f, 40.0f, 7.0f}).farthest, 40.0f);

    // Nothing hit: the planes. All at one distance: a range around it.
    const DistanceRange none = legendRangeOf({-1.0f, -1.0f});
    EXPECT_EQ(none.nearest, nearPlane);
    EXPECT_EQ(none.farthest, farPlane);
    const DistanceRange flat = legendRangeOf({12.0f, 12.0f, -1.0f});
    EXPECT_LT(flat.nearest, 12.0f);
    EXPECT_GT(flat.farthest, 12.0f);
    EXPECT_TRUE(std::isfinite(depthLegendShade(12.0f, flat)));
}

TEST(BufferViews, SelectionStoresFlipsAndComparesTheViewTheImageCameFrom) {
    ViewSelection s;
    // Nothing stored: a comparison changes nothing.
    s.compareWith(Comparison::stored);
    s.compareWith(Comparison::difference);
    EXPECT_EQ(s.comparison(), Comparison::present);

    // Two steps on, then a store: the store waits for the caller's copy.
    s.step(1);
    s.step(1);
    EXPECT_EQ(s.view(), 2);
    s.askStore();
    EXPECT_TRUE(s.storeWanted());
    EXPECT_FALSE(s.haveStored());
    s.stored();
    EXPECT_FALSE(s.storeWanted());
    EXPECT_EQ(s.storedView(), 2);

    // The stored image and back; the difference, and from there the
    // stored image.
    s.compareWith(Comparison::stored);
    EXPECT_EQ(s.comparison(), Comparison::stored);
    s.compareWith(Comparison::stored);
    EXPECT_EQ(s.comparison(), Comparison::present);
    s.compareWith(Comparison::difference);
    EXPECT_EQ(s.comparison(), Comparison::difference);
    s.compareWith(Comparison::stored);
    EXPECT_EQ(s.comparison(), Comparison::stored);

    // Another view shows its present image; a comparison goes back to the stored view.
    s.step(-1);
    EXPECT_EQ(s.view(), 1);
    EXPECT_EQ(s.comparison(), Comparison::present);
    s.compareWith(Comparison::stored);
    EXPECT_EQ(s.view(), 2);
    EXPECT_EQ(s.comparison(), Comparison::stored);

    // A resize drops the stored image.
    s.dropStored();
    EXPECT_FALSE(s.haveStored());
    EXPECT_EQ(s.comparison(), Comparison::present);
    s.compareWith(Comparison::difference);
    EXPECT_EQ(s.comparison(), Comparison::present);
}

TEST(HeatViews, StatisticsAreTheMeanOverEveryPixelAndTheMostSteps) {
    // Four texels: the trace's steps first, the second loop's beside them.
    const std::vector<float> counts = {12, 0, 0, 1, 3, 16, 0, 1, 101, 4, 0, 1, 4, 0, 0, 1};
    const StepStatistics trace = stepStatisticsOf(counts, 0), second = stepStatisticsOf(counts, 1);
    EXPECT_DOUBLE_EQ(trace.mean, 30.0);
    EXPECT_EQ(trace.maximum, 101);
    EXPECT_DOUBLE_EQ(second.mean, 5.0);
    EXPECT_EQ(second.maximum, 16);
    EXPECT_EQ(stepStatisticsOf({}, 0).maximum, 0);
    EXPECT_EQ(heatScaleTop(StepStatistics{}), 1.0f) << "a frame without steps still has a scale";
    EXPECT_EQ(heatScaleTop(trace), 101.0f);
}

TEST(HeatViews, PaletteRunsFromItsFirstToItsLastStopAndBlendsBetween) {
    float rgb[3];
    struct Case {
        float steps, top;
        int below;
        float blend;  // toward the next stop
    };
    const Case cases[] = {
        {0.0f, 80.0f, 0, 0.0f},   {-3.0f, 80.0f, 0, 0.0f},  {80.0f, 80.0f, heatPaletteSize - 2, 1.0f},
        {200.0f, 80.0f, heatPaletteSize - 2, 1.0f},          {16.0f, 80.0f, 1, 0.0f},
        {24.0f, 80.0f, 1, 0.5f},  {5.0f, 0.0f, heatPaletteSize - 2, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.steps << " of " << c.top);
        heatColour(c.steps, c.top, rgb);
        for (int channel = 0; channel < 3; ++channel) {
            const float expected = heatPalette[c.below][channel] +
                                   (heatPalette[c.below + 1][channel] - heatPalette[c.below][channel]) * c.blend;
            EXPECT_NEAR(rgb[channel], expected, 1e-6f);
        }
    }
    // The palette brightens all the way: more steps never look darker.
    float last = -1.0f;
    for (int step = 0; step <= 100; ++step) {
        heatColour(float(step), 100.0f, rgb);
        const float brightness = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
        EXPECT_GT(brightness, last) << step;
        last = brightness;
    }
}

TEST(HeatViews, MarchingScenesAreTheTracedOnesAndTheVolume) {
    for (int scene = 1; scene <= sceneCount; ++scene) {
        const MarchingScene* marching = marchingSceneOf(scene);
        const bool marches = scene != int(Scene::zoom) && scene != int(Scene::picture);
        ASSERT_EQ(marching != nullptr, marches) << scene;
        if (marching != nullptr) {
            EXPECT_EQ(int(marching->scene), scene);
        }
    }
    EXPECT_NE(marchingSceneOf(int(Scene::lattice))->secondLoop, nullptr) << "its soft shadow";
    EXPECT_NE(marchingSceneOf(int(Scene::metaballs))->secondLoop, nullptr) << "its reflection";
    EXPECT_EQ(marchingSceneOf(int(Scene::tunnel))->secondLoop, nullptr);
    EXPECT_EQ(marchingSceneOf(0), nullptr);
}

}  // namespace
