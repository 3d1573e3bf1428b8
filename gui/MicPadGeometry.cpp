/*
 * Builds a microphone pad's geometry from the placement row for its slot, type and angle. Each
 * slot has fixed bounds. applyTo hands the bounds, picture, hit size and travel values to the
 * slider in one call.
 */
#include "MicPadGeometry.h"

#include "DialogPictures.h"
#include "MicPadPlacement.h"
#include "Pictures.h"
#include "TirnelMicSlider2.h"

namespace
{
// The two pads are the same size and sit side by side: pad B starts at x 325, where pad A's width
// of 325 ends.
const juce::Rectangle<int> padABounds{0, 402, 325, 248};
const juce::Rectangle<int> padBBounds{325, 402, 325, 248};
}

std::optional<MicPadGeometry> MicPadGeometry::find(bool padA, int micType, bool angled)
{
    const auto row = micPadPlacement(padA, micType, angled);
    // With no placement row there is nothing to build.
    if (!row)
        return std::nullopt;

    MicPadGeometry geometry;
    geometry.padA = padA;
    geometry.micType = micType;
    geometry.angled = angled;
    geometry.bounds = padA ? padABounds : padBBounds;
    geometry.hitWidth = row->hitWidth;
    geometry.hitHeight = row->hitHeight;
    geometry.originX = row->originX;
    geometry.originY = row->originY;
    geometry.travelY = row->travelY;
    return geometry;
}

juce::Image MicPadGeometry::picture() const
{
    return DialogPictures::loadCached(micPadPictureData(padA, micType, angled));
}

void MicPadGeometry::applyTo(TirnelMicSlider2& pad) const
{
    pad.setBounds(bounds);
    pad.setImage(picture());
    pad.setHitSize(hitWidth, hitHeight);
    pad.setGeometry(originX, originY, travelY);
}
