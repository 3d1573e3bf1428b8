#include "MicPadGeometry.h"

#include <cmath>
#include <stdexcept>

namespace
{
using Placement = MicPadGeometry::Placement;

// Per microphone type: straight pad A, angled pad A, straight pad B, angled pad B.
constexpr Placement kPlacements[7][4] = {
    { { 52, 130, 41, 15, 160 }, { 162, 130, -79, 15, 160 }, { 52, 130, 22, 15, 160 }, { 162, 130, 32, 15, 160 } },
    { { 65, 150, 35, 15, 160 }, { 185, 150, -95, 15, 160 }, { 65, 150, 15, 15, 160 }, { 185, 150, 25, 15, 160 } },
    { { 60, 180, 37, 15, 160 }, { 240, 180, -153, 15, 160 }, { 60, 180, 18, 15, 160 }, { 240, 180, 28, 15, 160 } },
    { { 75, 120, 30, 0, 165 }, { 75, 120, 20, 0, 165 }, { 75, 120, 10, 0, 165 }, { 75, 120, 20, 0, 165 } },
    { { 65, 120, 35, 0, 165 }, { 65, 120, 25, 0, 165 }, { 65, 120, 15, 0, 165 }, { 65, 120, 25, 0, 165 } },
    { { 40, 130, 47, 0, 160 }, { 40, 130, 37, 0, 160 }, { 40, 130, 28, 0, 160 }, { 40, 130, 38, 0, 160 } },
    { { 48, 130, 43, 0, 160 }, { 48, 130, 33, 0, 160 }, { 48, 130, 24, 0, 160 }, { 48, 130, 34, 0, 160 } },
};
} // namespace

MicPadGeometry::Placement MicPadGeometry::placement(bool padA, int micType, bool angled)
{
    if (micType < 1 || micType > 7)
        throw std::out_of_range("microphone type outside 1 to 7");
    return kPlacements[micType - 1][(padA ? 0 : 2) + (angled ? 1 : 0)];
}

juce::Range<int> MicPadGeometry::hitShiftRange(int travelY, int frame)
{
    // Every vertical position the pad can hold is a whole number of 0.00001 steps.
    int lowest = std::numeric_limits<int>::max();
    int highest = std::numeric_limits<int>::min();
    for (int step = 0; step <= 100000; ++step)
    {
        const float position = (float) step * 0.00001f;
        if ((int) std::ceil((float) (kFrames - 1) * position) != frame)
            continue;
        const int shift = (int) std::ceil((float) travelY * position);
        lowest = std::min(lowest, shift);
        highest = std::max(highest, shift);
    }
    if (lowest > highest)
        return {};
    return { lowest, highest };
}

juce::Rectangle<int> MicPadGeometry::safeArea(bool padA, int micType, bool angled, int frame)
{
    const auto p = placement(padA, micType, angled);
    const auto shifts = hitShiftRange(p.travelY, frame);
    const int left = padA ? kFrameWidth - p.hitWidth : 0;
    const int top = shifts.getEnd();
    const int bottom = std::min(kFrameHeight, shifts.getStart() + p.hitHeight);
    return { left, top, p.hitWidth, std::max(0, bottom - top) };
}
