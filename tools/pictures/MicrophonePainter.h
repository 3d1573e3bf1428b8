#pragma once

#include <juce_graphics/juce_graphics.h>

// The microphone pad strips: 33 frames of 325 x 248, transparent but for the microphone, which
// moves down and away from the speaker with the frame and always lies inside the pad's hit
// area for that frame.
class MicrophonePainter
{
public:
    static juce::Image padStrip(bool padA, int micType, bool angled);
};
