#pragma once

#include "PictureFonts.h"

#include <juce_graphics/juce_graphics.h>

// The editor's face and its bars and panels: everything that lies behind the controls, with the
// labels laid out beside the controls' places.
class PanelPainter
{
public:
    explicit PanelPainter(const PictureFonts& fonts);

    juce::Image background() const;
    juce::Image inputBar() const;
    juce::Image outputBar() const;
    juce::Image selectorBackground() const;
    juce::Image micMixBackground() const;
    // Volume then panning on side A, panning then volume on side B.
    juce::Image micVolPanBackground(bool sideA) const;
    juce::Image cabinetCentreIcon() const;

private:
    void label(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height) const;
    void amplifierRow(juce::Graphics& g) const;
    void cabinetPanel(juce::Graphics& g) const;
    static void speakerCabinet(juce::Graphics& g, juce::Rectangle<float> area, float coneCentreX);
    static void bar(juce::Graphics& g);

    const PictureFonts& fonts_;
};
