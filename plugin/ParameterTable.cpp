/*
 * Holds the processor's 44 parameter rows and the conversions that read their normalised 0..1
 * values: to a default, to a choice entry, to display text and back, and to the value a module
 * receives. Rows are looked up by processor parameter index, so their order must match the Index
 * enum in the header. The router reads owner, localIndex, foldedAxis and flag from these same
 * rows.
 */
#include "ParameterTable.h"

#include "DspMath.h"

#include <algorithm>
#include <cmath>

namespace ParameterTable
{
namespace
{
using O = ParameterOwner;
using F = RefreshFlag;

// A row's position is the parameter index the host sees, so inserting a row shifts every later
// index and the named indices in the header. For choices, steps is the number of entries minus
// one: inputChannel (3) has four entries and ampChannel (1) has two.
const ParameterDefinition table[size] = {
    { "onBypass", 0, false, 1.0f, O::audioPath, -1, false, F::none },
    { "inputChannel", 3, true, 0.0f, O::audioPath, -1, false, F::none },
    { "inputVolume", 1, false, 0.5f, O::audioPath, -1, false, F::none },
    { "gateOn", 0, false, 0.0f, O::noiseGate, 0, false, F::none },
    { "gateThr", 1, false, 0.0f, O::noiseGate, 2, false, F::none },
    { "gateAtt", 1, false, 0.1f, O::noiseGate, 3, false, F::none },
    { "gateDec", 1, false, 0.1f, O::noiseGate, 4, false, F::none },
    { "oversampling", 3, true, 0.0f, O::amplifiers, 9, false, F::none },
    { "ampOn", 0, false, 1.0f, O::amplifiers, 0, false, F::none },
    { "ampType", 2, true, 0.0f, O::amplifierType, -1, false, F::none },
    { "ampChannel", 1, true, 0.0f, O::amplifiers, 1, false, F::none },
    { "ampLow", 1, false, 0.556f, O::amplifiers, 2, false, F::none },
    { "ampMid", 1, false, 0.18f, O::amplifiers, 3, false, F::none },
    { "ampHigh", 1, false, 0.576f, O::amplifiers, 4, false, F::none },
    { "ampVolume", 1, false, 0.676f, O::amplifiers, 5, false, F::none },
    { "ampBrightOn", 0, false, 1.0f, O::amplifiers, 6, false, F::none },
    { "ampBias", 1, false, 0.5f, O::amplifiers, 7, false, F::none },
    { "ampSag", 1, false, 0.0f, O::amplifiers, 8, false, F::none },
    { "stereoCabIrOn", 0, false, 0.0f, O::cabinet, 1, false, F::stereoCabChanged },
    { "cabOnA", 0, false, 1.0f, O::cabinet, 2, false, F::cabinetAChanged },
    { "cabTypeA", 4, true, 0.0f, O::cabinet, 3, false, F::cabinetAChanged },
    { "micTypeA", 6, true, 0.0f, O::cabinet, 4, false, F::micAChanged },
    { "micPhaseOnA", 0, false, 0.0f, O::cabinet, 5, false, F::none },
    { "micAngledOnA", 0, false, 0.0f, O::cabinet, 6, false, F::micAChanged },
    { "micAxisA", 1, false, 0.5f, O::cabinet, 7, true, F::none },
    { "micDistanceA", 1, false, 0.0f, O::cabinet, 8, false, F::none },
    { "micPanningA", 1, false, 0.11538f, O::cabinet, 9, false, F::none },
    { "micVolumeA", 1, false, 0.5f, O::cabinet, 10, false, F::none },
    { "cabOnB", 0, false, 1.0f, O::cabinet, 11, false, F::cabinetBChanged },
    { "cabTypeB", 4, true, 0.0f, O::cabinet, 12, false, F::cabinetBChanged },
    { "micTypeB", 6, true, 1.0f, O::cabinet, 13, false, F::micBChanged },
    { "micPhaseOnB", 0, false, 0.0f, O::cabinet, 14, false, F::none },
    { "micAngledOnB", 0, false, 0.0f, O::cabinet, 15, false, F::micBChanged },
    { "micAxisB", 1, false, 0.6381f, O::cabinet, 16, true, F::none },
    { "micDistanceB", 1, false, 0.0f, O::cabinet, 17, false, F::none },
    { "micPanningB", 1, false, 0.76923f, O::cabinet, 18, false, F::none },
    { "micVolumeB", 1, false, 0.5f, O::cabinet, 19, false, F::none },
    { "micMixAB", 1, false, 0.5f, O::cabinet, 20, false, F::none },
    { "autoIrResampleOn", 0, false, 0.0f, O::irLoader, 0, false, F::none },
    { "outputFilterOn", 0, false, 0.0f, O::outputFilter, 0, false, F::none },
    { "outputHighpass", 1, false, 0.0f, O::outputFilter, 1, false, F::none },
    { "outputLowpass", 1, false, 1.0f, O::outputFilter, 2, false, F::none },
    { "outputVolume", 1, false, 0.192f, O::audioPath, -1, false, F::none },
    { "limiterOn", 0, false, 0.0f, O::limiter, 0, false, F::none },
};
}

// No bounds check here; callers test isValidIndex first.
const ParameterDefinition& get(int index) { return table[index]; }

bool isValidIndex(int index) { return index >= 0 && index < size; }

float normalisedDefault(int index)
{
    if (!isValidIndex(index))
        return 0.0f;
    const ParameterDefinition& p = table[index];
    if (p.steps == 0)
        return p.rawDefault;
    // The small addend keeps steps times the default just under the entry. micTypeB, raw 1 of
    // steps 6, stores 1/6.000001, and choiceEntry rounds 6 times that back to 1.
    if (p.isChoice)
        return p.rawDefault / (static_cast<float>(p.steps) + 0.000001f);
    // Every knob row has steps 1, so this returns the raw default.
    return p.rawDefault / static_cast<float>(p.steps);
}

int choiceEntry(int index, float value)
{
    if (!isValidIndex(index))
        return 0;
    const int steps = table[index].steps;
    // Values past the range are held to the ends: inputChannel (steps 3) with 0.4 gives 1.2, which
    // rounds to 1, and with 1.2 gives 3.6, which rounds to 4 and is clamped to 3.
    return std::clamp(roundToNearestInt(static_cast<float>(steps) * value), 0, steps);
}

juce::String textForValue(int index, float value)
{
    if (!isValidIndex(index))
        return {};
    const ParameterDefinition& p = table[index];
    // Any positive value reads On, so a switch at 0.3 shows On.
    if (p.steps == 0)
        return value > 0.0f ? "On" : "Off";
    if (p.isChoice)
        return juce::String(choiceEntry(index, value));
    // Knobs have steps 1, so this is the value itself: 0.676 shows as 0.67600.
    return juce::String(static_cast<double>(static_cast<float>(p.steps) * value), 5);
}

float valueForText(int index, const juce::String& text)
{
    if (!isValidIndex(index))
        return 0.0f;
    const ParameterDefinition& p = table[index];
    const juce::String t = text.trim();
    // Off and any text that does not read as a number parse as 0 and give 0.
    if (p.steps == 0)
        return (t.equalsIgnoreCase("On") || t.getFloatValue() > 0.0f) ? 1.0f : 0.0f;
    // This inverts textForValue: for micTypeA (steps 6) the text 3 gives 0.5, which choiceEntry
    // reads as entry 3. Numbers beyond steps are clamped to 1.
    const float v = t.getFloatValue() / static_cast<float>(p.steps);
    // A non-finite quotient falls back to 0.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

float valueSentToModule(int index, float value)
{
    // Folds the axis knob around its centre: 0.5 sends 0, both 0 and 1 send 1, and 0.25 and 0.75
    // both send 0.5. The micAxisB default of 0.6381 sends 0.2762.
    if (isValidIndex(index) && table[index].foldedAxis)
        return std::fabs(2.0f * value - 1.0f);
    return value;
}
}
