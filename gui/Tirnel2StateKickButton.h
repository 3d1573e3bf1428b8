#pragma once

#include "Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A momentary push button drawn from a two-frame strip (released above pressed). Without a
// picture it is an invisible clickable area.
class Tirnel2StateKickButton : public juce::Button
{
public:
    explicit Tirnel2StateKickButton(const juce::String& name);

    // A null strip makes the button draw nothing; the frame size is kept.
    void setImage(juce::Image strip);

protected:
    void paintButton(juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    Filmstrip strip_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Tirnel2StateKickButton)
};
