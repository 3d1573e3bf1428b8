#include "TirnelPresetBrowser.h"

#include "DialogPictures.h"
#include "DurovexCorvantisAudioProcessor.h"
#include "EditorOptionsMenu.h"
#include "PresetFileWriter.h"
#include "PresetPaths.h"
#include "TirnelPresetMenu.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace
{
// Where the file system takes a path: every link on the way followed. A tail that does not
// exist yet (a name about to be saved, a folder about to be made) is kept as written below the
// deepest part that exists. Nothing when that part cannot be resolved (a link that leads
// nowhere, no permission).
std::optional<juce::File> realPathOf(const juce::File& file)
{
    juce::File existing = file;
    juce::StringArray tail;
    // A dangling link does not exist but is not to be written through either: it stops here.
    while (!existing.exists() && !existing.isSymbolicLink())
    {
        const juce::File parent = existing.getParentDirectory();
        if (parent == existing)
            return std::nullopt;
        tail.insert(0, existing.getFileName());
        existing = parent;
    }
    char* resolved = realpath(existing.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    // Sized by its bytes: a name that is not UTF-8 must not be sized by decoding it.
    juce::File result { juce::String(juce::CharPointer_UTF8(resolved),
                                     juce::CharPointer_UTF8(resolved + std::strlen(resolved))) };
    std::free(resolved);
    for (const auto& part : tail)
        result = result.getChildFile(part);
    return result;
}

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
    const auto realFile = realPathOf(file);
    const auto realFolder = realPathOf(folder);
    return realFile && realFolder && isSameOrBelow(*realFile, *realFolder);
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
    // What a save cut short left behind is not a preset to pick.
    if (fileList_ != nullptr)
        fileList_->leaveOutFiles(PresetFileWriter::isLeftoverTemporary);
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
    const juce::File folder = presetFolder();
    // New folders go into the listed folder, so it must be inside as well as the chosen name.
    const bool inside = isWithin(browserComponent_->getSelectedFile(0), folder)
                        && isWithin(browserComponent_->getRoot(), folder);
    setButtonActive(okButton_.get(), inside && browserComponent_->currentFileIsValid());
    setButtonActive(newFolderButton_.get(), inside);
}

void TirnelPresetBrowser::savePreset()
{
    if (menu_ == nullptr || processor_ == nullptr || browserComponent_ == nullptr)
        return;
    const juce::File folder = presetFolder();
    const juce::File chosenFile = browserComponent_->getSelectedFile(0);
    if (!isWithin(chosenFile, folder))
        return;
    if (chosenFile.getFullPathName().isEmpty() || chosenFile == browserComponent_->getRoot())
        return;

    // The name with its extension must still name a file inside the folder: ".." typed in a
    // sub-folder chooses the preset folder itself, whose ".dwrp" sibling lies outside; and a
    // link of that name may lead outside.
    const juce::File target = presetFileFor(chosenFile);
    const juce::String chosen = target.getFullPathName();
    if (!isWithin(target, folder))
        return;

    const juce::String relative = chosen.getLastCharacters(chosen.length() - folder.getFullPathName().length() - 1);
    // A name that cannot be saved (a path the program could not store, or a name longer than
    // the file system takes) is refused before anything is asked or written.
    if (const auto refusal = PresetFileWriter::checkName(folder, target); refusal != PresetFileWriter::Outcome::written)
    {
        showSaveFailure(EditorOptionsMenu::saveFailedMessage(relative, refusal));
        return;
    }

    if (target.existsAsFile())
    {
        overwriteComponent_->setBounds(62, 130, DialogPictures::dialogWidth, DialogPictures::dialogHeight);
        overwriteComponent_->presetPath_ = chosen;
        overwriteComponent_->setMessage(EditorOptionsMenu::overwriteQuestion(relative));
        overwriteComponent_->show(2, 1);
        return;
    }

    // A save that failed keeps the panel open with the name as typed, to be corrected.
    if (const auto outcome = menu_->savePresetFile(processor_, chosen); outcome != PresetFileWriter::Outcome::written)
    {
        showSaveFailure(EditorOptionsMenu::saveFailedMessage(relative, outcome));
        return;
    }
    processor_->setCurrentPresetPath(menu_->getCurrentPath());
    browserComponent_->refresh();
    hide();
}

void TirnelPresetBrowser::showSaveFailure(const juce::String& message)
{
    alert_->setMessage(message);
    alert_->show(1, 1);
}
