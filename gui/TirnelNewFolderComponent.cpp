/*
 * Runs a modal dialog that makes a user-named folder inside the folder a file browser lists.
 * show() empties the field, enters the modal state and starts a 200 ms timer that enables OK only
 * while the field holds text; hide() leaves again. Both buttons, and Return and Escape through
 * them, lead to createFolder(), which reports existing names and failures in a child alert and
 * otherwise rescans the browser's list, highlights the new folder and hides.
 */
#include "TirnelNewFolderComponent.h"

#include "DialogPictures.h"
#include "FolderFirstFileList.h"
#include "ModalState.h"
#include "PresetFileWriter.h"

namespace
{
// Why a folder was not made: the folder it goes in or the disk when they are the reason, else
// the name.
juce::String creationFailedMessage(const juce::Result& failure)
{
    // The failure is sorted into an outcome; any outcome but the two named here is blamed on the
    // name.
    switch (PresetFileWriter::outcomeOf(failure))
    {
    case PresetFileWriter::Outcome::folderNotWritable:
        return "Couldn't create the folder! The folder it goes in cannot be written to.";
    case PresetFileWriter::Outcome::diskFull:
        return "Couldn't create the folder! The disk is full.";
    default:
        return "Couldn't create the folder! Try different name.";
    }
}
}

TirnelNewFolderComponent::TirnelNewFolderComponent(const juce::String& name,
                                                   juce::FileBrowserComponent* browserComponent,
                                                   const juce::String& prompt)
    : juce::Component(name), browserComponent_(browserComponent)
{
    backgroundImage_ = DialogPictures::load(Picture::dialogBackground);
    DialogPictures::setSizeFrom(*this, backgroundImage_, DialogPictures::dialogWidth, DialogPictures::dialogHeight);

    titleText_ = std::make_unique<juce::Label>("titleText_", prompt);
    titleText_->setJustificationType(juce::Justification::centred);
    titleText_->setColour(juce::Label::textColourId, juce::Colours::black);
    titleText_->setBounds(0, 20, 472, 60);
    addAndMakeVisible(*titleText_);

    textEditor_ = std::make_unique<juce::TextEditor>("textEditor_");
    textEditor_->setBounds(20, 88, 446, 24);
    addAndMakeVisible(*textEditor_);
    textEditor_->addListener(this);

    okButton_ = std::make_unique<Tirnel2StateKickButton>("OK");
    okButton_->setImage(DialogPictures::load(DialogPictures::buttonStrip(1)));
    okButton_->setBounds(129, 154, 108, 30);
    addAndMakeVisible(*okButton_);
    okButton_->addListener(this);

    cancelButton_ = std::make_unique<Tirnel2StateKickButton>("CANCEL");
    cancelButton_->setImage(DialogPictures::load(DialogPictures::buttonStrip(3)));
    cancelButton_->setBounds(248, 154, 108, 30);
    addAndMakeVisible(*cancelButton_);
    cancelButton_->addListener(this);

    alertComponent_ = std::make_unique<TirnelAlertComponent>("alertComponent_");
    alertComponent_->setBounds(0, 0, DialogPictures::dialogWidth, DialogPictures::dialogHeight);
    addChildComponent(*alertComponent_);
    alertComponent_->setParentModal(true);

    setVisible(false);
}

TirnelNewFolderComponent::~TirnelNewFolderComponent()
{
    stopTimer();
    textEditor_->removeListener(this);
    okButton_->removeListener(this);
    cancelButton_->removeListener(this);
}

void TirnelNewFolderComponent::setParentModal(bool parentModal) { parentModal_ = parentModal; }

void TirnelNewFolderComponent::show()
{
    // Paired with restoreParent in hide(), both taken only while parentModal_ is set.
    if (parentModal_)
        ModalState::suspendParent(*this);
    textEditor_->clear(); // the text and its undo history
    ModalState::enter(*this);
    setVisible(true);
    // Called at once, so OK is already disabled and half transparent for the emptied field rather
    // than for the 200 ms before the first tick.
    timerCallback();
    startTimer(200);
}

void TirnelNewFolderComponent::hide()
{
    // The reverse of show(): the modal state, then the parent's, then the timer; focus is returned
    // once the dialog is hidden.
    ModalState::exit(*this);
    if (parentModal_)
        ModalState::restoreParent(*this);
    setVisible(false);
    stopTimer();
    ModalState::returnFocus(*this);
}

void TirnelNewFolderComponent::paint(juce::Graphics& g) { g.drawImageAt(backgroundImage_, 0, 0); }

void TirnelNewFolderComponent::buttonClicked(juce::Button* button) { createFolder(button); }

// Return and Escape click through the message queue, so a click on a disabled OK is dropped.
void TirnelNewFolderComponent::textEditorReturnKeyPressed(juce::TextEditor&) { okButton_->triggerClick(); }

void TirnelNewFolderComponent::textEditorEscapeKeyPressed(juce::TextEditor&) { cancelButton_->triggerClick(); }

void TirnelNewFolderComponent::textEditorTextChanged(juce::TextEditor&) {}

void TirnelNewFolderComponent::textEditorFocusLost(juce::TextEditor&) {}

void TirnelNewFolderComponent::timerCallback()
{
    // OK follows the text by polling, as textEditorTextChanged does nothing, so it can lag a typed
    // name by up to 200 ms.
    const bool hasName = textEditor_->getText().isNotEmpty();
    okButton_->setAlpha(hasName ? 1.0f : 0.5f);
    okButton_->setEnabled(hasName);
}

void TirnelNewFolderComponent::createFolder(juce::Button* button)
{
    // Cancel is checked first, so it hides the dialog even with no browser.
    if (button == cancelButton_.get())
    {
        hide();
        return;
    }
    if (button != okButton_.get() || browserComponent_ == nullptr)
        return;

    // Illegal characters are removed; a name made only of them comes out empty and is ignored with
    // the dialog left open, though the raw text had enabled OK.
    const juce::String name = juce::File::createLegalFileName(textEditor_->getText());
    if (name.isEmpty())
        return;
    const juce::File target = browserComponent_->getRoot().getChildFile(name);
    // True for a file as well, so a file of that name is also reported as an existing folder.
    if (target.exists())
    {
        alertComponent_->setMessage("The folder name already exist! Try different name.");
        alertComponent_->show(1, 1);
        return;
    }
    if (const juce::Result made = target.createDirectory(); made.failed())
    {
        alertComponent_->setMessage(creationFailedMessage(made));
        alertComponent_->show(1, 1);
        return;
    }
    // The new folder is highlighted and the name box emptied, so that OK acts on nothing chosen
    // before the folder was made (a name the highlight no longer shows).
    browserComponent_->setFileName({});
    // Without the folder-first list the folder is still made and the dialog hides, but nothing is
    // rescanned or highlighted.
    if (auto* list = FolderFirstFileList::of(*browserComponent_))
    {
        list->rescan();
        list->highlight(target);
    }
    hide();
}
