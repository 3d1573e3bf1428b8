#include "DurovexCorvantisApplication.h"

#include "DisplayLossHandler.h"
#include "InstanceSocket.h"
#include "SettingsFileWriter.h"
#include "StandaloneFilterWindow.h"
#include "StoredSettings.h"
#include "TerminationSignals.h"
#include "UserInstanceLock.h"
#include "WindowProtocolAtoms.h"

#include <iostream>

namespace
{
// How long a second start waits for the running instance to answer.
constexpr int answerTimeoutMs = 1500;
}

DurovexCorvantisApplication::DurovexCorvantisApplication() = default;
DurovexCorvantisApplication::~DurovexCorvantisApplication() = default;

const juce::String DurovexCorvantisApplication::getApplicationName()
{
    return "DurovexCorvantis";
}

const juce::String DurovexCorvantisApplication::getApplicationVersion()
{
    return "1.0.1";
}

// JUCE's rule would allow one instance per machine, whoever runs it; initialise keeps to one
// per user instead. (JUCE hands nothing over on Linux, where a second start just ended.)
bool DurovexCorvantisApplication::moreThanOneInstanceAllowed()
{
    return true;
}

juce::PropertiesFile::Options DurovexCorvantisApplication::settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "DurovexCorvantis";
    options.filenameSuffix = "settings";
    options.folderName = "Tirnel";
    options.osxLibrarySubFolder = "Preferences";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

void DurovexCorvantisApplication::initialise (const juce::String&)
{
    const auto settingsFile = settingsOptions().getDefaultFile();
    // Before the settings are touched: they belong to the instance already running.
    if (! takeInstanceLock (settingsFile.getParentDirectory()))
    {
        quit();
        return;
    }
    // Logout and shutdown end the program as its close button does.
    terminationSignals_ = std::make_unique<TerminationSignals> ([this] { systemRequestedQuit(); });

    // JUCE reads the file when it is first asked for a setting; it gets only what passes the
    // screen, or nothing at all when a refused file could not be set aside.
    const auto screening = StoredSettings::screen (settingsFile);
    settingsUsable_ = screening.mayOpen;
    if (screening.message.isNotEmpty())
        tellAboutSettings (screening.message);

    // The program writes the file itself, through the settings writer.
    auto options = settingsOptions();
    options.doNotSave = true;
    options.millisecondsBeforeSaving = -1;
    appProperties_ = std::make_unique<juce::ApplicationProperties>();
    appProperties_->setStorageParameters (options);
    if (auto* settings = getUserSettings())
        settingsWriter_ = std::make_unique<SettingsFileWriter> (*settings, [this] (const juce::String& message) {
            tellAboutSettings (message);
        });
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel_);

    mainWindow_ = std::make_unique<StandaloneFilterWindow> ("Tirnel Durovex Corvantis",
                                                            juce::Colour (0xff000000));

    commandManager_.setFirstCommandTarget (mainWindow_.get());
    commandManager_.registerAllCommandsForTarget (this);
    commandManager_.registerAllCommandsForTarget (mainWindow_.get());
    mainWindow_->menuItemsChanged();
    displayLossHandler_ = std::make_unique<DisplayLossHandler> ([this] { writeSettingsNow(); });
    running_ = true;
    showSettingsMessages();
}

bool DurovexCorvantisApplication::takeInstanceLock (const juce::File& settingsFolder)
{
    const auto lockFiles = UserInstanceLock::filesFor (settingsFolder);
    instanceLock_ = std::make_unique<UserInstanceLock> (lockFiles);
    const auto lockFile = instanceLock_->getLockFile();
    if (instanceLock_->isHeldElsewhere())
    {
        // Where the running instance noted it listens, whatever this start's environment says.
        const auto answer = InstanceSocket::call (
            [this, lockFile] {
                const auto socketFile = instanceLock_->getHolder().socketFile;
                return socketFile != juce::File() ? socketFile : InstanceSocket::fileBeside (lockFile);
            },
            answerTimeoutMs);
        if (answer.answered)
        {
            std::cerr << getApplicationName() << " is already running for this user; its window is brought to the front, and this start ends.\n";
            return false;
        }
        const int process = answer.processId > 0 ? answer.processId : instanceLock_->getHolder().processId;
        std::cerr << getApplicationName() << " is already running for this user"
                  << (process > 0 ? " (process " + juce::String (process) + ")" : juce::String())
                  << ", but it does not answer; this start ends without opening a window.\n";
        setApplicationReturnValue (1);
        return false;
    }
    if (lockFile == juce::File())
    {
        juce::StringArray paths;
        for (const auto& file : lockFiles)
            paths.add ("\"" + file.getFullPathName() + "\"");
        std::cerr << "The lock that keeps " << getApplicationName() << " to one window per user could not be taken on "
                  << paths.joinIntoString (" or ") << "; another start will open another window.\n";
        return true;
    }
    // Beside the lock; where the settings folder is no place for it (others of the user's group
    // may write there, or the path is too long for a socket), in the session's runtime folder.
    juce::Array<juce::File> socketFiles { InstanceSocket::fileBeside (lockFile) };
    if (const auto runtimeFolder = UserInstanceLock::runtimeFolder(); runtimeFolder != juce::File())
        socketFiles.addIfNotAlreadyThere (InstanceSocket::fileIn (runtimeFolder, lockFile));
    for (const auto& socketFile : socketFiles)
    {
        instanceSocket_ = std::make_unique<InstanceSocket> (socketFile, [this] { bringWindowToFront(); });
        if (instanceSocket_->isListening())
        {
            instanceLock_->noteHolder (socketFile);
            break;
        }
    }
    return true;
}

void DurovexCorvantisApplication::bringWindowToFront()
{
    if (mainWindow_ == nullptr)
        return;
    if (mainWindow_->isMinimised())
        mainWindow_->setMinimised (false);
    mainWindow_->toFront (true);
    // A dialog over the window stays over it.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (modal->isOnDesktop() && modal != mainWindow_.get())
            modal->toFront (true);
}

void DurovexCorvantisApplication::writeSettingsNow()
{
    running_ = false;
    if (mainWindow_ != nullptr)
        mainWindow_->storeChanges();
    writeSettingsBeforeEnd();
}

void DurovexCorvantisApplication::writeSettingsBeforeEnd()
{
    if (settingsWriter_ == nullptr)
        return;
    const auto problem = settingsWriter_->writeBeforeEnd();
    if (problem.isNotEmpty())
        std::cerr << problem << ". The program ends without having written them: the file stays as it was, and the changes of this session are lost.\n";
}

void DurovexCorvantisApplication::saveSettings()
{
    // As the program ends the last write comes after everything is stored.
    if (running_ && settingsWriter_ != nullptr)
        settingsWriter_->writeIfNeeded();
}

void DurovexCorvantisApplication::shutdown()
{
    // The window and its host store what changed as it changes, and the settings writer writes
    // it a few seconds later; the window and the host store the last of it as they close, and
    // the last write follows.
    running_ = false;
    displayLossHandler_ = nullptr;
    mainWindow_ = nullptr;
    writeSettingsBeforeEnd();
    settingsWriter_ = nullptr;
    appProperties_ = nullptr;
    instanceSocket_ = nullptr;
    terminationSignals_ = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

juce::PropertiesFile* DurovexCorvantisApplication::getUserSettings()
{
    return settingsUsable_ && appProperties_ != nullptr ? appProperties_->getUserSettings() : nullptr;
}

void DurovexCorvantisApplication::tellAboutSettings (const juce::String& message)
{
    settingsMessages_.addIfNotAlreadyThere (message);
    if (running_)
        showSettingsMessages();
}

// On the terminal for whoever started the program there, and in a message box over the window.
void DurovexCorvantisApplication::showSettingsMessages()
{
    if (settingsMessages_.isEmpty())
        return;
    for (const auto& message : settingsMessages_)
        std::cerr << message << "\n";
    if (mainWindow_ != nullptr)
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Durovex Corvantis settings",
                                            settingsMessages_.joinIntoString ("\n\n"), {}, mainWindow_.get());
    settingsMessages_.clear();
}

void DurovexCorvantisApplication::anotherInstanceStarted (const juce::String&)
{
}

void DurovexCorvantisApplication::systemRequestedQuit()
{
    quit();
}

DurovexCorvantisApplication& getApplicationInstance()
{
    return *dynamic_cast<DurovexCorvantisApplication*> (juce::JUCEApplication::getInstance());
}

juce::ApplicationProperties& getApplicationSettings()
{
    return getApplicationInstance().getSettings();
}

juce::PropertiesFile* getApplicationUserSettings()
{
    return getApplicationInstance().getUserSettings();
}

void saveApplicationSettings()
{
    getApplicationInstance().saveSettings();
}

juce::ApplicationCommandManager& getApplicationCommandManager()
{
    return getApplicationInstance().getCommandManager();
}

// JUCE's desktop entry point (main) creates the application through this.
juce::JUCEApplicationBase* juce_CreateApplication()
{
    // JUCE connects to the display while the application is built.
    const WindowProtocolAtoms atoms;
    return new DurovexCorvantisApplication();
}
