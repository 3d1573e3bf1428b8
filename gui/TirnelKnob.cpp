/*
 * Draws the knob by turning the slider's value into a proportion of its range and letting the
 * filmstrip pick and scale that frame.
 */
#include "TirnelKnob.h"


TirnelKnob::TirnelKnob(const juce::String& name)
    : juce::Slider(name)
{
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setRange(0.0, 1.0, 0.0);
}

void TirnelKnob::setFilmstrip(juce::Image strip, int frames)
{
    filmstrip_.set(std::move(strip), frames);
    repaint();
}

void TirnelKnob::paint(juce::Graphics& g)
{
    if (filmstrip_.isEmpty())
        return;

    // For a range 0..10 and value 2.5, p is 0.25.
    const double p = (getValue() - getMinimum()) / (getMaximum() - getMinimum());
    filmstrip_.draw(g, filmstrip_.frameFor(p), 0, 0, getWidth(), getHeight());
}
