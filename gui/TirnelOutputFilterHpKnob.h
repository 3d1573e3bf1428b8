#pragma once

#include "TirnelKnob.h"

// The output filter's high-pass knob: its text is the cut-off frequency in Hz that the filter uses
// for the same value (5 Hz to 1 kHz on the filter's exponential law).
class TirnelOutputFilterHpKnob : public TirnelKnob
{
public:
    explicit TirnelOutputFilterHpKnob(const juce::String& name);

    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelOutputFilterHpKnob)
};
