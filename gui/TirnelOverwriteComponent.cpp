#include "TirnelOverwriteComponent.h"

#include "DurovexCorvantisAudioProcessor.h"
#include "PresetPaths.h"
#include "TirnelPresetMenu.h"

TirnelOverwriteComponent::TirnelOverwriteComponent(const juce::String& name,
                                                   DurovexCorvantisAudioProcessor* processor, TirnelPresetMenu* menu)
    : TirnelAlertComponent(name), processor_(processor), menu_(menu)
{
    setMessage({});
}

void TirnelOverwriteComponent::okClicked()
{
    // Only a file inside the preset folder is ever written: the path is the owner's, but a
    // preset saved anywhere else would be lost to the preset menu and could replace any file.
    if (menu_ != nullptr && processor_ != nullptr && juce::File::isAbsolutePath(presetPath_)
        && PresetPaths::isInside(processor_->getPresetFolder(), juce::File(presetPath_)))
    {
        menu_->savePresetFile(processor_, presetPath_);
        processor_->setCurrentPresetPath(menu_->getCurrentPath());
        processor_->updateHostDisplay();
    }
    hide();
}

void TirnelOverwriteComponent::cancelClicked() { hide(); }
