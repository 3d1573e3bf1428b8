#pragma once

#include "Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A display-only filmstrip (meters, indicators): the owner feeds it values, and it repaints only
// when the value moves to another frame, so frequent meter updates within a frame cost nothing.
class TirnelImage : public juce::Component
{
public:
    explicit TirnelImage(const juce::String& name);

    // Keeps the frame shown; a null strip makes the component draw nothing.
    void setImage(juce::Image strip, int frames);
    void setFrameFromValue(float value);

    void paint(juce::Graphics& g) override;

private:
    Filmstrip strip_;
    int currentFrame_ = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelImage)
};
