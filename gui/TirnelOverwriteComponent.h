#pragma once

#include "TirnelAlertComponent.h"

#include <functional>

class DurovexCorvantisAudioProcessor;
class TirnelPresetMenu;

// The question before a preset file is overwritten: OK saves the processor's state over
// presetPath_ through the preset menu, CANCEL saves nothing. A save that does not write the
// file keeps the preset in use and is told, once the question has closed, to onSaveFailed.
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
    // Shows the message that names the preset and says why it was not saved.
    std::function<void(const juce::String& message)> onSaveFailed;

protected:
    // Whether the last OK tried to save and did not write the file.
    bool saveFailed() const { return saveFailed_; }

private:
    bool saveFailed_ = false;
    DurovexCorvantisAudioProcessor* processor_ = nullptr;
    TirnelPresetMenu* menu_ = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelOverwriteComponent)
};
