#include "TirnelOverwriteComponent.h"

#include "DurovexCorvantisAudioProcessor.h"
#include "EditorOptionsMenu.h"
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
    using Outcome = PresetFileWriter::Outcome;
    saveFailed_ = false;
    // Only a file inside the preset folder is ever written: the path is the owner's, but a
    // preset saved anywhere else would be lost to the preset menu and could replace any file.
    if (menu_ == nullptr || processor_ == nullptr || !juce::File::isAbsolutePath(presetPath_)
        || !PresetPaths::isInside(processor_->getPresetFolder(), juce::File(presetPath_)))
    {
        hide();
        return;
    }
    const Outcome outcome = menu_->savePresetFile(processor_, presetPath_);
    if (outcome == Outcome::written)
    {
        processor_->setCurrentPresetPath(menu_->getCurrentPath());
        processor_->updateHostDisplay();
    }
    hide();
    saveFailed_ = outcome != Outcome::written;
    if (saveFailed_ && onSaveFailed)
        onSaveFailed(EditorOptionsMenu::saveFailedMessage(
            juce::File(presetPath_).getRelativePathFrom(processor_->getPresetFolder()), outcome));
}

void TirnelOverwriteComponent::cancelClicked() { hide(); }
