/*
 * Checks that the meter image shows frame ceil(value x (frames - 1)) of its filmstrip, scaled to
 * fill its bounds, draws nothing outside 0 to 1, and asks for a repaint only when the chosen frame
 * changes. Repaints are counted by a cached component image installed on the component, so no
 * window is needed. The Meter fixture builds a 46 x 160 component over ten 46 x 16 frames and
 * reads the frame back from its centre pixel.
 */
#include "SyntheticStrips.h"
#include "TirnelImage.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Counts the repaints a component asks for, without a window.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    int repaints = 0;

    void paint(juce::Graphics&) override {}
    // Full and partial invalidation both count, so a repaint is seen however the component asks
    // for it.
    bool invalidateAll() override
    {
        ++repaints;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++repaints;
        return true;
    }
    void releaseResources() override {}
};

struct Meter
{
    Meter()
    {
        image.setBounds(0, 0, 46, 160);
        image.setImage(synthetic::strip(46, 16, 10), 10);
        image.setVisible(true);
        image.setCachedComponentImage(counter);
        counter->repaints = 0; // installing it repaints
    }
    // Clearing the cached image makes the component delete the counter while the component still
    // exists.
    ~Meter() { image.setCachedComponentImage(nullptr); }

    // Samples the middle pixel; -1 means nothing was drawn there.
    int frameShown() { return synthetic::frameAt(synthetic::render(image), 23, 80); }

    TirnelImage image{"inputMeter_"};
    RepaintCounter* counter = new RepaintCounter; // owned by the component
};

struct MeterCase
{
    float value;
    int frame;
};

class MeterFrame : public ::testing::TestWithParam<MeterCase>
{
};

TEST_P(MeterFrame, ShowsTheFrameRoundedUpScaledToTheBounds)
{
    Meter meter;
    meter.image.setFrameFromValue(GetParam().value);
    EXPECT_EQ(meter.frameShown(), GetParam().frame);
}

// With ten frames the value is scaled by 9 and rounded up: 0.05 x 9 = 0.45 gives 1, 0.111 x 9 =
// 0.999 gives 1, and 0.112 x 9 = 1.008 gives 2.
INSTANTIATE_TEST_SUITE_P(TenFrames, MeterFrame,
                         ::testing::Values(MeterCase{0.05f, 1}, MeterCase{0.0f, 0}, MeterCase{1.0f, 9},
                                           MeterCase{0.111f, 1}, MeterCase{0.112f, 2},
                                           // Beyond the strip nothing is drawn.
                                           MeterCase{1.5f, -1}, MeterCase{-0.5f, -1}));

TEST(TirnelImage, RepaintsOnlyWhenTheFrameChanges)
{
    Meter meter;
    // 0.05 x 9 = 0.45 rounds up to frame 1, a change from frame 0, so one repaint.
    meter.image.setFrameFromValue(0.05f);
    EXPECT_EQ(meter.counter->repaints, 1);
    meter.image.setFrameFromValue(0.05f);
    // 0.09 x 9 = 0.81 also rounds up to frame 1, so neither of these calls repaints.
    meter.image.setFrameFromValue(0.09f);
    EXPECT_EQ(meter.counter->repaints, 1);
    // 0.5 x 9 = 4.5 rounds up to frame 5, a change.
    meter.image.setFrameFromValue(0.5f);
    EXPECT_EQ(meter.counter->repaints, 2);
    meter.image.setFrameFromValue(0.0f);
    EXPECT_EQ(meter.counter->repaints, 3);
    // Frame 0 is the frame at construction too.
    TirnelImage fresh("fresh");
    fresh.setVisible(true);
    auto* counter = new RepaintCounter;
    fresh.setCachedComponentImage(counter);
    counter->repaints = 0;
    fresh.setImage(synthetic::strip(4, 4, 10), 10);
    EXPECT_EQ(counter->repaints, 1);
    fresh.setFrameFromValue(0.0f);
    EXPECT_EQ(counter->repaints, 1);
    fresh.setCachedComponentImage(nullptr);
}

TEST(TirnelImage, ANewPictureKeepsTheFrameShown)
{
    Meter meter;
    meter.image.setFrameFromValue(0.5f);
    // Frame 5 comes from the earlier 0.5 and survives a new strip, including a null strip in
    // between that draws nothing.
    meter.image.setImage(synthetic::strip(46, 16, 10), 10);
    EXPECT_EQ(meter.frameShown(), 5);

    meter.image.setImage(juce::Image(), 10);
    EXPECT_EQ(meter.frameShown(), -1);
    meter.image.setImage(synthetic::strip(46, 16, 10), 10);
    EXPECT_EQ(meter.frameShown(), 5);
}

TEST(TirnelImage, WildReadingsDrawNothingAndRecover)
{
    Meter meter;
    // NaN lands on frame 0, while infinity and values far outside the range draw nothing.
    const MeterCase wildCases[] = {{std::numeric_limits<float>::quiet_NaN(), 0},
                                   {std::numeric_limits<float>::infinity(), -1},
                                   {1.0e30f, -1},
                                   {-1.0e30f, -1}};
    for (const auto& [wild, frame] : wildCases)
    {
        // Starting from 0.3, which is frame 3 (0.3 x 9 = 2.7 rounded up), makes every wild value a
        // change of frame, and the second 0.3 shows the meter recovers.
        meter.image.setFrameFromValue(0.3f);
        meter.image.setFrameFromValue(wild);
        EXPECT_EQ(meter.frameShown(), frame) << wild;
        meter.image.setFrameFromValue(0.3f);
        EXPECT_EQ(meter.frameShown(), 3) << wild;
    }
}
}
