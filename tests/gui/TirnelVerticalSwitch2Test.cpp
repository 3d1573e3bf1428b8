/*
 * Tests a vertical switch drawn from a filmstrip picture. The number of frames sets the step
 * between values, and values snap to those steps. Each value draws its frame at the picture's own
 * size, from the top left corner. The mouse maps to values upside down, with a fixed travel that
 * setDefaultStepLength sets against the component's height. The tests use synthetic strips and a
 * renderer that reports, for each pixel, which frame drew it (-1 where no frame did).
 */
#include "MouseEvents.h"
#include "SyntheticStrips.h"
#include "TirnelVerticalSwitch2.h"

#include <gtest/gtest.h>

namespace
{
// Value asked for, value expected after snapping, and the frame expected to be drawn.
struct PositionCase
{
    double requested;
    double value;
    int frame;
};

class ThreePositionSwitch : public ::testing::TestWithParam<PositionCase>
{
};

TEST_P(ThreePositionSwitch, SnapsToAPositionAndDrawsItsFrameAtItsOwnSize)
{
    TirnelVerticalSwitch2 lever("ampTypeSwitch_");
    lever.setBounds(0, 0, 80, 200);
    // Three frames of 40 by 45 give steps of 0.5: 0.3 snaps to 0.5 (0.2 away, against 0.3 from
    // 0.0), 0.2 snaps to 0.0 and 0.8 to 1.0.
    lever.setFilmstrip(synthetic::strip(40, 45, 3), 3);
    lever.setValue(GetParam().requested, juce::dontSendNotification);
    EXPECT_EQ(lever.getValue(), GetParam().value);

    const auto image = synthetic::render(lever);
    // The frame's top left corner and its last pixel at (39, 44) both show the expected frame.
    EXPECT_EQ(synthetic::frameAt(image, 0, 0), GetParam().frame);
    EXPECT_EQ(synthetic::frameAt(image, 39, 44), GetParam().frame);
    // Not stretched to the component.
    EXPECT_EQ(synthetic::frameAt(image, 40, 20), -1);
    EXPECT_EQ(synthetic::frameAt(image, 20, 45), -1);
}

INSTANTIATE_TEST_SUITE_P(Positions, ThreePositionSwitch,
                         ::testing::Values(PositionCase{0.0, 0.0, 0}, PositionCase{0.5, 0.5, 1},
                                           PositionCase{1.0, 1.0, 2}, PositionCase{0.3, 0.5, 1},
                                           PositionCase{0.2, 0.0, 0}, PositionCase{0.8, 1.0, 2}));

TEST(TirnelVerticalSwitch2, PicturePositionsSetTheSteps)
{
    TirnelVerticalSwitch2 lever("lever");
    EXPECT_EQ(lever.getSliderStyle(), juce::Slider::LinearVertical);
    // With no picture yet, the switch moves freely.
    EXPECT_EQ(lever.getInterval(), 0.0);

    lever.setFilmstrip(synthetic::strip(4, 4, 2), 2);
    // Steps are 1 / (frames - 1): 2 frames give 1.0, 5 frames give 0.25.
    EXPECT_EQ(lever.getInterval(), 1.0);

    lever.setFilmstrip(synthetic::strip(4, 4, 5), 5);
    EXPECT_EQ(lever.getInterval(), 0.25);

    // A null picture leaves the steps alone and draws nothing.
    lever.setBounds(0, 0, 4, 4);
    // A null picture leaves the 0.25 steps from the five-frame strip in place.
    lever.setFilmstrip(juce::Image(), 3);
    EXPECT_EQ(lever.getInterval(), 0.25);
    EXPECT_EQ(synthetic::frameAt(synthetic::render(lever), 1, 1), -1);
}

TEST(TirnelVerticalSwitch2, WithTravelEqualToItsHeightMapsTheMouseUpsideDown)
{
    TirnelVerticalSwitch2 lever("lever");
    // At 39 pixels high, the travel equals the height.
    lever.setBounds(0, 0, 40, 39);
    lever.setDefaultStepLength();

    juce::Slider plain;
    plain.setSliderStyle(juce::Slider::LinearVertical);
    plain.setRange(0.0, 1.0, 0.0);

    for (double p : {0.0, 0.1, 0.25, 0.5, 0.9, 1.0})
    {
        // Each mapping matches a plain vertical slider's mapping of the mirrored value.
        EXPECT_DOUBLE_EQ(lever.proportionOfLengthToValue(p), plain.proportionOfLengthToValue(1.0 - p)) << p;
        EXPECT_DOUBLE_EQ(lever.valueToProportionOfLength(p), 1.0 - plain.valueToProportionOfLength(p)) << p;
    }
}

TEST(TirnelVerticalSwitch2, TravelScalesWithTheComponentHeight)
{
    TirnelVerticalSwitch2 lever("lever");
    lever.setBounds(0, 0, 40, 78);
    lever.setDefaultStepLength();

    // 78 pixels high and 39 pixels of travel: the top half of the slider spans the whole range.
    EXPECT_DOUBLE_EQ(lever.proportionOfLengthToValue(1.0), 0.0);
    EXPECT_DOUBLE_EQ(lever.proportionOfLengthToValue(0.75), 0.5);
    EXPECT_DOUBLE_EQ(lever.proportionOfLengthToValue(0.5), 1.0);
    // Going the other way, 1.0 maps to the middle (0.5) and 0.5 to three quarters down.
    EXPECT_DOUBLE_EQ(lever.valueToProportionOfLength(1.0), 0.5);
    EXPECT_DOUBLE_EQ(lever.valueToProportionOfLength(0.5), 0.75);
}

TEST(TirnelVerticalSwitch2, BothMappingsInvertEachOtherAtAnyHeightAndSkew)
{
    // The wheel goes through both: a value must come back to itself.
    for (int height : {39, 45, 90, 135})
        for (double skew : {1.0, 0.5, 2.0})
        {
            TirnelVerticalSwitch2 lever("lever");
            lever.setBounds(0, 0, 40, height);
            lever.setDefaultStepLength();
            // Skew bends both mappings, yet the round trip must still return each value within
            // 1e-12.
            lever.setSkewFactor(skew);
            for (double value : {0.0, 0.1, 0.5, 0.75, 1.0})
                EXPECT_NEAR(lever.proportionOfLengthToValue(lever.valueToProportionOfLength(value)), value, 1e-12)
                    << height << " " << skew << " " << value;
        }
}

struct DragCase
{
    // Pixels dragged downward from the point of value 0, and the value expected after snapping.
    float pixelsDown;
    double value;
};

class SwitchDrag : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(SwitchDrag, DraggingDownStepsUpThroughThePositions)
{
    TirnelVerticalSwitch2 lever("ampTypeSwitch_");
    lever.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    lever.setBounds(0, 0, 40, 135);
    lever.setFilmstrip(synthetic::strip(40, 45, 3), 3);
    lever.setDefaultStepLength();

    // The drag starts from where value 0 is drawn, so the pixels dragged map straight onto the
    // 39-pixel travel.
    const float top = lever.getPositionOfValue(0.0);
    mouse::press(lever, 20.0f, top);
    mouse::drag(lever, 20.0f, top, 20.0f, top + GetParam().pixelsDown);
    EXPECT_EQ(lever.getValue(), GetParam().value);
}

// With 39 pixels of travel and steps of 0.5: 5 px is about 0.13 and snaps to 0.0, 15 px is about
// 0.38 and snaps to 0.5, 32 px is about 0.82 and snaps to 1.0. 120 px is held at 1.0, and dragging
// up 30 px is held at 0.0.
INSTANTIATE_TEST_SUITE_P(ThirtyNinePixelsSpanTheRange, SwitchDrag,
                         ::testing::Values(DragCase{0.0f, 0.0}, DragCase{5.0f, 0.0}, DragCase{15.0f, 0.5},
                                           DragCase{32.0f, 1.0}, DragCase{120.0f, 1.0}, DragCase{-30.0f, 0.0}));

TEST(TirnelVerticalSwitch2, WheelStepsOnePositionEachWay)
{
    TirnelVerticalSwitch2 lever("lever");
    lever.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    lever.setBounds(0, 0, 40, 135);
    lever.setFilmstrip(synthetic::strip(40, 45, 3), 3);
    lever.setDefaultStepLength();
    lever.setValue(0.5, juce::dontSendNotification);

    // A negative wheel delta moves up one step and a positive one moves down one step, each
    // stopping at a frame position.
    mouse::wheel(lever, -0.1f);
    EXPECT_EQ(lever.getValue(), 1.0);
    mouse::wheel(lever, 0.1f);
    EXPECT_EQ(lever.getValue(), 0.5);
    mouse::wheel(lever, 0.1f);
    EXPECT_EQ(lever.getValue(), 0.0);
}
}
