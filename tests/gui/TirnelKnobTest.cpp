/*
 * Checks the filmstrip knob's frame choice and drawing, and the text readouts of the "10" knob and
 * the two output-filter frequency knobs. The frame is the knob's position within its range times
 * (frames - 1), rounded up, and that one frame is stretched over the whole component. The readout
 * tests build a knob by kind through makeKnob and check getTextFromValue and getValueFromText
 * against each other, against fixed texts and against the cutoffs the output filter computes.
 */
#include "OutputFilter.h"
#include "SyntheticStrips.h"
#include "TirnelKnob.h"
#include "TirnelKnob10.h"
#include "TirnelOutputFilterHpKnob.h"
#include "TirnelOutputFilterLpKnob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
struct FrameCase
{
    double value;
    int expectedFrame;
};

class KnobFrameChoice : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(KnobFrameChoice, RoundsTheProportionUpToAFrameAndScalesItToTheBounds)
{
    TirnelKnob knob("knob");
    knob.setBounds(0, 0, 20, 30);
    knob.setFilmstrip(synthetic::strip(4, 6, 51), 51);
    knob.setValue(GetParam().value, juce::dontSendNotification);

    const auto image = synthetic::render(knob);
    // frameAt reads which frame a pixel came from; the centre and both near-corner pixels must
    // agree.
    EXPECT_EQ(synthetic::frameAt(image, 10, 15), GetParam().expectedFrame);
    // The 4 x 6 frame fills the whole 20 x 30 component.
    EXPECT_EQ(synthetic::frameAt(image, 2, 2), GetParam().expectedFrame);
    EXPECT_EQ(synthetic::frameAt(image, 17, 27), GetParam().expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(FiftyOneFrames, KnobFrameChoice,
                         ::testing::Values(FrameCase{0.0, 0}, FrameCase{1.0, 50}, FrameCase{0.5, 25},
                                           FrameCase{0.0101, 1}, FrameCase{0.02, 1}, FrameCase{0.0201, 2},
                                           FrameCase{0.999, 50}));

TEST(TirnelKnob, ChoosesTheFrameFromThePositionWithinItsRange)
{
    TirnelKnob knob("knob");
    knob.setBounds(0, 0, 4, 4);
    knob.setFilmstrip(synthetic::strip(4, 4, 11), 11);
    knob.setRange(-1.0, 1.0, 0.0);
    // Over -1 to 1 the proportion is (value + 1) / 2, scaled by 10: 0 gives 5, and 0.81 gives
    // 0.905 x 10 = 9.05, rounded up to 10.
    for (const auto& [value, frame] : {std::pair{-1.0, 0}, std::pair{0.0, 5}, std::pair{0.81, 10}, std::pair{1.0, 10}})
    {
        knob.setValue(value, juce::dontSendNotification);
        EXPECT_EQ(synthetic::frameAt(synthetic::render(knob), 2, 2), frame) << value;
    }
}

TEST(TirnelKnob, IsAContinuousVerticalDragKnobWithoutTextBox)
{
    TirnelKnob knob("knob");
    EXPECT_EQ(knob.getName(), "knob");
    EXPECT_EQ(knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ(knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ(knob.getMinimum(), 0.0);
    EXPECT_EQ(knob.getMaximum(), 1.0);
    // Interval 0 keeps the knob continuous, with no snapping.
    EXPECT_EQ(knob.getInterval(), 0.0);
}

TEST(TirnelKnob, DrawsNothingWithoutOrAfterANullPicture)
{
    TirnelKnob knob("knob");
    knob.setBounds(0, 0, 8, 8);
    knob.setValue(0.5);
    EXPECT_EQ(synthetic::frameAt(synthetic::render(knob), 4, 4), -1);

    knob.setFilmstrip(synthetic::strip(8, 8, 3), 3);
    // Value 0.5 over three frames gives 0.5 x 2 = 1, the middle frame.
    EXPECT_EQ(synthetic::frameAt(synthetic::render(knob), 4, 4), 1);

    knob.setFilmstrip(juce::Image(), 3);
    EXPECT_EQ(synthetic::frameAt(synthetic::render(knob), 4, 4), -1);
}

TEST(TirnelKnob, ReleasesThePictureItReplaces)
{
    TirnelKnob knob("knob");
    auto first = synthetic::strip(4, 4, 2);
    knob.setFilmstrip(first, 2);
    // The local copy and the knob's copy share one image, so the count is 2; replacing it drops
    // the knob's reference.
    EXPECT_EQ(first.getReferenceCount(), 2);

    knob.setFilmstrip(synthetic::strip(4, 4, 2), 2);
    EXPECT_EQ(first.getReferenceCount(), 1);
}

struct TextCase
{
    const char* knob;
    double value;
    const char* text;
};

std::unique_ptr<juce::Slider> makeKnob(const juce::String& kind)
{
    // Kinds other than "10" and "hp" all give the low-pass knob.
    if (kind == "10")
        return std::make_unique<TirnelKnob10>("ampKnob");
    if (kind == "hp")
        return std::make_unique<TirnelOutputFilterHpKnob>("hpKnob_");
    return std::make_unique<TirnelOutputFilterLpKnob>("lpKnob_");
}

class KnobText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(KnobText, ShowsTheValueInTheControlsOwnUnit)
{
    auto knob = makeKnob(GetParam().knob);
    EXPECT_EQ(knob->getTextFromValue(GetParam().value), juce::String(GetParam().text));
}

TEST_P(KnobText, ReadsItsOwnTextBackToTheSameValue)
{
    auto knob = makeKnob(GetParam().knob);
    // setValue snaps to the knob's 0.001 interval, so the parsed text only has to land within half
    // a step of the original value.
    knob->setValue(knob->getValueFromText(GetParam().text), juce::dontSendNotification);
    EXPECT_NEAR(knob->getValue(), GetParam().value, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Readouts, KnobText,
    ::testing::Values(TextCase{"10", 0.5, "5"}, TextCase{"10", 0.123, "1.23"}, TextCase{"10", 0.0, "0"},
                      TextCase{"10", 1.0, "10"}, TextCase{"10", 0.75, "7.5"}, TextCase{"hp", 0.0, "5.00 Hz"},
                      TextCase{"hp", 0.5, "104.50 Hz"}, TextCase{"hp", 1.0, "1000.00 Hz"},
                      TextCase{"lp", 0.0, "1000.00 Hz"}, TextCase{"lp", 0.5, "2900.00 Hz"},
                      TextCase{"lp", 1.0, "20000.00 Hz"}));

struct ParseCase
{
    const char* knob;
    const char* text;
    double value;
};

class KnobParsing : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(KnobParsing, ReadsTheLeadingNumberAsJuceSlidersDo)
{
    auto knob = makeKnob(GetParam().knob);
    EXPECT_NEAR(knob->getValueFromText(GetParam().text), GetParam().value, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, KnobParsing,
    ::testing::Values(ParseCase{"10", "7.5", 0.75}, ParseCase{"10", "  ++ 7.5", 0.75}, ParseCase{"10", "7.5 dB", 0.75},
                      ParseCase{"10", "12", 1.2}, ParseCase{"hp", "104.50 Hz", 0.5}, ParseCase{"hp", "104.5", 0.5},
                      ParseCase{"hp", "+1000 Hz", 1.0}, ParseCase{"lp", "2900 Hz", 0.5},
                      ParseCase{"lp", "20000.00 Hz", 1.0},
                      // Below where the law has an inverse: the bottom of the range, never NaN.
                      ParseCase{"hp", "-7.4375", 0.0}, ParseCase{"hp", "-500 Hz", 0.0}, ParseCase{"lp", "762.5", 0.0},
                      ParseCase{"lp", "abc", 0.0}));

TEST(KnobTexts, EveryStepReadsBackToItself)
{
    for (const char* kind : {"10", "hp", "lp"})
    {
        auto knob = makeKnob(kind);
        for (int step = 0; step <= 1000; ++step)
        {
            // 1001 values at 0.001 spacing cover every step of the interval.
            const double value = step * 0.001;
            // Two decimals of hertz must be enough for every step to come back to itself after
            // snapping.
            knob->setValue(knob->getValueFromText(knob->getTextFromValue(value)), juce::dontSendNotification);
            ASSERT_NEAR(knob->getValue(), value, 1e-9) << kind << " at step " << step;
        }
    }
}

TEST(KnobTexts, FrequencyKnobsStepInThousandthsAndHaveNoTextBox)
{
    for (const char* kind : {"10", "hp", "lp"})
    {
        auto knob = makeKnob(kind);
        // All three kinds step in thousandths, the "10" knob included.
        EXPECT_EQ(knob->getInterval(), 0.001) << kind;
        EXPECT_EQ(knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag) << kind;
        EXPECT_EQ(knob->getTextBoxPosition(), juce::Slider::NoTextBox) << kind;
    }
}

TEST(KnobTexts, FrequencyRisesWithTheValue)
{
    for (const char* kind : {"hp", "lp"})
    {
        auto knob = makeKnob(kind);
        double previous = -1.0;
        for (int step = 0; step <= 1000; ++step)
        {
            // getDoubleValue reads the leading number and ignores the " Hz" suffix.
            const double hz = knob->getTextFromValue(step * 0.001).getDoubleValue();
            // A strict rise means no two steps share a readout, which the round trip above needs.
            ASSERT_GT(hz, previous) << kind << " at step " << step;
            previous = hz;
        }
    }
}
}

namespace
{
TEST(KnobTexts, FrequencyKnobsShowTheCutoffTheOutputFilterRunsAt)
{
    OutputFilter filter;
    TirnelOutputFilterHpKnob hp("hpKnob_");
    TirnelOutputFilterLpKnob lp("lpKnob_");
    for (int step = 0; step <= 1000; ++step)
    {
        const double value = step * 0.001;
        // The filter is given the value as a float while the knob formats the double, and the two
        // readouts must still match to two decimals.
        filter.setParameter(OutputFilter::highpassParameter, (float) value);
        filter.setParameter(OutputFilter::lowpassParameter, (float) value);
        // juce::String(double, 2) gives two decimals, the same format as the knob's readout.
        ASSERT_EQ(hp.getTextFromValue(value), juce::String(filter.getHighpassFrequency(), 2) + " Hz") << step;
        ASSERT_EQ(lp.getTextFromValue(value), juce::String(filter.getLowpassFrequency(), 2) + " Hz") << step;
    }
}
}
