/*
 * Renders the horizontal slider offscreen and checks where its 20 x 8 handle lands in a
 * 292-pixel-wide component, along with its fixed style and range. The handle travels 292 - 20 =
 * 272 pixels, so its left edge sits at value x 272, rounded up.
 */
#include "SyntheticStrips.h"
#include "TirnelHorizontalSlider.h"

#include <gtest/gtest.h>

namespace
{
struct HandleCase
{
    double value;
    int x;
};

class HandlePosition : public ::testing::TestWithParam<HandleCase>
{
};

TEST_P(HandlePosition, MovesFromTheLeftEdgeToFlushRight)
{
    TirnelHorizontalSlider slider("micMixSlider_");
    slider.setBounds(0, 0, 292, 12);
    slider.setImage(synthetic::strip(20, 8, 1));
    // dontSendNotification moves the slider without calling listeners; only the drawn picture is
    // checked.
    slider.setValue(GetParam().value, juce::dontSendNotification);

    const auto image = synthetic::render(slider);
    const int x = GetParam().x;
    if (x > 0)
    {
        // A pixel of -1 means nothing was drawn there, so the handle starts exactly at x.
        EXPECT_EQ(synthetic::frameAt(image, x - 1, 4), -1);
    }
    EXPECT_EQ(synthetic::frameAt(image, x, 0), 0);
    EXPECT_EQ(synthetic::frameAt(image, x + 19, 7), 0);
    // Drawn at its own size, not stretched to the component.
    EXPECT_EQ(synthetic::frameAt(image, x, 8), -1);
    // At value 1.0 the handle ends at 272 + 20 = 292, the component's edge, so there is no pixel
    // to its right to check.
    if (x + 20 < 292)
    {
        EXPECT_EQ(synthetic::frameAt(image, x + 20, 4), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Handle20In292, HandlePosition,
                         ::testing::Values(HandleCase{0.0, 0}, HandleCase{0.5, 136}, HandleCase{1.0, 272},
                                           // 272 x 0.00001 = 0.00272 is rounded up, not down.
                                           HandleCase{0.00001, 1}, HandleCase{0.25, 68}));

TEST(TirnelHorizontalSlider, IsAFineHorizontalSliderWithoutTextBox)
{
    TirnelHorizontalSlider slider("slider");
    EXPECT_EQ(slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ(slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    // Steps of 0.00001 give 100001 positions between 0 and 1.
    EXPECT_EQ(slider.getInterval(), 0.00001);
    EXPECT_EQ(slider.getMinimum(), 0.0);
    EXPECT_EQ(slider.getMaximum(), 1.0);
}

TEST(TirnelHorizontalSlider, DrawsNothingWithoutAHandle)
{
    TirnelHorizontalSlider slider("slider");
    slider.setBounds(0, 0, 30, 8);
    // A null image leaves the slider blank instead of drawing a handle.
    slider.setImage(juce::Image());
    EXPECT_EQ(synthetic::frameAt(synthetic::render(slider), 0, 0), -1);
}
}
