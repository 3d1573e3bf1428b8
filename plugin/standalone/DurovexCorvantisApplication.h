#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

class DisplayLossHandler;
class InstanceSocket;
class SettingsFileWriter;
class StandaloneFilterWindow;
class TerminationSignals;
class UserInstanceLock;

// The desktop program: one window around the processor's editor, its own audio device and a
// settings file that keeps the device set-up, the programs and the window position.
class DurovexCorvantisApplication : public juce::JUCEApplication
{
public:
    DurovexCorvantisApplication();
    ~DurovexCorvantisApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    juce::ApplicationCommandManager& getCommandManager() { return commandManager_; }
    juce::ApplicationProperties& getSettings() { return *appProperties_; }
    // The user settings, or null when the settings file found at start-up could be neither
    // read nor set aside: the program then runs on defaults and leaves that file alone.
    juce::PropertiesFile* getUserSettings();

    // Writes the settings file now when something in it changed; a failure is told, and the
    // write tried again later.
    void saveSettings();

    // What the user is told about the settings, naming the file: on the terminal and over the
    // window, at once or, at start-up, once the window is up.
    void tellAboutSettings (const juce::String& message);

    // The settings file's options; tests and the host use the same.
    static juce::PropertiesFile::Options settingsOptions();

private:
    // False when another instance of the user's runs; that one is asked to show its window.
    bool takeInstanceLock (const juce::File& settingsFolder);
    void showSettingsMessages();
    // A second start of the user's asked for the window.
    void bringWindowToFront();
    // Before the display is lost for good: what changed and is still to be written is written.
    void writeSettingsNow();
    // The last write as the program ends; a failure is told on the terminal.
    void writeSettingsBeforeEnd();

    juce::ApplicationCommandManager commandManager_;
    std::unique_ptr<juce::ApplicationProperties> appProperties_;
    juce::LookAndFeel_V3 lookAndFeel_;
    std::unique_ptr<StandaloneFilterWindow> mainWindow_;
    std::unique_ptr<UserInstanceLock> instanceLock_;
    std::unique_ptr<InstanceSocket> instanceSocket_;
    std::unique_ptr<TerminationSignals> terminationSignals_;
    std::unique_ptr<DisplayLossHandler> displayLossHandler_;
    std::unique_ptr<SettingsFileWriter> settingsWriter_;
    bool settingsUsable_ = true;
    juce::StringArray settingsMessages_;
    // From the end of initialise to the start of shutdown.
    bool running_ = false;
};

DurovexCorvantisApplication& getApplicationInstance();
juce::ApplicationProperties& getApplicationSettings();
juce::PropertiesFile* getApplicationUserSettings();
void saveApplicationSettings();
juce::ApplicationCommandManager& getApplicationCommandManager();
