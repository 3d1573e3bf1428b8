#pragma once

#include <optional>

// Where a microphone pad puts its microphone, in pixels of the 325 x 248 pad: the hit area's
// size, where position 0 puts it, and how far it travels down over the distance range. The
// editor's pads use these values and the pad pictures are drawn to match them.
struct MicPadPlacement
{
    int hitWidth;
    int hitHeight;
    int originX;
    int originY;
    int travelY;
};

// Pad A (left, mirrored) or B, microphone type 1 to 7 in the order of the microphone boxes,
// straight or angled; nothing for any other type.
inline std::optional<MicPadPlacement> micPadPlacement(bool padA, int micType, bool angled)
{
    // [pad A, pad B][micType - 1][straight, angled]
    constexpr MicPadPlacement rows[2][7][2] = {
        {
            { { 52, 130, 41, 15, 160 }, { 162, 130, -79, 15, 160 } },  // Dynamic 57
            { { 65, 150, 35, 15, 160 }, { 185, 150, -95, 15, 160 } },  // Dynamic 421
            { { 60, 180, 37, 15, 160 }, { 240, 180, -153, 15, 160 } }, // Dynamic 441
            { { 75, 120, 30, 0, 165 }, { 75, 120, 20, 0, 165 } },      // Condenser 103
            { { 65, 120, 35, 0, 165 }, { 65, 120, 25, 0, 165 } },      // Condenser 414
            { { 40, 130, 47, 0, 160 }, { 40, 130, 37, 0, 160 } },      // Ribbon 121
            { { 48, 130, 43, 0, 160 }, { 48, 130, 33, 0, 160 } },      // Ribbon 353
        },
        {
            { { 52, 130, 22, 15, 160 }, { 162, 130, 32, 15, 160 } },
            { { 65, 150, 15, 15, 160 }, { 185, 150, 25, 15, 160 } },
            { { 60, 180, 18, 15, 160 }, { 240, 180, 28, 15, 160 } },
            { { 75, 120, 10, 0, 165 }, { 75, 120, 20, 0, 165 } },
            { { 65, 120, 15, 0, 165 }, { 65, 120, 25, 0, 165 } },
            { { 40, 130, 28, 0, 160 }, { 40, 130, 38, 0, 160 } },
            { { 48, 130, 24, 0, 160 }, { 48, 130, 34, 0, 160 } },
        },
    };
    if (micType < 1 || micType > 7)
        return std::nullopt;
    return rows[padA ? 0 : 1][micType - 1][angled ? 1 : 0];
}
