/*
 * Adds a modified marker and the loading and saving of preset files to the folder-tree menu.
 * Choosing or selecting an item, or a successful save, clears the flag. setCurrentPath and
 * markModified append "*" to the shown text, and checkModified sets it by comparing the current
 * preset file with the processor's state. Loading parses the file and hands the document to the
 * processor. Saving checks the destination, writes the processor's preset-only XML through a
 * temporary file, and then makes the saved file current.
 */
#include "TirnelPresetMenu.h"

#include "DurovexCorvantisAudioProcessor.h"
#include "PresetPaths.h"
#include "SafeXmlReader.h"

TirnelPresetMenu::TirnelPresetMenu(const juce::String& menuName)
    : TirnelOptionMenuTree(menuName)
{
}

TirnelPresetMenu::~TirnelPresetMenu() = default;

void TirnelPresetMenu::setCurrentPath(const juce::String& relativePath)
{
    // A preset whose file is not in the tree cannot be what the processor holds.
    modified_ = !showCurrentPath(relativePath);
    if (modified_)
        setText(getText() + "*", juce::dontSendNotification);
}

void TirnelPresetMenu::selectItem(int itemId)
{
    // Item ids run from 1 to nextItemId_ - 1; any other id changes nothing.
    if (itemId < 1 || itemId > nextItemId_ - 1)
        return;
    TirnelOptionMenuTree::selectItem(itemId);
    modified_ = false;
}

void TirnelPresetMenu::choosePopupItem(int itemId)
{
    if (itemId <= 0 || itemId > nextItemId_ - 1)
        return;
    // Tells whether listeners run by the base call deleted this menu, after which no member may be
    // touched.
    juce::Component::BailOutChecker checker(this);
    // Read before the base call, so the comparison below uses the path the item named when it was
    // chosen.
    const juce::String chosen = relativePathOfItem(itemId);
    TirnelOptionMenuTree::choosePopupItem(itemId);
    // A listener that refused the file has put the menu back as it was, marker and all.
    if (!checker.shouldBailOut() && currentPath_ == chosen)
        modified_ = false;
}

void TirnelPresetMenu::markModified()
{
    // The flag keeps a second call from appending a second '*'.
    if (modified_)
        return;
    setText(getText() + "*", juce::dontSendNotification);
    modified_ = true;
}

void TirnelPresetMenu::checkModified(DurovexCorvantisAudioProcessor* processor)
{
    if (processor == nullptr)
        return;
    const juce::File file = resolve(currentPath_);
    if (!file.existsAsFile())
        return;
    if (processor->isPresetModified(SafeXmlReader::parseFile(file)))
        markModified();
}

int TirnelPresetMenu::loadPresetFile(DurovexCorvantisAudioProcessor* processor, const juce::String& path)
{
    const juce::File file = resolve(path);
    if (processor == nullptr || file.getFullPathName().isEmpty() || !file.existsAsFile())
        return 0;
    // The parsed document is moved on to the processor, so presetXml_ is empty again after the
    // call; a file that does not parse hands over null, which readStateXml reports as readFailed.
    presetXml_ = SafeXmlReader::parseFile(file);
    return processor->readStateXml(std::move(presetXml_), true);
}

PresetFileWriter::Outcome TirnelPresetMenu::savePresetFile(DurovexCorvantisAudioProcessor* processor,
                                                           const juce::String& path)
{
    using Outcome = PresetFileWriter::Outcome;
    const juce::File file = resolve(path);
    // Outside input names the file: nothing is written outside the preset folder.
    if (processor == nullptr)
        return Outcome::failed;
    // Checked before checkSave, so a path outside the root never reaches the writer.
    if (!PresetPaths::isInside(rootFolder_, file))
        return Outcome::outsidePresetFolder;
    // A preset that is a link keeps it: the file it leads to takes the save.
    juce::File destination;
    if (const Outcome refusal = PresetFileWriter::checkSave(rootFolder_, file, destination); refusal != Outcome::written)
        return refusal;
    const auto xml = processor->createStateXml(true);
    // A null state document counts as a failed save, and the file is not touched.
    const Outcome outcome = xml == nullptr ? Outcome::failed
                                           : PresetFileWriter::write(*xml, destination, temporaryFileFor(destination));
    if (outcome != Outcome::written)
        return outcome;
    forgetRefusedStep();
    // The path named by the caller is made current, not destination, so a preset saved through a
    // link still shows under the link's name.
    setCurrentPath(relativePathOf(file));
    return outcome;
}

juce::File TirnelPresetMenu::temporaryFileFor(const juce::File& target) const
{
    return PresetFileWriter::temporaryFileFor(target);
}

void TirnelPresetMenu::treeRead(const FolderTree& tree)
{
    for (const auto& leftover : tree.oldSaveLeftovers())
        leftover.deleteFile();
}

juce::String TirnelPresetMenu::emptyTreeNote() const
{
    return "The preset folder holds no presets: \"" + rootFolder_.getFullPathName() + "\"";
}
