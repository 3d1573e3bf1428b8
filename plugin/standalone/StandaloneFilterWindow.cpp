#include "StandaloneFilterWindow.h"

#include "DurovexCorvantisApplication.h"
#include "StandaloneHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
const char* const windowPositionKey = "mainWindowPos";
}

StandaloneFilterWindow::StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour)
    : juce::DocumentWindow (title, backgroundColour,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                            false)
{
    host_ = std::make_unique<StandaloneHost>();

    setUsingNativeTitleBar (true);
    setMenuBar (this);

    if (auto* processor = host_->getProcessor())
        if (auto* editor = processor->createEditorIfNeeded())
            setContentOwned (editor, true);

    // Without an editor the window keeps the editor's place.
    if (getContentComponent() == nullptr)
    {
        auto placeholder = std::make_unique<juce::Component>();
        placeholder->setSize (contentWidth_, contentHeight_);
        setContentOwned (placeholder.release(), true);
    }
    setContentComponentSize (contentWidth_, contentHeight_);

    // Not resizable: JUCE gives the window manager a minimum and maximum size equal to the
    // current one. Resize limits of our own would be wrong here, since X11 reports the
    // native frame only after the window is shown and JUCE's limits include that frame.
    setResizable (false, false);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    addToDesktop (getDesktopWindowStyleFlags(), nullptr);

    // The editor's size plus the menu bar above it.
    const auto windowWidth = getWidth();
    const auto windowHeight = getHeight();
    if (auto* settings = getApplicationUserSettings())
    {
        const auto state = positionOnlyState (settings->getValue (windowPositionKey), windowWidth, windowHeight);
        if (state.isNotEmpty())
            restoreWindowStateFromString (state);
    }
    setSize (windowWidth, windowHeight);

    setWantsKeyboardFocus (true);
    if (auto* content = getContentComponent())
        if (content->isShowing())
            content->grabKeyboardFocus();
    storesMoves_ = true;
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    host_->stopPlaying();

    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (getContentComponent()))
    {
        if (auto* processor = host_->getProcessor())
            processor->editorBeingDeleted (editor);
        clearContentComponent();
    }

    host_ = nullptr;
    setMenuBar (nullptr);

    if (auto* settings = getApplicationUserSettings())
        settings->setValue (windowPositionKey, getWindowStateAsString());

    clearContentComponent();
}

void StandaloneFilterWindow::resized()
{
    juce::DocumentWindow::resized();
}

// The settings file writes the place a few seconds after the window last moved.
void StandaloneFilterWindow::moved()
{
    juce::DocumentWindow::moved();
    if (storesMoves_)
        if (auto* settings = getApplicationUserSettings())
            settings->setValue (windowPositionKey, getWindowStateAsString());
}

void StandaloneFilterWindow::storeChanges()
{
    if (host_ != nullptr)
        host_->storeChangedProcessorState();
}

void StandaloneFilterWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

juce::StringArray StandaloneFilterWindow::getMenuBarNames()
{
    return { "Preference" };
}

juce::PopupMenu StandaloneFilterWindow::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    if (topLevelMenuIndex == 0)
        menu.addCommandItem (&getApplicationCommandManager(), showAudioSettings);
    return menu;
}

void StandaloneFilterWindow::menuItemSelected (int, int)
{
}

juce::ApplicationCommandTarget* StandaloneFilterWindow::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void StandaloneFilterWindow::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (showAudioSettings);
}

void StandaloneFilterWindow::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID == showAudioSettings)
        result.setInfo ("Audio Settings", {}, "Preference", 0);
}

bool StandaloneFilterWindow::perform (const InvocationInfo& info)
{
    if (info.commandID != showAudioSettings)
        return false;

    host_->showAudioSettingsDialog();
    return true;
}

juce::String StandaloneFilterWindow::positionOnlyState (const juce::String& savedState, int width, int height)
{
    juce::StringArray tokens;
    tokens.addTokens (savedState, false);
    tokens.removeEmptyStrings();
    tokens.trim();

    // A full-screen mark goes; the frame sizes JUCE appends on Linux stay, they place the
    // window before the window manager reports its frame.
    if (tokens[0].startsWithIgnoreCase ("fs"))
        tokens.remove (0);

    if (tokens.size() < 4)
        return {};

    for (int i = 0; i < tokens.size(); ++i)
        if (tokens[i] != "frame" && ! tokens[i].trimCharactersAtStart ("-").containsOnly ("0123456789"))
            return {};

    // Far outside any screen the numbers are garbage, not a position.
    const auto x = tokens[0].getLargeIntValue();
    const auto y = tokens[1].getLargeIntValue();
    if (std::abs (x) > 100000 || std::abs (y) > 100000)
        return {};

    juce::StringArray result { juce::String (x), juce::String (y), juce::String (width), juce::String (height) };
    if (tokens.size() == 9 && tokens[4] == "frame")
    {
        bool plausibleFrame = true;
        for (int i = 5; i < 9; ++i)
            plausibleFrame = plausibleFrame && juce::isPositiveAndBelow (tokens[i].getIntValue(), 1000);

        if (plausibleFrame)
            for (int i = 4; i < 9; ++i)
                result.add (tokens[i]);
    }

    return result.joinIntoString (" ");
}
