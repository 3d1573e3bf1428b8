#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

// Owns what makes the desktop program play: the processor, the audio device and the player
// between them, and keeps the device set-up and the processor state in the settings file.
class StandaloneHost
{
public:
    StandaloneHost();
    ~StandaloneHost();

    juce::AudioProcessor* getProcessor() const { return processor_.get(); }
    juce::AudioDeviceManager& getDeviceManager() { return deviceManager_; }

    void createProcessor();
    void reloadAudioDeviceState();
    void reloadProcessorState();
    void saveProcessorState();
    void saveAudioDeviceState();
    void stopPlaying();
    void showAudioSettingsDialog();

private:
    std::unique_ptr<juce::AudioProcessor> processor_;
    juce::AudioDeviceManager deviceManager_;
    juce::AudioProcessorPlayer player_;
};
