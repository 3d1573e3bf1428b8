#include "MicPadGeometry.h"

#include "Pictures.h"
#include "TirnelMicSlider2.h"

namespace
{
struct Row
{
    int hitWidth, hitHeight, originX, originY, travelY;
};

// [pad A, pad B][micType - 1][straight, angled], in pixels of the 325 x 248 pad: the pictures
// are drawn to match these hit areas, origins and travels.
constexpr Row rows[2][7][2] = {
    {
        {{52, 130, 41, 15, 160}, {162, 130, -79, 15, 160}},  // Dynamic 57
        {{65, 150, 35, 15, 160}, {185, 150, -95, 15, 160}},  // Dynamic 421
        {{60, 180, 37, 15, 160}, {240, 180, -153, 15, 160}}, // Dynamic 441
        {{75, 120, 30, 0, 165}, {75, 120, 20, 0, 165}},      // Condenser 103
        {{65, 120, 35, 0, 165}, {65, 120, 25, 0, 165}},      // Condenser 414
        {{40, 130, 47, 0, 160}, {40, 130, 37, 0, 160}},      // Ribbon 121
        {{48, 130, 43, 0, 160}, {48, 130, 33, 0, 160}},      // Ribbon 353
    },
    {
        {{52, 130, 22, 15, 160}, {162, 130, 32, 15, 160}},
        {{65, 150, 15, 15, 160}, {185, 150, 25, 15, 160}},
        {{60, 180, 18, 15, 160}, {240, 180, 28, 15, 160}},
        {{75, 120, 10, 0, 165}, {75, 120, 20, 0, 165}},
        {{65, 120, 15, 0, 165}, {65, 120, 25, 0, 165}},
        {{40, 130, 28, 0, 160}, {40, 130, 38, 0, 160}},
        {{48, 130, 24, 0, 160}, {48, 130, 34, 0, 160}},
    },
};

const juce::Rectangle<int> padABounds{0, 402, 325, 248};
const juce::Rectangle<int> padBBounds{325, 402, 325, 248};
}

std::optional<MicPadGeometry> MicPadGeometry::find(bool padA, int micType, bool angled)
{
    if (micType < 1 || micType > 7)
        return std::nullopt;

    const Row& row = rows[padA ? 0 : 1][micType - 1][angled ? 1 : 0];
    MicPadGeometry geometry;
    geometry.padA = padA;
    geometry.micType = micType;
    geometry.angled = angled;
    geometry.bounds = padA ? padABounds : padBBounds;
    geometry.hitWidth = row.hitWidth;
    geometry.hitHeight = row.hitHeight;
    geometry.originX = row.originX;
    geometry.originY = row.originY;
    geometry.travelY = row.travelY;
    return geometry;
}

juce::Image MicPadGeometry::picture() const
{
    const PictureData data = micPadPictureData(padA, micType, angled);

    if (data.data == nullptr || data.size == 0)
        return {};

    return juce::ImageCache::getFromMemory(data.data, (int) data.size);
}

void MicPadGeometry::applyTo(TirnelMicSlider2& pad) const
{
    pad.setBounds(bounds);
    pad.setImage(picture());
    pad.setHitSize(hitWidth, hitHeight);
    pad.setGeometry(originX, originY, travelY);
}
