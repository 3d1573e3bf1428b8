#pragma once

#include "TirnelAlertComponent.h"
#include "Tirnel2StateKickButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The dialog in which the user names a new folder for a file browser: a prompt, a one-line
// field, OK and CANCEL. The folder is made in the folder the browser lists and highlighted there,
// with the browser's name box emptied; existing names and failures are reported in the dialog's
// own message box, and the dialog stays open.
class TirnelNewFolderComponent : public juce::Component,
                                 public juce::Button::Listener,
                                 public juce::TextEditor::Listener,
                                 private juce::Timer
{
public:
    // The browser is not owned and must outlive the dialog.
    TirnelNewFolderComponent(const juce::String& name, juce::FileBrowserComponent* browserComponent,
                             const juce::String& prompt);
    ~TirnelNewFolderComponent() override;

    virtual void setParentModal(bool parentModal);
    // Empties the field and shows the dialog modally; returns at once.
    virtual void show();
    virtual void hide();

    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;

    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    void timerCallback() override;
    void createFolder(juce::Button* button);

    juce::Image backgroundImage_;
    bool parentModal_ = false;
    std::unique_ptr<juce::Label> titleText_;
    std::unique_ptr<juce::TextEditor> textEditor_;
    std::unique_ptr<Tirnel2StateKickButton> okButton_;
    std::unique_ptr<Tirnel2StateKickButton> cancelButton_;
    std::unique_ptr<TirnelAlertComponent> alertComponent_;
    juce::FileBrowserComponent* browserComponent_ = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelNewFolderComponent)
};
