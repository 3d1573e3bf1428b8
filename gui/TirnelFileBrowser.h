#pragma once

#include "FolderFirstFileList.h"
#include "Tirnel2StateKickButton.h"
#include "TirnelNewFolderComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A picture-framed file panel inside the editor: a folder listing with path and file-name boxes,
// OK and CANCEL, and in save mode a New Folder button with its dialog. show makes it modal and
// returns at once; subclasses act on OK.
class TirnelFileBrowser : public juce::Component,
                          public juce::Button::Listener,
                          public juce::TextEditor::Listener,
                          public juce::FileBrowserListener,
                          public juce::Timer
{
public:
    static constexpr int openMode = 1;
    static constexpr int saveMode = 5;

    // Mode 1 opens one file, mode 5 saves one; any other mode builds nothing. The title text is
    // not drawn (the title is a picture); it names the panel for accessibility. An empty or
    // blank pattern lists every file.
    TirnelFileBrowser(const juce::String& name, const juce::String& titleText,
                      const juce::File& initialLocation, const juce::String& filePattern, int mode,
                      int titleImageType, int okImageType);
    ~TirnelFileBrowser() override;

    // Clears the file name, opens the panel modally and reads the listed folder.
    virtual void show();
    virtual void hide();
    virtual void okClicked();
    virtual void cancelClicked();
    virtual void newFolderClicked();
    // Set when the panel is shown over a modal parent, which it then suspends while shown.
    virtual void setParentModal(bool parentModal);

    // Reads the listed folder again; a panel that is not shown reads it when it is shown.
    void rescan();

    juce::FileBrowserComponent* getBrowserComponent() const { return browserComponent_.get(); }

    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;
    void selectionChanged() override;
    void fileClicked(const juce::File& file, const juce::MouseEvent& event) override;
    void fileDoubleClicked(const juce::File& file) override;
    void browserRootChanged(const juce::File& newRoot) override;
    void timerCallback() override;

protected:
    virtual void build(int browserFlags);
    static void setButtonActive(juce::Button* button, bool active);

    juce::String wildcard_;
    juce::File initialLocation_;
    int mode_ = 0;
    int titleImageType_ = 1;
    int okImageType_ = 1;
    int cancelImageType_ = 3;
    int newFolderImageType_ = 8;
    bool parentModal_ = false;
    juce::Image backgroundImage_;
    juce::Image titleImage_;
    std::unique_ptr<Tirnel2StateKickButton> okButton_;
    std::unique_ptr<Tirnel2StateKickButton> cancelButton_;
    std::unique_ptr<Tirnel2StateKickButton> newFolderButton_;
    // Declared before the browser that points at it, and the browser before the dialog that
    // points at the browser, so that each is destroyed after its users.
    std::unique_ptr<juce::WildcardFileFilter> fileFilter_;
    std::unique_ptr<juce::FileBrowserComponent> browserComponent_;
    // Shown in place of the browser's own list: folders first, in the menus' order.
    std::unique_ptr<FolderFirstFileList> fileList_;
    std::unique_ptr<TirnelNewFolderComponent> newFolderComponent_;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelFileBrowser)
};
