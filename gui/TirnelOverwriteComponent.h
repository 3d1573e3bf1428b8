#pragma once

#include "TirnelAlertComponent.h"

class DurovexCorvantisAudioProcessor;
class TirnelPresetMenu;

// The question before a preset file is overwritten: OK saves the processor's state over
// presetPath_ through the preset menu, CANCEL saves nothing.
class TirnelOverwriteComponent : public TirnelAlertComponent
{
public:
    // Either pointer may be null; OK then saves nothing and only closes the question.
    TirnelOverwriteComponent(const juce::String& name, DurovexCorvantisAudioProcessor* processor,
                             TirnelPresetMenu* menu);

    void okClicked() override;
    void cancelClicked() override;

    // Full path of the preset file to overwrite; the owner writes it before it shows the question.
    juce::String presetPath_;

private:
    DurovexCorvantisAudioProcessor* processor_ = nullptr;
    TirnelPresetMenu* menu_ = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelOverwriteComponent)
};
