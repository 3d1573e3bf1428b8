#pragma once

#include "Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary knob drawn from a filmstrip: the value picks one of the strip's equal frames, which is
// scaled to the component. Mouse handling, values and listeners are juce::Slider's own.
class TirnelKnob : public juce::Slider
{
public:
    explicit TirnelKnob(const juce::String& name);

    // A null strip makes the knob draw nothing; the frame sizes are kept.
    void setFilmstrip(juce::Image strip, int frames);

    void paint(juce::Graphics& g) override;

private:
    Filmstrip filmstrip_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelKnob)
};
