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
}

StandaloneHost::~StandaloneHost()
{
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
    auto* ours = dynamic_cast<DurovexCorvantisAudioProcessor*> (processor_.get());
    const bool restored = StoredStateText::decode (text, state) && ours != nullptr
                          && ours->restoreState (state.getData(), (int) state.getSize());
    if (! restored && text.isNotEmpty())
        getApplicationInstance().tellAboutSettings (StoredSettings::keepUnreadablePrograms (settings->getFile()));
}

void StandaloneHost::saveProcessorState()
{
    auto* settings = userSettings();
    if (settings == nullptr || processor_ == nullptr)
        return;

    juce::MemoryBlock state;
    processor_->getStateInformation (state);
    settings->setValue (processorStateKey, StoredStateText::encode (state));
    settings->saveIfNeeded();
}

void StandaloneHost::saveAudioDeviceState()
{
    auto* settings = userSettings();
    if (settings == nullptr)
        return;

    auto state = deviceManager_.createStateXml();
    settings->setValue (deviceStateKey, state.get());
    settings->saveIfNeeded();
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
