#include "TirnelKnob10.h"

TirnelKnob10::TirnelKnob10(const juce::String& name)
    : TirnelKnob(name)
{
    setRange(0.0, 1.0, 0.001);
}

double TirnelKnob10::getValueFromText(const juce::String& text)
{
    return juce::Slider::getValueFromText(text) * 0.1;
}

juce::String TirnelKnob10::getTextFromValue(double value)
{
    // No fixed decimals: six significant digits, so 0.5 reads "5" and 0.123 reads "1.23".
    return juce::String(value * 10.0, 0);
}
