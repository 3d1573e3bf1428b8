#pragma once

#include <juce_core/juce_core.h>

// The output filter knobs' text: the cut-off frequency in Hz on the filter's exponential law,
// from lowestHz at 0 to lowestHz + spanHz at 1.
namespace FilterKnobText
{
// The knob value whose frequency is hz.
double valueFromHz(double hz, double lowestHz, double spanHz);
// The frequency the filter runs at for the value, in its own single precision, as "123.45 Hz".
juce::String hzText(double value, double lowestHz, double spanHz);
}
