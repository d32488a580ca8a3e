// The arithmetic of the studio's markers and of the strip's zoom: where a
// marker lands and where the keys jump from it, and what the wheel and the
// position do to the part of the production shown.

#include <gtest/gtest.h>

#include <cmath>

#include "studio/strip/markers.h"
#include "studio/strip/strip_zoom.h"
#include "studio/transport/transport.h"

namespace {

Markers markersAt(std::initializer_list<long> frames) {
    Markers markers;
    for (long frame : frames) markers.drop(frame);
    return markers;
}

TEST(Markers, DropKeepsOnePerGridFrameInOrderInsideTheProduction) {
    Markers markers = markersAt({4992, 100, 4992, -7, 20000});
    ASSERT_EQ(markers.all().size(), 4u);
    EXPECT_EQ(markers.all()[0].frame, 0);
    EXPECT_EQ(markers.all()[1].frame, 100);
    EXPECT_EQ(markers.all()[2].frame, 4992);
    EXPECT_EQ(markers.all()[3].frame, 9400);  // the production's last grid frame

    // A second drop on a named marker's frame keeps the marker and its name.
    markers.rename(2, "the drop");
    EXPECT_EQ(markers.drop(4992), 2u);
    EXPECT_EQ(markers.all()[2].name, "the drop");

    // Names are one line; removal leaves the rest in order.
    markers.rename(1, "two\nlines\there");
    EXPECT_EQ(markers.all()[1].name, "two lines here");
    markers.remove(0);
    markers.remove(99);
    ASSERT_EQ(markers.all().size(), 3u);
    EXPECT_EQ(markers.all()[0].frame, 100);

    // Read back from a session: sorted, clamped, the first of a frame kept.
    Markers restored;
    restored.replace({{300, "c"}, {100, "a"}, {300, "late"}, {-5, "start"}});
    ASSERT_EQ(restored.all().size(), 3u);
    EXPECT_EQ(restored.all()[0].frame, 0);
    EXPECT_EQ(restored.all()[0].name, "start");
    EXPECT_EQ(restored.all()[2].name, "c");
}

TEST(Markers, PreviousAndNextFromOnAMarkerBetweenThemAndBeyond) {
    const Markers markers = markersAt({100, 4992, 6000});
    struct Case {
        double seconds;
        long previous, next;
    };
    const Case cases[] = {
        {0.0, -1, 100},
        {2.0, -1, 4992},                                        // on the first marker: on to its neighbours
        {2.01, 100, 4992},                                      // playing just past it: back to it
        {static_cast<double>(seekFrameTime(4992)), 100, 6000},  // on a marker as a float time reads back
        {110.0, 4992, 6000},
        {120.0, 4992, -1},  // on the last one
        {121.0, 6000, -1},
        {188.0, 6000, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(markers.previousFrame(c.seconds), c.previous) << c.seconds;
        EXPECT_EQ(markers.nextFrame(c.seconds), c.next) << c.seconds;
    }
    EXPECT_EQ(Markers().nextFrame(10.0), -1);
}

TEST(StripZoom, TheWheelZoomsAboutThePointerWithinTheProductionAndDownToFrames) {
    StripZoom zoom;
    EXPECT_TRUE(zoom.showsAll());
    EXPECT_EQ(zoom.span(), productionEndTime);

    // The time under the pointer stays under it.
    const double anchor = zoom.timeAt(0.25);
    zoom.zoomAt(0.25, wheelZoomFactor(3.0f));
    EXPECT_NEAR(zoom.span(), productionEndTime * 0.512, 1e-9);
    EXPECT_NEAR(zoom.timeAt(0.25), anchor, 1e-9);
    EXPECT_FALSE(zoom.showsAll());

    // Far in: twenty frames of the 50 fps grid, no fewer.
    for (int i = 0; i < 100; ++i) zoom.zoomAt(0.5, wheelZoomFactor(1.0f));
    EXPECT_NEAR(zoom.span() * seekFramesPerSecond, 20.0, 1e-9);

    // Far out: the whole production, from 0.
    zoom.zoomAt(0.9, wheelZoomFactor(-200.0f));
    EXPECT_EQ(zoom.start(), 0.0);
    EXPECT_EQ(zoom.span(), productionEndTime);

    // Zooming in at an edge cannot push the view out of the production.
    zoom.zoomAt(1.0, 0.1);
    EXPECT_NEAR(zoom.end(), productionEndTime, 1e-9);
    EXPECT_NEAR(zoom.span(), productionEndTime * 0.1, 1e-9);
}

TEST(StripZoom, ScrollingAndFollowingStayInsideTheProduction) {
    StripZoom zoom;
    zoom.set(50.0, 10.0);
    zoom.scrollBy(0.5);
    EXPECT_DOUBLE_EQ(zoom.start(), 55.0);
    zoom.scrollBy(-100.0);
    EXPECT_EQ(zoom.start(), 0.0);
    zoom.scrollBy(100.0);
    EXPECT_DOUBLE_EQ(zoom.end(), productionEndTime);

    // A position in view leaves the view; one outside pages it a tenth in.
    zoom.set(50.0, 10.0);
    zoom.follow(55.0);
    EXPECT_DOUBLE_EQ(zoom.start(), 50.0);
    zoom.follow(60.5);
    EXPECT_DOUBLE_EQ(zoom.start(), 59.5);
    zoom.follow(20.0);
    EXPECT_DOUBLE_EQ(zoom.start(), 19.0);
    zoom.follow(187.9);
    EXPECT_DOUBLE_EQ(zoom.end(), productionEndTime);

    // Nonsense from a session leaves the view as it was.
    zoom.set(std::nan(""), 5.0);
    EXPECT_DOUBLE_EQ(zoom.end(), productionEndTime);
}

TEST(StripZoom, GridLinesFallOnBeatsAndStandApart) {
    struct Case {
        double pixelsPerFrame;
        long step;
    };
    const Case cases[] = {
        {64.0, 1},       // the narrowest view at 1280 pixels: every frame
        {3.0, 3},        // an eighth of a beat
        {0.5, 24},       // beats
        {0.136, 96},     // the whole production at 1280 pixels: bars
        {0.01, 1536},    // sixteen bars
        {0.0001, 6144},  // no coarser step than 64 bars
    };
    for (const Case& c : cases) {
        const long step = gridStepFrames(c.pixelsPerFrame, 7.0);
        EXPECT_EQ(step, c.step) << c.pixelsPerFrame;
        EXPECT_TRUE(seekFramesPerBeat % step == 0 || step % (seekFramesPerBeat * beatsPerBar) == 0) << step;
    }
}

}  // namespace
