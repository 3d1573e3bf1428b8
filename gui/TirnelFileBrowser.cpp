/*
 * Wraps a JUCE FileBrowserComponent in a picture frame, with the browser's own list replaced by a
 * FolderFirstFileList. The mode picks the browser flags, and an unknown mode leaves
 * browserComponent_ null, which makes show and timerCallback do nothing. show and hide hand the
 * modal state over like the message box. While the panel is shown, a 200 ms timer rescans folders
 * changed elsewhere and enables OK only when the current choice can be used. Every button reports
 * to buttonClicked; okClicked and cancelClicked only hide, leaving subclasses to act on OK.
 */
#include "TirnelFileBrowser.h"

#include "DialogPictures.h"
#include "DspMath.h"
#include "ModalState.h"

namespace
{
// Zero stands for an unknown mode, and the constructor then builds nothing.
int flagsForMode(int mode)
{
    switch (mode)
    {
        case TirnelFileBrowser::openMode:
            return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        case TirnelFileBrowser::saveMode:
            // In save mode the browser is asked to warn before a file is overwritten.
            return juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                   | juce::FileBrowserComponent::warnAboutOverwriting;
        default:
            return 0;
    }
}
}

// A pattern holding only spaces counts as blank and becomes "*".
TirnelFileBrowser::TirnelFileBrowser(const juce::String& name, const juce::String& titleText,
                                     const juce::File& initialLocation, const juce::String& filePattern, int mode,
                                     int titleImageType, int okImageType)
    : juce::Component(name),
      wildcard_(filePattern.trim().isEmpty() ? juce::String("*") : filePattern),
      initialLocation_(initialLocation),
      mode_(mode),
      titleImageType_(titleImageType),
      okImageType_(okImageType)
{
    setTitle(titleText);
    if (const int browserFlags = flagsForMode(mode); browserFlags != 0)
        build(browserFlags);
}

TirnelFileBrowser::~TirnelFileBrowser()
{
    // The timer is stopped first so that no tick reaches parts being destroyed. The dialog and the
    // list both refer to the browser, so they go before it. The listener is removed before the
    // browser is reset. The buttons are null in a panel that was never built.
    stopTimer();
    newFolderComponent_.reset();
    fileList_.reset();
    if (browserComponent_ != nullptr)
        browserComponent_->removeListener(this);
    browserComponent_.reset();
    for (auto* button : { okButton_.get(), cancelButton_.get(), newFolderButton_.get() })
        if (button != nullptr)
            button->removeListener(this);
}

void TirnelFileBrowser::build(int browserFlags)
{
    const bool filesSelectable = (browserFlags & juce::FileBrowserComponent::canSelectFiles) != 0;
    const bool foldersSelectable = (browserFlags & juce::FileBrowserComponent::canSelectDirectories) != 0;
    // The file pattern applies only when files can be selected, and the folder pattern "*" only
    // when folders can; both modes here set canSelectFiles alone.
    fileFilter_ = std::make_unique<juce::WildcardFileFilter>(filesSelectable ? wildcard_ : juce::String(),
                                                             foldersSelectable ? juce::String("*") : juce::String(),
                                                             juce::String());

    backgroundImage_ = DialogPictures::load(Picture::browserBackground);
    DialogPictures::setSizeFrom(*this, backgroundImage_, DialogPictures::browserWidth, DialogPictures::browserHeight);
    // Title type 2 picks one picture and every other type the other.
    titleImage_ = DialogPictures::load(titleImageType_ == 2 ? Picture::browserTitleLoadIr : Picture::browserTitleSave);

    browserComponent_ = std::make_unique<juce::FileBrowserComponent>(browserFlags, initialLocation_, fileFilter_.get(), nullptr);
    // The browser fills y 50 to 425 between the title and the button row at y 435.
    browserComponent_->setBounds(0, 50, 610, 375);
    addAndMakeVisible(*browserComponent_);
    browserComponent_->addListener(this);
    browserComponent_->setColour(juce::Label::textColourId, juce::Colours::black);
    fileList_ = std::make_unique<FolderFirstFileList>(*browserComponent_);

    okButton_ = std::make_unique<Tirnel2StateKickButton>("OK");
    okButton_->setImage(DialogPictures::load(DialogPictures::buttonStrip(okImageType_)));
    okButton_->setBounds(375, 435, 108, 30);
    addAndMakeVisible(*okButton_);
    okButton_->addListener(this);

    cancelButton_ = std::make_unique<Tirnel2StateKickButton>("CANCEL");
    cancelButton_->setImage(DialogPictures::load(DialogPictures::buttonStrip(cancelImageType_)));
    cancelButton_->setBounds(494, 435, 108, 30);
    addAndMakeVisible(*cancelButton_);
    cancelButton_->addListener(this);

    // Only save mode gets New Folder. Its dialog starts as a hidden child, marked parent-modal so
    // that it suspends this panel while it is shown.
    if ((browserFlags & juce::FileBrowserComponent::saveMode) != 0)
    {
        newFolderButton_ = std::make_unique<Tirnel2StateKickButton>("New Folder");
        newFolderButton_->setImage(DialogPictures::load(DialogPictures::buttonStrip(newFolderImageType_)));
        newFolderButton_->setBounds(30, 435, 108, 30);
        addAndMakeVisible(*newFolderButton_);
        newFolderButton_->addListener(this);

        newFolderComponent_ = std::make_unique<TirnelNewFolderComponent>(
            "newFolderComponent_", browserComponent_.get(), "Please enter the name of the new folder:");
        addChildComponent(*newFolderComponent_);
        newFolderComponent_->setParentModal(true);
    }
}

void TirnelFileBrowser::show()
{
    // A panel that was never built is never shown.
    if (browserComponent_ == nullptr)
        return;
    if (parentModal_)
        ModalState::suspendParent(*this);
    ModalState::enter(*this);
    // The name typed at the last show is cleared.
    browserComponent_->setFileName({});
    if (newFolderComponent_ != nullptr)
        newFolderComponent_->setBounds(62, 130, DialogPictures::dialogWidth, DialogPictures::dialogHeight);
    setVisible(true);
    // Read now that it is shown: a hidden panel reads nothing.
    rescan();
    // The timer is run once at once so OK is right before the first tick, 200 ms later.
    timerCallback();
    startTimer(200);
}

void TirnelFileBrowser::hide()
{
    ModalState::exit(*this);
    if (parentModal_)
        ModalState::restoreParent(*this);
    setVisible(false);
    // After hiding, the timer stops, so nothing is rescanned or enabled while the panel is hidden.
    stopTimer();
    ModalState::returnFocus(*this);
}

void TirnelFileBrowser::rescan()
{
    if (fileList_ != nullptr)
        fileList_->rescan();
}

void TirnelFileBrowser::okClicked() { hide(); }

void TirnelFileBrowser::cancelClicked() { hide(); }

void TirnelFileBrowser::newFolderClicked()
{
    // The dialog opens only while the listed folder exists.
    if (newFolderComponent_ != nullptr && browserComponent_->getRoot().isDirectory())
        newFolderComponent_->show();
}

void TirnelFileBrowser::setParentModal(bool parentModal) { parentModal_ = parentModal; }

void TirnelFileBrowser::paint(juce::Graphics& g)
{
    g.drawImageAt(backgroundImage_, 0, 0);
    const int x = roundToNearestInt(static_cast<float>(getWidth()) * 0.5f) - titleImage_.getWidth() / 2;
    g.drawImageAt(titleImage_, x, 12);
}

void TirnelFileBrowser::buttonClicked(juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == okButton_.get())
        okClicked();
    else if (button == cancelButton_.get())
        cancelClicked();
    else if (button == newFolderButton_.get())
        newFolderClicked();
}

// Selection changes are read by the timer, not here.
void TirnelFileBrowser::selectionChanged() {}

void TirnelFileBrowser::fileClicked(const juce::File&, const juce::MouseEvent&) {}

// Through the message queue: the click acts only if OK is enabled when it arrives. The first
// click of the pair has just selected the file, and the timer would enable OK only at its next
// tick, after the posted click: the buttons follow the selection now.
void TirnelFileBrowser::fileDoubleClicked(const juce::File&)
{
    if (okButton_ == nullptr)
        return;
    timerCallback();
    okButton_->triggerClick();
}

void TirnelFileBrowser::browserRootChanged(const juce::File&) {}

void TirnelFileBrowser::timerCallback()
{
    if (browserComponent_ == nullptr)
        return;
    // Entries made or removed elsewhere while the panel is open.
    fileList_->rescanIfChanged();
    // In save mode, OK follows whether the browser takes the typed name as a valid file. In open
    // mode, OK needs the first selected file to exist as a file, so a selected folder disables it.
    if (mode_ == saveMode)
        setButtonActive(okButton_.get(), browserComponent_->currentFileIsValid());
    else
        setButtonActive(okButton_.get(), browserComponent_->getSelectedFile(0).existsAsFile());
}

void TirnelFileBrowser::setButtonActive(juce::Button* button, bool active)
{
    if (button == nullptr)
        return;
    // A disabled button is drawn at half alpha, because its strip has only released and pressed
    // frames.
    button->setAlpha(active ? 1.0f : 0.5f);
    button->setEnabled(active);
}
