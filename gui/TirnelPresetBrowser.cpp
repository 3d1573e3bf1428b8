#include "TirnelPresetBrowser.h"

#include "DialogPictures.h"
#include "DurovexCorvantisAudioProcessor.h"
#include "EditorOptionsMenu.h"
#include "PresetFileWriter.h"
#include "PresetPaths.h"
#include "TirnelPresetMenu.h"

namespace
{
bool isSameOrBelow(const juce::File& file, const juce::File& folder)
{
    return file == folder || PresetPaths::isInside(folder, file);
}

// The folder itself or anything below it, both as written and as the file system reaches them
// (the paths shown and stored are relative to the folder as written). Not a text search: a
// sibling whose name extends the folder's ("DurovexCorvantis2", "DurovexCorvantis Backup"), a
// copy of the folder's path nested somewhere else, and a link inside that leads outside are all
// outside; a preset folder that is itself reached through a link still holds its files.
bool isWithin(const juce::File& file, const juce::File& folder)
{
    if (!isSameOrBelow(file, folder))
        return false;
    const auto realFile = PresetPaths::realPathOf(file);
    const auto realFolder = PresetPaths::realPathOf(folder);
    return realFile && realFolder && isSameOrBelow(*realFile, *realFolder);
}

// Where the panel saves a preset of this name: in a folder within the preset folder. The name
// itself may be a link to a preset anywhere, which the save then writes; not one that leads
// nowhere.
bool isSaveLocation(const juce::File& file, const juce::File& folder)
{
    return isSameOrBelow(file, folder) && file != folder && isWithin(file.getParentDirectory(), folder)
           && (!file.isSymbolicLink() || file.existsAsFile());
}

// The name as the user sees it in a message: as typed, with the extension a save appends.
juce::String shownName(const juce::String& typed)
{
    return PresetPaths::matchesPattern(typed, PresetPaths::presetPattern) ? typed : typed + ".dwrp";
}

// The name as it is saved: white space around it, and before the extension when it was typed, is
// left out, since no list would show it and "Clean " would read as "Clean". Empty when nothing else
// is left.
juce::String trimmedName(const juce::String& typed)
{
    const juce::String name = typed.trim();
    if (!PresetPaths::matchesPattern(name, PresetPaths::presetPattern))
        return name;
    const int dot = name.lastIndexOfChar('.');
    const juce::String stem = name.substring(0, dot).trimEnd();
    return stem.isEmpty() ? juce::String() : stem + name.substring(dot);
}

// The preset file a chosen name saves to. The extension is recognised in any letter case, as
// the menus list it, and is appended otherwise; a preset already there under the same name with
// the extension in another letter case is that file, so that saving over it asks first instead
// of adding a second preset of the same name.
juce::File presetFileFor(const juce::File& chosen)
{
    const bool hasExtension = PresetPaths::matchesPattern(chosen.getFileName(), PresetPaths::presetPattern);
    const juce::File named = hasExtension ? chosen : juce::File(chosen.getFullPathName() + ".dwrp");
    if (named.exists())
        return named;
    const juce::String stem = named.getFileNameWithoutExtension();
    for (const auto& sibling : named.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*"))
        if (sibling.getFileNameWithoutExtension() == stem
            && PresetPaths::matchesPattern(sibling.getFileName(), PresetPaths::presetPattern))
            return sibling;
    return named;
}
}

TirnelPresetBrowser::TirnelPresetBrowser(const juce::String& name, const juce::String& titleText,
                                         const juce::File& initialLocation, const juce::String& filePattern,
                                         DurovexCorvantisAudioProcessor* processor, TirnelPresetMenu* menu)
    : TirnelFileBrowser(name, titleText, initialLocation, filePattern, saveMode, 1, 5),
      menu_(menu),
      processor_(processor)
{
    overwriteComponent_ = std::make_unique<TirnelOverwriteComponent2>("overwriteComponent_", processor, menu);
    addChildComponent(*overwriteComponent_);
    overwriteComponent_->setParentModal(true);
    overwriteComponent_->onSaveFailed = [this](const juce::String& message) { showSaveFailure(message); };
    // Return in the name box would take a name with '/' as a path, make the folders it names and
    // save the rest of the name there.
    if (juce::TextEditor* box = nameBox(); box != nullptr)
        box->onReturnKey = [this, standard = box->onReturnKey] {
            if (!refuseNameWithSeparator() && standard)
                standard();
        };
    alert_ = std::make_unique<TirnelAlertComponent>("alert_");
    alert_->setBounds(62, 130, DialogPictures::dialogWidth, DialogPictures::dialogHeight);
    addChildComponent(*alert_);
}

TirnelPresetBrowser::~TirnelPresetBrowser() { stopTimer(); }

juce::File TirnelPresetBrowser::presetFolder() const
{
    return processor_ != nullptr ? processor_->getPresetFolder() : PresetPaths::presetFolder();
}

void TirnelPresetBrowser::show()
{
    if (browserComponent_ == nullptr)
        return;
    const juce::File folder = presetFolder();
    if (!folder.isDirectory())
        folder.createDirectory();
    // Built before the folder existed, the browser lists its parent; and a panel left outside
    // would open where nothing can be saved.
    const juce::File listed = browserComponent_->getRoot();
    if (!listed.isDirectory() || !isWithin(listed, folder))
        browserComponent_->setRoot(folder);
    TirnelFileBrowser::show();
}

void TirnelPresetBrowser::okClicked()
{
    if (mode_ != saveMode)
        return;
    savePreset();
    if (processor_ != nullptr)
        processor_->updateHostDisplay();
}

void TirnelPresetBrowser::cancelClicked() { hide(); }

// The button follows the listed folder only at the timer's ticks; the folder may have changed
// since.
void TirnelPresetBrowser::newFolderClicked()
{
    if (browserComponent_ != nullptr && isWithin(browserComponent_->getRoot(), presetFolder()))
        TirnelFileBrowser::newFolderClicked();
    else
        timerCallback();
}

void TirnelPresetBrowser::timerCallback()
{
    if (browserComponent_ == nullptr)
        return;
    fileList_->rescanIfChanged();
    const juce::File folder = presetFolder();
    // New folders go into the listed folder, so it must be inside as well as the chosen name.
    const bool listedInside = isWithin(browserComponent_->getRoot(), folder);
    const bool inside = listedInside && isSaveLocation(browserComponent_->getSelectedFile(0), folder);
    setButtonActive(okButton_.get(), inside && browserComponent_->currentFileIsValid());
    setButtonActive(newFolderButton_.get(), listedInside);
}

juce::TextEditor* TirnelPresetBrowser::nameBox() const
{
    if (browserComponent_ != nullptr)
        for (auto* child : browserComponent_->getChildren())
            if (auto* box = dynamic_cast<juce::TextEditor*>(child))
                return box;
    return nullptr;
}

juce::String TirnelPresetBrowser::typedName() const
{
    const juce::TextEditor* box = nameBox();
    return box != nullptr ? box->getText() : juce::String();
}

bool TirnelPresetBrowser::refuseNameWithSeparator()
{
    const juce::String typed = typedName();
    // A path to a folder that is there only opens it.
    if (!typed.containsChar('/') || browserComponent_->getRoot().getChildFile(typed).isDirectory())
        return false;
    showSaveFailure(EditorOptionsMenu::saveFailedMessage(shownName(typed), PresetFileWriter::Outcome::separatorInName));
    return true;
}

void TirnelPresetBrowser::savePreset()
{
    using Outcome = PresetFileWriter::Outcome;
    if (menu_ == nullptr || processor_ == nullptr || browserComponent_ == nullptr)
        return;
    const juce::File folder = presetFolder();
    const juce::String typed = trimmedName(typedName());
    if (typed.isEmpty())
        return showSaveFailure(EditorOptionsMenu::noPresetNameMessage());
    const juce::File chosenFile = browserComponent_->getRoot().getChildFile(typed);
    // A name is one name: '/' would make folders, and a leading '.' hide the preset ("." and ".."
    // name folders).
    if (typed.containsChar('/'))
        return showSaveFailure(EditorOptionsMenu::saveFailedMessage(shownName(typed), Outcome::separatorInName));
    if (typed.startsWithChar('.'))
        return showSaveFailure(EditorOptionsMenu::saveFailedMessage(shownName(typed), Outcome::hiddenName));
    if (chosenFile == browserComponent_->getRoot())
        return showSaveFailure(EditorOptionsMenu::noPresetNameMessage());

    // A preset of that name there already, in any letter case of the extension, is saved over.
    const juce::File target = presetFileFor(chosenFile);
    if (!isWithin(browserComponent_->getRoot(), folder) || !isSameOrBelow(target, folder))
        return showSaveFailure(EditorOptionsMenu::saveFailedMessage(shownName(typed), Outcome::outsidePresetFolder));
    const juce::String chosen = target.getFullPathName();
    const juce::String relative = chosen.getLastCharacters(chosen.length() - folder.getFullPathName().length() - 1);
    // A name that cannot be saved (a path the program could not store, or a name longer than
    // the file system takes), or a file that cannot be written (a write-protected preset, a link
    // that leads nowhere, a folder that cannot be written to), is refused before anything is asked
    // or written.
    juce::File destination;
    if (const Outcome refusal = PresetFileWriter::checkSave(folder, target, destination); refusal != Outcome::written)
        return showSaveFailure(EditorOptionsMenu::saveFailedMessage(relative, refusal));

    if (target.existsAsFile())
    {
        overwriteComponent_->setBounds(62, 130, DialogPictures::dialogWidth, DialogPictures::dialogHeight);
        overwriteComponent_->presetPath_ = chosen;
        overwriteComponent_->setMessage(EditorOptionsMenu::overwriteQuestion(relative));
        overwriteComponent_->show(2, 1);
        return;
    }

    // A save that failed keeps the panel open with the name as typed, to be corrected.
    if (const auto outcome = menu_->savePresetFile(processor_, chosen); outcome != Outcome::written)
        return showSaveFailure(EditorOptionsMenu::saveFailedMessage(relative, outcome));
    processor_->setCurrentPresetPath(menu_->getCurrentPath());
    // The listing is read again at the next show.
    hide();
}

void TirnelPresetBrowser::showSaveFailure(const juce::String& message)
{
    alert_->setMessage(message);
    alert_->show(1, 1);
}
