#include "StandaloneHost.h"

#include "DurovexCorvantisApplication.h"
#include "DurovexCorvantisAudioProcessor.h"
#include "SafeXmlReader.h"
#include "StoredSettings.h"
#include "StoredStateText.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

namespace
{
const char* const processorStateKey = "filterState";
const char* const deviceStateKey = "audioDeviceState";
// How often a changed processor state is stored; the settings file writes 3 s after the last
// store that changed it, so a knob turned for a while is written once, when it rests.
constexpr int storeIntervalMs = 500;

juce::PropertiesFile* userSettings()
{
    return getApplicationUserSettings();
}
} // namespace

StandaloneHost::StandaloneHost()
{
    createProcessor();
    deviceManager_.addAudioCallback (&player_);
    deviceManager_.addMidiInputDeviceCallback ({}, &player_);
    reloadAudioDeviceState();
    reloadProcessorState();
    player_.setProcessor (processor_.get());

    // From here on what the user changes is kept as it goes.
    processor_->addListener (this);
    deviceManager_.addChangeListener (this);
    startTimer (storeIntervalMs);
}

StandaloneHost::~StandaloneHost()
{
    stopTimer();
    deviceManager_.removeChangeListener (this);
    processor_->removeListener (this);
    saveProcessorState();
    stopPlaying();
    processor_ = nullptr;
    saveAudioDeviceState();
    deviceManager_.removeMidiInputDeviceCallback ({}, &player_);
    deviceManager_.removeAudioCallback (&player_);
}

void StandaloneHost::createProcessor()
{
    processor_ = nullptr;
    processor_ = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_Standalone);
    processor_->setPlayConfigDetails (2, 2, 44100.0, 512);
}

void StandaloneHost::reloadAudioDeviceState()
{
    std::unique_ptr<juce::XmlElement> savedState;
    if (auto* settings = userSettings())
        savedState = SafeXmlReader::parse (settings->getValue (deviceStateKey));

    // With no saved or no working device the default one opens; no message: the editor
    // works without audio.
    deviceManager_.initialise (2, 2, savedState.get(), true, {}, nullptr);
}

void StandaloneHost::reloadProcessorState()
{
    auto* settings = userSettings();
    if (settings == nullptr || processor_ == nullptr)
        return;

    const juce::String text = settings->getValue (processorStateKey);
    juce::MemoryBlock state;
    juce::StringArray changedValues;
    auto* ours = dynamic_cast<DurovexCorvantisAudioProcessor*> (processor_.get());
    const bool restored = StoredStateText::decode (text, state) && ours != nullptr
                          && ours->restoreState (state.getData(), (int) state.getSize(), &changedValues);
    juce::String told;
    if (! restored && text.isNotEmpty())
        told = StoredSettings::keepUnreadablePrograms (settings->getFile());
    else if (restored && ! changedValues.isEmpty())
        told = StoredSettings::keepChangedPrograms (settings->getFile(), changedValues);
    if (told.isEmpty())
        return;
    getApplicationInstance().tellAboutSettings (told);
    // The copy keeps what was there; the file gets the programs as they were read, so that the
    // next start does not tell again.
    storeProcessorState();
}

void StandaloneHost::saveProcessorState()
{
    storeProcessorState();
    saveApplicationSettings();
}

void StandaloneHost::saveAudioDeviceState()
{
    storeAudioDeviceState();
    saveApplicationSettings();
}

void StandaloneHost::storeChangedProcessorState()
{
    if (processorChanged_.exchange (false))
        storeProcessorState();
}

// The settings note a change only when the text differs from the one they hold.
void StandaloneHost::storeProcessorState()
{
    auto* settings = userSettings();
    if (settings == nullptr || processor_ == nullptr)
        return;

    juce::MemoryBlock state;
    processor_->getStateInformation (state);
    settings->setValue (processorStateKey, StoredStateText::encode (state));
}

void StandaloneHost::storeAudioDeviceState()
{
    if (auto* settings = userSettings())
    {
        auto state = deviceManager_.createStateXml();
        settings->setValue (deviceStateKey, state.get());
    }
}

void StandaloneHost::audioProcessorParameterChanged (juce::AudioProcessor*, int, float)
{
    processorChanged_.store (true);
}

// Program changes, preset loads and saves, the A/B switch and the impulse response.
void StandaloneHost::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&)
{
    processorChanged_.store (true);
}

// The device manager tells of changes on the message thread, also while the "Audio Settings"
// dialog is open.
void StandaloneHost::changeListenerCallback (juce::ChangeBroadcaster*)
{
    storeAudioDeviceState();
}

void StandaloneHost::timerCallback()
{
    storeChangedProcessorState();
}

void StandaloneHost::stopPlaying()
{
    player_.setProcessor (nullptr);
}

void StandaloneHost::showAudioSettingsDialog()
{
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent> (deviceManager_, 0, 2, 0, 2,
                                                                         false, false, false, false);
    selector->setSize (500, 400);

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (selector.release());
    options.dialogTitle = juce::translate ("Audio Settings");
    options.dialogBackgroundColour = juce::Colour (0xfff0f0f0);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.componentToCentreAround = nullptr;

    // A nested modal loop on the message thread; audio keeps running meanwhile.
    options.runModal();

    saveAudioDeviceState();
}
