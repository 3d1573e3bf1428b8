#include "MicPadSafeArea.h"

#include <gtest/gtest.h>

namespace
{
struct Case
{
    const char* name;
    bool padA;
    int micType;
    bool angled;
    int frame;
    juce::Rectangle<int> safe;
};

// Worked by hand from the pad's rules: frame f shows the positions y in ((f - 1) / 32, f / 32],
// whose hit areas start ceil(travelY y) rows down; the microphone must fit all of them.
const Case kCases[] = {
    // Position 0 alone shows frame 0: the hit area itself.
    { "padBFirstFrame", false, 1, false, 0, { 0, 0, 52, 130 } },
    // Shifts 156 to 160; the frame ends at row 248.
    { "padBLastFrameCutByTheFrame", false, 1, false, 32, { 0, 160, 52, 88 } },
    // Pad A draws hitWidth - 325 left of its hit area: the area sits at the right edge.
    { "padAAngledAtTheRightEdge", true, 1, true, 0, { 163, 0, 162, 130 } },
    // Travel 165: shifts 1 to 6 (165 / 32 = 5.16 rounds up to 6).
    { "longerTravelSecondFrame", false, 4, false, 1, { 0, 6, 75, 115 } },
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class PadSafeArea : public testing::TestWithParam<Case>
{
};

TEST_P(PadSafeArea, IsTheHitAreaCommonToEveryPositionOfTheFrame)
{
    const auto& c = GetParam();
    EXPECT_EQ(MicPadSafeArea::safeArea(c.padA, c.micType, c.angled, c.frame), c.safe);
}

INSTANTIATE_TEST_SUITE_P(Worked, PadSafeArea, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(PadPlacement, RefusesUnknownMicrophoneTypes)
{
    EXPECT_THROW(MicPadSafeArea::placement(true, 0, false), std::out_of_range);
    EXPECT_THROW(MicPadSafeArea::placement(false, 8, true), std::out_of_range);
}
} // namespace
