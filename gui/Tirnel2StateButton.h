#pragma once

#include "Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// An on/off switch drawn from a two-frame strip (off above on). Clicking toggles it; the frame
// follows the toggle state, also when the owner sets it.
class Tirnel2StateButton : public juce::Button
{
public:
    explicit Tirnel2StateButton(const juce::String& name);

    // A null strip makes the button draw nothing; the frame size is kept.
    void setImage(juce::Image strip);

protected:
    void paintButton(juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    Filmstrip strip_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Tirnel2StateButton)
};
