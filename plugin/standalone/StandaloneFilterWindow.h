#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class StandaloneHost;

// The desktop program's main window: a fixed 650 x 650 editor below a one-menu menu bar.
class StandaloneFilterWindow : public juce::DocumentWindow,
                               public juce::MenuBarModel,
                               public juce::ApplicationCommandTarget
{
public:
    enum CommandIds
    {
        showAudioSettings = 0x30000
    };

    StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour);
    ~StandaloneFilterWindow() override;

    void resized() override;
    void moved() override;
    void closeButtonPressed() override;

    // Stores in the settings what changed and is not stored yet, for the settings file to write.
    void storeChanges();

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    // The saved position applied to this window: only where it was, never its size or a
    // full-screen or minimised state, which would hide the fixed-size editor.
    static juce::String positionOnlyState (const juce::String& savedState, int width, int height);

private:
    std::unique_ptr<StandaloneHost> host_;
    int contentWidth_ = 650;
    int contentHeight_ = 650;
    // Moves are stored from the end of the constructor on, not the placing that restores them.
    bool storesMoves_ = false;
};
