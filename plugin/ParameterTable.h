#pragma once

#include "ParameterDefinition.h"

#include <juce_core/juce_core.h>

// The 44 numeric parameters of the processor and the rules that read their normalised values.
namespace ParameterTable
{
constexpr int size = 44;

// Indices the audio path and the processor use by name.
enum Index
{
    onBypass = 0,
    inputChannel = 1,
    inputVolume = 2,
    ampType = 9,
    stereoCabIrOn = 18,
    cabOnA = 19,
    cabOnB = 28,
    micAxisA = 24,
    micAxisB = 33,
    autoIrResampleOn = 38,
    outputVolume = 42,
    limiterOn = 43
};

// The row of index; index must lie in 0..size - 1.
const ParameterDefinition& get(int index);
bool isValidIndex(int index);

// Switch: the raw default; knob: raw / steps; choice: raw / (steps + 0.000001), so that the
// normalised default still rounds to its entry.
float normalisedDefault(int index);
// Entry selected by a choice value, always inside 0..steps.
int choiceEntry(int index, float value);
// "On"/"Off", the entry number, or steps x value with five decimals.
juce::String textForValue(int index, float value);
// The value that textForValue would show as text; 0 for text it cannot read.
float valueForText(int index, const juce::String& text);
// The value a module receives for value.
float valueSentToModule(int index, float value);
}
