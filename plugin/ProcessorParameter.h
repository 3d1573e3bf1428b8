#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class DurovexCorvantisAudioProcessor;

// The host's view of one processor parameter. Every call goes to the processor's own tables
// and operations, so that the host, the editor and programs share one path.
class ProcessorParameter : public juce::AudioProcessorParameter
{
public:
    ProcessorParameter(DurovexCorvantisAudioProcessor& owner, int index);

    float getValue() const override;
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText(float value, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;

private:
    DurovexCorvantisAudioProcessor& processor_;
    const int index_;
};
