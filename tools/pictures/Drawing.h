#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// The drawing steps the painters share: filmstrip assembly and the recurring parts of the face
// (plates, inset displays, lamps, screws, lettering, grille cloth). Everything is anti-aliased
// and depends on nothing but its arguments.
class Drawing
{
public:
    using FramePainter = std::function<void(juce::Graphics&, int frame)>;

    // A transparent strip of equal frames, frame 0 at the top; each frame is painted with its
    // own origin at the frame's top-left corner and clipped to the frame.
    static juce::Image filmstrip(int width, int frameHeight, int frames, const FramePainter& paintFrame);
    static juce::Image picture(int width, int height, const std::function<void(juce::Graphics&)>& paint);

    // A raised metal plate with a soft top light and a dark edge.
    static void plate(juce::Graphics& g, juce::Rectangle<float> area, float corner);
    // A recessed black window, as behind the menus' texts.
    static void inset(juce::Graphics& g, juce::Rectangle<float> area, float corner);
    // A round lamp; lit lamps glow beyond their lens.
    static void lamp(juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit);
    static void screw(juce::Graphics& g, juce::Point<float> centre, float radius);
    static void text(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                     juce::Colour colour, juce::Justification justification = juce::Justification::centred);
    // A woven speaker cloth filling the area.
    static void grilleCloth(juce::Graphics& g, juce::Rectangle<float> area);
    // A filled triangle pointing left or right inside the area.
    static void arrow(juce::Graphics& g, juce::Rectangle<float> area, bool pointsRight, juce::Colour colour);
    // A rounded push button face; pressed faces sit lower and darker.
    static void buttonFace(juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed);
};
