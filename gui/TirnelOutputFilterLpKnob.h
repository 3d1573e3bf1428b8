#pragma once

#include "TirnelKnob.h"

// The output filter's low-pass knob: its text is the cut-off frequency in Hz that the filter uses
// for the same value (1 kHz to 20 kHz on the filter's exponential law).
class TirnelOutputFilterLpKnob : public TirnelKnob
{
public:
    explicit TirnelOutputFilterLpKnob(const juce::String& name);

    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelOutputFilterLpKnob)
};
