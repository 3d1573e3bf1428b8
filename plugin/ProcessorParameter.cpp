/*
 * Forwards each host call to the processor by index, and derives step count, discreteness and
 * switch status from the parameter's table entry.
 */
#include "ProcessorParameter.h"

#include "DurovexCorvantisAudioProcessor.h"
#include "ParameterTable.h"

ProcessorParameter::ProcessorParameter(DurovexCorvantisAudioProcessor& owner, int index)
    : processor_(owner), index_(index)
{
}

float ProcessorParameter::getValue() const { return processor_.getParameter(index_); }

void ProcessorParameter::setValue(float newValue) { processor_.setParameter(index_, newValue); }

float ProcessorParameter::getDefaultValue() const { return processor_.getParameterDefaultValue(index_); }

juce::String ProcessorParameter::getName(int maximumStringLength) const
{
    // Cuts the name to the host's limit; a limit beyond its length returns the whole name.
    return processor_.getParameterName(index_).substring(0, maximumStringLength);
}

int ProcessorParameter::getNumSteps() const
{
    const ParameterDefinition& p = ParameterTable::get(index_);
    // Zero steps marks a switch, reported as two steps, discrete and boolean.
    if (p.steps == 0)
        return 2;
    // A choice reports steps + 1 values: a definition with 3 steps gives the host 4.
    if (p.isChoice)
        return p.steps + 1;
    // Stepped parameters that are not choices are treated as continuous, with JUCE's default step
    // count.
    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool ProcessorParameter::isDiscrete() const
{
    const ParameterDefinition& p = ParameterTable::get(index_);
    return p.steps == 0 || p.isChoice;
}

bool ProcessorParameter::isBoolean() const { return ParameterTable::get(index_).steps == 0; }

juce::String ProcessorParameter::getText(float value, int maximumStringLength) const
{
    return ParameterTable::textForValue(index_, value).substring(0, maximumStringLength);
}

float ProcessorParameter::getValueForText(const juce::String& text) const
{
    return ParameterTable::valueForText(index_, text);
}
