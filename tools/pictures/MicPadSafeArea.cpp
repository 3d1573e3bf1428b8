/*
 * Works out, per pad, microphone type and angle, the part of a strip frame that the hit area
 * covers at every vertical position showing that frame. hitShiftRange() reads a per-travelY table
 * of downward shifts, and safeArea() intersects the hit area across that spread.
 */
#include "MicPadSafeArea.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>

MicPadSafeArea::Placement MicPadSafeArea::placement(bool padA, int micType, bool angled)
{
    const auto placement = micPadPlacement(padA, micType, angled);
    if (!placement)
        throw std::out_of_range("microphone type outside 1 to 7");
    return *placement;
}

juce::Range<int> MicPadSafeArea::hitShiftRange(int travelY, int frame)
{
    // Frames outside 0 to kFrames - 1 get a default, empty Range instead of reading past the
    // table.
    if (frame < 0 || frame >= kFrames)
        return {};
    // Both travels in use share one table each, built on first use.
    static std::mutex mutex;
    static std::map<int, std::array<juce::Range<int>, kFrames>> tables;
    // The lock also covers building a missing table, so a second caller waits instead of building
    // the same table twice.
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = tables.find(travelY);
    if (found == tables.end())
        found = tables.emplace(travelY, shiftTable(travelY)).first;
    return found->second[(size_t) frame];
}

std::array<juce::Range<int>, MicPadSafeArea::kFrames> MicPadSafeArea::shiftTable(int travelY)
{
    std::array<int, kFrames> lowest;
    std::array<int, kFrames> highest;
    lowest.fill(std::numeric_limits<int>::max());
    highest.fill(std::numeric_limits<int>::min());
    // Every vertical position the pad can hold is a whole number of 0.00001 steps.
    for (int step = 0; step <= 100000; ++step)
    {
        const float position = (float) step * 0.00001f;
        // With travelY 100, positions just above 0 up to 1/32 show frame 1 with shifts
        // ceil(0.0003) = 1 up to ceil(3.125) = 4, so frame 1 gets the range 1 to 4.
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

juce::Rectangle<int> MicPadSafeArea::safeArea(bool padA, int micType, bool angled, int frame)
{
    const auto p = placement(padA, micType, angled);
    const auto shifts = hitShiftRange(p.travelY, frame);
    const int left = padA ? kFrameWidth - p.hitWidth : 0;
    // Top takes the largest shift and bottom the smallest, so only rows covered at every shift
    // remain: shifts 1 to 4 with hitHeight 120 give rows 4 to 121.
    const int top = shifts.getEnd();
    const int bottom = std::min(kFrameHeight, shifts.getStart() + p.hitHeight);
    return { left, top, p.hitWidth, std::max(0, bottom - top) };
}
