#pragma once

#include <juce_graphics/juce_graphics.h>

// The microphone pad strips: 33 frames of 325 x 248, transparent but for the microphone, which
// moves down and away from the speaker with the frame and always lies inside the pad's hit
// area for that frame (MicPadSafeArea::safeArea).
class MicrophonePainter
{
public:
    // Types 1 to 7: "Dynamic 57", "Dynamic 421", "Dynamic 441", "Condenser 103",
    // "Condenser 414", "Ribbon 121", "Ribbon 353".
    static juce::Image padStrip(bool padA, int micType, bool angled);

    // The microphone standing upright, head at the top: x runs from -width/2 to width/2 and y
    // from 0 to length. Its outline is what the pad places and fits.
    static juce::Path outline(int micType);
    static void paint(juce::Graphics& g, int micType);

private:
    static void paintFrame(juce::Graphics& g, bool padA, int micType, bool angled, int frame);
};
