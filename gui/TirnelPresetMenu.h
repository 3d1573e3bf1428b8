#pragma once

#include "PresetFileWriter.h"
#include "TirnelOptionMenuTree.h"

#include <memory>

class DurovexCorvantisAudioProcessor;

// The preset menu: the tree of the preset folder, a modified marker ("*" behind the name) and
// the loading and saving of preset files through the processor. A null processor makes the
// processor operations do nothing.
class TirnelPresetMenu : public TirnelOptionMenuTree
{
public:
    explicit TirnelPresetMenu(const juce::String& menuName);
    ~TirnelPresetMenu() override;

    void setCurrentPath(const juce::String& relativePath) override;
    void selectItem(int itemId) override;
    void choosePopupItem(int itemId) override;

    // Appends the marker to the shown name, once.
    virtual void markModified();
    // Marks the menu modified when the current preset file differs from the processor's state;
    // a missing file changes nothing.
    virtual void checkModified(DurovexCorvantisAudioProcessor* processor);
    // Reads the preset file (relative to the root, or a full path) into the processor and
    // returns the processor's status, or 0 when nothing was handed to it.
    virtual int loadPresetFile(DurovexCorvantisAudioProcessor* processor, const juce::String& path);
    // Writes the processor's preset to the file (relative to the root, or a full path inside
    // it) and makes it current, forgetting a refused step even when it is the same file; a preset
    // that is a link stays one, and the file it leads to is written. A name the file system
    // cannot take, or a hidden one, is refused before anything is written. A save that does not
    // write the file leaves the menu as it was (current preset, name and marker) and returns
    // why; paths that lead out of the root write nothing (outsidePresetFolder), nor does a null
    // processor (failed).
    virtual PresetFileWriter::Outcome savePresetFile(DurovexCorvantisAudioProcessor* processor,
                                                     const juce::String& path);

    bool isModified() const { return modified_; }

protected:
    // Names the preset folder, which holds no presets.
    juce::String emptyTreeNote() const override;
    // Removes what saves cut short long ago left in the folders read: nothing will finish them.
    void treeRead(const FolderTree& tree) override;
    // The temporary file a save of target writes first.
    virtual juce::File temporaryFileFor(const juce::File& target) const;

private:
    bool modified_ = false;
    // A preset file just parsed, held only until the processor takes it.
    std::unique_ptr<juce::XmlElement> presetXml_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelPresetMenu)
};
