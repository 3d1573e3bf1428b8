/*
 * Shows the low-pass knob's 0 to 1 value as a frequency in Hz and reads typed Hz back, both
 * through FilterKnobText with one pair of bounds.
 */
#include "TirnelOutputFilterLpKnob.h"

#include "FilterKnobText.h"

namespace
{
constexpr double lowestHz = 1000.0;
constexpr double spanHz = 19000.0;
}

TirnelOutputFilterLpKnob::TirnelOutputFilterLpKnob(const juce::String& name)
    : TirnelKnob(name)
{
    setRange(0.0, 1.0, 0.001);
}

double TirnelOutputFilterLpKnob::getValueFromText(const juce::String& text)
{
    // The Slider's own parsing turns the typed text into a number, which is taken as Hz.
    return FilterKnobText::valueFromHz(juce::Slider::getValueFromText(text), lowestHz, spanHz);
}

juce::String TirnelOutputFilterLpKnob::getTextFromValue(double value)
{
    return FilterKnobText::hzText(value, lowestHz, spanHz);
}
