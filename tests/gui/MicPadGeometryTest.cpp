/*
 * Checks MicPadGeometry, which maps a pad (A or B), a microphone type and an angled flag to a hit
 * area, an origin, a vertical travel, bounds and a picture. A table of expected rows feeds a
 * parameterised test. Other tests sweep every combination of the valid type range and check the
 * picture's shape. One test applies a geometry to a real TirnelMicSlider2 and drives it with mouse
 * events. Only types 1 to 7 yield a geometry.
 */
#include "MicPadGeometry.h"
#include "MouseEvents.h"
#include "Pictures.h"
#include "TirnelMicSlider2.h"

#include <gtest/gtest.h>

namespace
{
// One expected row: which geometry to look up, then the hit size, origin and travel that find must
// return for it.
struct GeometryCase
{
    bool padA;
    int micType;
    bool angled;
    int hitWidth, hitHeight, originX, originY, travelY;
};

class MicPadRows : public ::testing::TestWithParam<GeometryCase>
{
};

TEST_P(MicPadRows, GiveThePadItsMicrophonesHitAreaAndTravel)
{
    const auto& c = GetParam();
    const auto geometry = MicPadGeometry::find(c.padA, c.micType, c.angled);
    // An assertion, not an expectation, so an unknown combination stops the case before the
    // optional is dereferenced.
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->hitWidth, c.hitWidth);
    EXPECT_EQ(geometry->hitHeight, c.hitHeight);
    EXPECT_EQ(geometry->originX, c.originX);
    EXPECT_EQ(geometry->originY, c.originY);
    EXPECT_EQ(geometry->travelY, c.travelY);
    // Bounds depend only on the pad: both pads are 325 by 248 at y 402, A at x 0 and B beside it
    // at x 325.
    EXPECT_EQ(geometry->bounds, c.padA ? juce::Rectangle<int>(0, 402, 325, 248) : juce::Rectangle<int>(325, 402, 325, 248));
}

INSTANTIATE_TEST_SUITE_P(
    Microphones, MicPadRows,
    ::testing::Values(GeometryCase{true, 1, false, 52, 130, 41, 15, 160}, GeometryCase{true, 1, true, 162, 130, -79, 15, 160},
                      GeometryCase{true, 3, true, 240, 180, -153, 15, 160}, GeometryCase{true, 4, false, 75, 120, 30, 0, 165},
                      GeometryCase{true, 5, true, 65, 120, 25, 0, 165}, GeometryCase{true, 7, true, 48, 130, 33, 0, 160},
                      GeometryCase{false, 1, false, 52, 130, 22, 15, 160}, GeometryCase{false, 2, true, 185, 150, 25, 15, 160},
                      GeometryCase{false, 4, false, 75, 120, 10, 0, 165}, GeometryCase{false, 6, true, 40, 130, 38, 0, 160},
                      GeometryCase{false, 7, false, 48, 130, 24, 0, 160}));

TEST(MicPadGeometry, KnowsOnlyTheSevenMicrophoneTypes)
{
    for (bool padA : {true, false})
        for (bool angled : {true, false})
        {
            EXPECT_FALSE(MicPadGeometry::find(padA, 0, angled).has_value());
            EXPECT_FALSE(MicPadGeometry::find(padA, 8, angled).has_value());
            EXPECT_FALSE(MicPadGeometry::find(padA, -1, angled).has_value());
            for (int micType = 1; micType <= 7; ++micType)
            {
                const auto geometry = MicPadGeometry::find(padA, micType, angled);
                ASSERT_TRUE(geometry.has_value());
                EXPECT_EQ(geometry->padA, padA);
                EXPECT_EQ(geometry->micType, micType);
                EXPECT_EQ(geometry->angled, angled);
                // Types 4 and 5 travel 165 and every other type 160, as the table rows above also
                // show.
                EXPECT_EQ(geometry->travelY, micType == 4 || micType == 5 ? 165 : 160);
            }
        }
}

TEST(MicPadGeometry, SetsUpAPadAndLeavesItsValues)
{
    TirnelMicSlider2 pad("micAxisDistancePadB_");
    pad.setValueX(0.3f, juce::dontSendNotification);
    pad.setValueY(0.6f, juce::dontSendNotification);
    const float x = pad.getValueX(), y = pad.getValueY();

    // Pad B, type 3, angled: the geometry must move the pad but keep the values set above.
    MicPadGeometry::find(false, 3, true)->applyTo(pad);
    EXPECT_EQ(pad.getBounds(), juce::Rectangle<int>(325, 402, 325, 248));
    EXPECT_EQ(pad.getValueX(), x);
    EXPECT_EQ(pad.getValueY(), y);

    // The hit size: 240 x 180, at the top left until a picture is painted.
    struct Counter : TirnelMicSlider2::Listener
    {
        int calls = 0;
        void micSliderValueChanged(TirnelMicSlider2*) override { ++calls; }
    } counter;
    pad.addListener(&counter);
    // Each point is pressed and then dragged in place. (239, 179) is the last pixel inside the 240
    // by 180 hit area, and the other two lie one pixel past its width or its height, so only the
    // first should notify.
    for (const auto& [px, py, grabbed] : {std::tuple{239, 179, true}, std::tuple{240, 10, false}, std::tuple{10, 180, false}})
    {
        const int before = counter.calls;
        mouse::press(pad, (float) px, (float) py);
        mouse::drag(pad, (float) px, (float) py, (float) px, (float) py);
        // Lets asynchronously delivered change notifications reach the counter before it is read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_EQ(counter.calls > before, grabbed) << px << ", " << py;
    }
    pad.removeListener(&counter);
}
}

namespace
{
TEST(MicPadGeometry, PicturesAreThirtyThreePadFramesDecodedOnce)
{
    for (bool padA : {true, false})
        for (bool angled : {true, false})
            for (int micType = 1; micType <= 7; ++micType)
            {
                const auto geometry = MicPadGeometry::find(padA, micType, angled);
                // Looked up once per combination, 28 in all: two pads, two angles and seven types.
                const auto picture = geometry->picture();
                if (micPadPictureData(padA, micType, angled).size == 0)
                {
                    // Not embedded (yet): the pad draws nothing.
                    EXPECT_FALSE(picture.isValid());
                    continue;
                }
                ASSERT_TRUE(picture.isValid());
                EXPECT_EQ(picture.getWidth(), 325);
                // 33 frames of the 248-high pad stacked vertically, 8184 pixels in all.
                EXPECT_EQ(picture.getHeight(), 33 * 248);
                // A second call must hand back the same pixel data, so the frames are decoded once
                // and shared rather than rebuilt on each call.
                EXPECT_EQ(geometry->picture().getPixelData(), picture.getPixelData());
            }
}
}
