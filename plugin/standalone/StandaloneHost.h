#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>

// Owns what makes the desktop program play: the processor, the audio device and the player
// between them, and keeps the device set-up and the processor state in the settings file.
// Both are stored there soon after they change, and the settings file writes itself a few
// seconds after the last change, so that however the program ends little is lost.
class StandaloneHost : private juce::AudioProcessorListener,
                       private juce::ChangeListener,
                       private juce::Timer
{
public:
    StandaloneHost();
    ~StandaloneHost() override;

    juce::AudioProcessor* getProcessor() const { return processor_.get(); }
    juce::AudioDeviceManager& getDeviceManager() { return deviceManager_; }

    void createProcessor();
    void reloadAudioDeviceState();
    void reloadProcessorState();
    void saveProcessorState();
    void saveAudioDeviceState();
    void stopPlaying();
    void showAudioSettingsDialog();

    // Stores the processor state in the settings when it changed since it was last stored;
    // the settings file writes it later.
    void storeChangedProcessorState();

private:
    void storeProcessorState();
    void storeAudioDeviceState();

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    std::unique_ptr<juce::AudioProcessor> processor_;
    juce::AudioDeviceManager deviceManager_;
    juce::AudioProcessorPlayer player_;
    // Raised by the processor's listeners on whatever thread tells them; the message thread
    // stores the state at its next tick. A plain flag, so that telling costs no allocation.
    std::atomic<bool> processorChanged_ { false };
};
