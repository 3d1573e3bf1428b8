#pragma once

#include "TirnelKnob.h"

// An amplifier knob: the amplifier's controls read 0 to 10, so its text is the value times 10.
class TirnelKnob10 : public TirnelKnob
{
public:
    explicit TirnelKnob10(const juce::String& name);

    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelKnob10)
};
