/*
 * Works out where each microphone pad's hit area sits, and which part of it stays inside the hit
 * area in every position that one frame of the pad picture stands for. placement looks up a row in
 * the table. hitShiftRange returns, for each frame, the lowest and highest downward shift the pad
 * can have while that frame is shown. It reads these from tables built once per travel value and
 * guarded by a mutex. safeArea combines placement and hitShiftRange into one rectangle.
 */
#include "MicPadGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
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
    // Each row holds pad A straight, pad A angled, pad B straight and pad B angled, so pad B adds
    // 2 to the index and angled adds 1.
    return kPlacements[micType - 1][(padA ? 0 : 2) + (angled ? 1 : 0)];
}

juce::Range<int> MicPadGeometry::hitShiftRange(int travelY, int frame)
{
    // A frame outside the strip gets an empty range.
    if (frame < 0 || frame >= kFrames)
        return {};
    // Both travels in use share one table each, built on first use.
    static std::mutex mutex;
    // Tables are keyed by travel and never freed. The lock covers both the lookup and the first
    // build.
    static std::map<int, std::array<juce::Range<int>, kFrames>> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = tables.find(travelY);
    if (found == tables.end())
        found = tables.emplace(travelY, shiftTable(travelY)).first;
    return found->second[(size_t) frame];
}

std::array<juce::Range<int>, MicPadGeometry::kFrames> MicPadGeometry::shiftTable(int travelY)
{
    std::array<int, kFrames> lowest;
    std::array<int, kFrames> highest;
    lowest.fill(std::numeric_limits<int>::max());
    highest.fill(std::numeric_limits<int>::min());
    // Every vertical position the pad can hold is a whole number of 0.00001 steps.
    for (int step = 0; step <= 100000; ++step)
    {
        const float position = (float) step * 0.00001f;
        // Both frame and shift round up. With more than one frame, frame 0 is reached only at
        // position 0, with shift 0. For travel 160, position 0.00001 already gives shift
        // ceil(0.0016) = 1.
        const int frame = (int) std::ceil((float) (kFrames - 1) * position);
        const int shift = (int) std::ceil((float) travelY * position);
        lowest[(size_t) frame] = std::min(lowest[(size_t) frame], shift);
        highest[(size_t) frame] = std::max(highest[(size_t) frame], shift);
    }
    std::array<juce::Range<int>, kFrames> table;
    for (size_t frame = 0; frame < table.size(); ++frame)
        if (lowest[frame] <= highest[frame])
            table[frame] = { lowest[frame], highest[frame] };
    return table;
}

juce::Rectangle<int> MicPadGeometry::safeArea(bool padA, int micType, bool angled, int frame)
{
    const auto p = placement(padA, micType, angled);
    const auto shifts = hitShiftRange(p.travelY, frame);
    // Pad A puts its hit area against the right edge of the frame, and pad B puts it against the
    // left edge.
    const int left = padA ? kFrameWidth - p.hitWidth : 0;
    // The top comes from the largest shift, and the bottom from the smallest shift plus the hit
    // height, capped at the frame height. This keeps the rectangle inside the hit area at every
    // shift of the frame. For example, shifts 3 to 5 with height 130 give top 5, bottom 133 and
    // height 128.
    const int top = shifts.getEnd();
    const int bottom = std::min(kFrameHeight, shifts.getStart() + p.hitHeight);
    // The height is clamped at zero when the shifts spread further than the hit area is tall.
    return { left, top, p.hitWidth, std::max(0, bottom - top) };
}
