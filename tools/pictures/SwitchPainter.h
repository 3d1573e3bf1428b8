#pragma once

#include "PictureFonts.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Switches, buttons, lamps and the meter. Two-state strips hold the off or released frame above
// the on or pressed one; lever switches have one frame per position, lever up first.
class SwitchPainter
{
public:
    explicit SwitchPainter(const PictureFonts& fonts);

    // What a push button carries on its face; `active` is the on or pressed state.
    using FaceSymbol = std::function<void(juce::Graphics&, juce::Rectangle<float> face, bool active)>;

    // A rectangular push button, face pressed in its second frame.
    juce::Image pushButton(int width, int frameHeight, const FaceSymbol& symbol) const;
    // A push button labelled with a caption that lights amber in the second frame.
    juce::Image captionButton(int width, int frameHeight, const juce::String& caption) const;
    // A small prev/next button with an arrow.
    juce::Image arrowButton(int width, int frameHeight, bool pointsRight) const;
    // A chrome toggle bat, down in frame 0 and up in frame 1, optionally with a pilot lamp
    // beside it that lights when the bat is up.
    juce::Image batSwitch(int width, int frameHeight, bool withPilotLamp) const;
    // A lever with one frame per position, moving from top to bottom; the lever stands at
    // leverCentreX so that the background's position labels beside it stay visible.
    juce::Image lever(int width, int frameHeight, int positions, float leverCentreX) const;
    // A slide switch, knob left and lamp dark when off, knob right and lamp lit when on.
    juce::Image slideSwitch(int width, int frameHeight) const;
    // The round global on switch with its power symbol.
    juce::Image powerButton(int size) const;
    juce::Image lampStrip(int size, juce::Colour colour) const;
    // LED bar meter: frame n lights the first n segments.
    juce::Image meter(int width, int frameHeight, int frames) const;
    juce::Image sliderHandle(int width, int height) const;

    juce::Image channelButton(int width, int frameHeight) const;
    juce::Image copyButton(int width, int frameHeight, bool aToB) const;
    juce::Image angleButton(int size, bool pointsLeft) const;
    juce::Image symbolButton(int size, const juce::String& symbol) const;
    juce::Image iconButton(int size, const std::function<void(juce::Graphics&, juce::Rectangle<float>, juce::Colour)>& icon) const;

    static void powerSymbol(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float thickness);
    static void folderSymbol(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
    static void crossSymbol(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

private:
    static juce::Colour symbolColour(bool active);

    const PictureFonts& fonts_;
};
