#pragma once

#include "MicPadPlacement.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the editor's microphone pads put a microphone picture and its hit area. A pad draws
// frame ceil(32 x y) of its strip at a fixed height, while the hit area moves down by
// ceil(travelY x y) pixels; sideways picture and hit area move together. A microphone drawn
// inside safeArea() of each frame therefore always lies under the mouse area that drags it.
class MicPadSafeArea
{
public:
    static constexpr int kFrameWidth = 325;
    static constexpr int kFrameHeight = 248;
    static constexpr int kFrames = 33;

    using Placement = MicPadPlacement;

    // Microphone types 1 to 7 in the order of the microphone boxes.
    static Placement placement(bool padA, int micType, bool angled);

    // The rows the hit area covers for every vertical position that shows this frame, and the
    // columns it covers, in the frame's own coordinates, limited to the frame. Pad A is drawn
    // mirrored, shifted by hitWidth - 325, so its hit area sits at the frame's right edge.
    static juce::Rectangle<int> safeArea(bool padA, int micType, bool angled, int frame);

    // The smallest and largest downward shift of the hit area among the positions that show
    // the frame, computed in single precision like the pad does.
    static juce::Range<int> hitShiftRange(int travelY, int frame);

private:
    static std::array<juce::Range<int>, kFrames> shiftTable(int travelY);
};
