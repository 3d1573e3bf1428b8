#pragma once

#include <juce_graphics/juce_graphics.h>

// The rotary knobs. Each frame turns the pointer a little further; across the strip it sweeps
// 300 degrees, from seven o'clock through twelve to five o'clock.
class KnobPainter
{
public:
    // A black knob with an amber value ring around it: input and output volume.
    static juce::Image ringKnob(int size, int frames);
    // A small pointer knob without ring: gate, output filter, bias and sag.
    static juce::Image smallKnob(int width, int height, int frames);
    // A skirted amplifier knob above its scale of eleven ticks.
    static juce::Image ampKnob(int width, int height, int frames, juce::Colour capMark);

    // The pointer angle of a frame, radians clockwise from twelve o'clock.
    static float angleOfFrame(int frame, int frames);

private:
    static void pointer(juce::Graphics& g, juce::Point<float> centre, float angle, float from, float to, float thickness,
                        juce::Colour colour);
    static void body(juce::Graphics& g, juce::Point<float> centre, float radius);
};
