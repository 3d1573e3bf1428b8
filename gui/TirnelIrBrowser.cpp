#include "TirnelIrBrowser.h"

#include "DialogPictures.h"
#include "DurovexCorvantisAudioProcessor.h"
#include "EditorOptionsMenu.h"
#include "PresetPaths.h"
#include "StoredPath.h"
#include "TirnelIrMenu.h"

namespace
{
const char* const tooLongMessage = "The Impulse Response file path is too long, it won't be loaded.";
}

TirnelIrBrowser::TirnelIrBrowser(const juce::String& name, const juce::String& titleText,
                                 const juce::File& initialLocation, const juce::String& filePattern,
                                 DurovexCorvantisAudioProcessor* processor, TirnelIrMenu* menu)
    : TirnelFileBrowser(name, titleText, initialLocation, filePattern, openMode, 2, 6),
      menu_(menu),
      processor_(processor)
{
    alert_ = std::make_unique<TirnelAlertComponent>("alert_");
    alert_->setBounds(62, 130, DialogPictures::dialogWidth, DialogPictures::dialogHeight);
    alert_->setMessage(EditorOptionsMenu::unrecognisedWavMessage);
    addChildComponent(*alert_);
}

TirnelIrBrowser::~TirnelIrBrowser() { stopTimer(); }

void TirnelIrBrowser::show()
{
    if (menu_ == nullptr || processor_ == nullptr || browserComponent_ == nullptr)
        return;
    const juce::String irPath = processor_->getIrPath();
    // Only an absolute path names a file here; a stored path from another system does not.
    const juce::File current = juce::File::isAbsolutePath(irPath) ? juce::File(irPath) : juce::File();
    const juce::File folder = current.existsAsFile() ? current.getParentDirectory()
                                                     : juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // Set again, the folder it lists already would be read twice.
    if (browserComponent_->getRoot() != folder)
        browserComponent_->setRoot(folder);
    TirnelFileBrowser::show();
}

void TirnelIrBrowser::okClicked()
{
    if (mode_ == openMode)
        loadSelectedFile();
}

void TirnelIrBrowser::cancelClicked() { hide(); }

// The rule the loader and the state readers apply, so that a path accepted here is heard.
bool TirnelIrBrowser::isPathTooLong(const juce::String& path)
{
    return PresetPaths::irPathFault(path) == PresetPaths::IrPathFault::tooLong;
}

// The loader's own check, so that a file accepted here is one it will play.
bool TirnelIrBrowser::checkWavFile(const juce::String& path)
{
    return processor_ != nullptr && processor_->getIrLoader().acceptsFile(path);
}

void TirnelIrBrowser::loadSelectedFile()
{
    if (menu_ == nullptr || processor_ == nullptr || browserComponent_ == nullptr)
        return;
    const juce::File file = browserComponent_->getSelectedFile(0);
    const juce::String path = file.getFullPathName();

    if (isPathTooLong(path))
    {
        alert_->setMessage(EditorOptionsMenu::irRefusalMessage(path, tooLongMessage));
        alert_->show(1, 1);
        return;
    }
    if (!StoredPath::isKeepable(path))
    {
        alert_->setMessage(EditorOptionsMenu::unstorablePathMessage(path));
        alert_->show(1, 1);
        return;
    }
    // A name merely ending in "wav" without the dot is not kept by the program's state, so it
    // is refused like any other extension.
    if (path.isEmpty() || !file.existsAsFile()
        || !PresetPaths::matchesPattern(file.getFileName(), PresetPaths::irPattern))
        return;
    if (!checkWavFile(path))
    {
        alert_->setMessage(EditorOptionsMenu::irRefusalMessage(path, EditorOptionsMenu::unrecognisedWavMessage));
        alert_->show(1, 1);
        return;
    }

    processor_->setIrPath(path);
    menu_->setIrFile(path);
    if (pathSetFlag_ != nullptr)
    {
        *pathSetFlag_ = true;
        pathSetFlag_ = nullptr;
    }
    processor_->raiseRefreshFlag(RefreshFlag::refreshAllControls);
    processor_->raiseRefreshFlag(RefreshFlag::irPathChanged);
    // The host keeps the path with the state: it learns the state changed.
    processor_->updateHostDisplay();
    hide();
}
