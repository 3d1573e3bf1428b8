#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class TirnelMicSlider2;

// Where a microphone pad sits and how its picture behaves, for each cabinet slot (pad A on the
// left, pad B on the right), microphone type (1 to 7, the order of the microphone boxes) and
// angle: the microphone's hit area, where position 0 puts it, and how far it travels down.
struct MicPadGeometry
{
    // Nothing for a microphone type outside 1..7.
    static std::optional<MicPadGeometry> find(bool padA, int micType, bool angled);

    // Bounds, picture (decoded once per process), hit size and geometry; the pad keeps its values.
    void applyTo(TirnelMicSlider2& pad) const;
    juce::Image picture() const;

    bool padA = false;
    int micType = 0;
    bool angled = false;
    juce::Rectangle<int> bounds;
    int hitWidth = 0;
    int hitHeight = 0;
    int originX = 0;
    int originY = 0;
    int travelY = 0;
};
