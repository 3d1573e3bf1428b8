#pragma once

#include "TirnelAlertComponent.h"
#include "TirnelFileBrowser.h"
#include "TirnelOverwriteComponent2.h"

#include <memory>

class DurovexCorvantisAudioProcessor;
class TirnelPresetMenu;

// The panel that saves the processor's preset under a new name. It saves only inside the
// processor's preset folder, leaves out white space around the name, appends ".dwrp" unless the
// name ends in it (in any letter case), refuses a name that cannot be saved (none at all, one with
// '/' or beginning with '.', a path the program could not store, a name longer than the file
// system takes) and a preset it could not write (write-protected, in a folder that cannot be
// written to) before it asks anything, asks before overwriting and writes through the preset menu,
// which then shows the new preset. A preset that is a link is saved through it. A save that fails
// or is refused is told, naming the preset, and the panel stays open: OK never ends without
// either.
class TirnelPresetBrowser : public TirnelFileBrowser
{
public:
    TirnelPresetBrowser(const juce::String& name, const juce::String& titleText,
                        const juce::File& initialLocation, const juce::String& filePattern,
                        DurovexCorvantisAudioProcessor* processor, TirnelPresetMenu* menu);
    ~TirnelPresetBrowser() override;

    // Opens at the preset folder, made first when it is missing (a first start), unless the
    // panel was left in one of its sub-folders.
    void show() override;
    void okClicked() override;
    void cancelClicked() override;
    // Opens the new-folder dialog only while the listed folder is inside the preset folder.
    void newFolderClicked() override;
    void timerCallback() override;

    // Saves to the chosen name, or shows the overwrite question when that preset exists.
    void savePreset();

    TirnelOverwriteComponent2& getOverwriteComponent() { return *overwriteComponent_; }

private:
    juce::File presetFolder() const;
    // The browser's file-name box, and the name typed in it.
    juce::TextEditor* nameBox() const;
    juce::String typedName() const;
    // Return on a name with '/': told, instead of making the folders it names. False (nothing
    // done) for any other name, and for a path to a folder that is there, which Return opens.
    bool refuseNameWithSeparator();
    void showSaveFailure(const juce::String& message);

    TirnelPresetMenu* menu_ = nullptr;
    DurovexCorvantisAudioProcessor* processor_ = nullptr;
    std::unique_ptr<TirnelOverwriteComponent2> overwriteComponent_;
    std::unique_ptr<TirnelAlertComponent> alert_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelPresetBrowser)
};
