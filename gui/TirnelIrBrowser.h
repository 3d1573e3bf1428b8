#pragma once

#include "TirnelAlertComponent.h"
#include "TirnelFileBrowser.h"

#include <memory>

class DurovexCorvantisAudioProcessor;
class TirnelIrMenu;

// The impulse-response panel. It opens at the folder of the current impulse response, refuses
// paths too long for the loader and files the loader would not accept, and hands an accepted
// path to the processor and the impulse-response menu.
class TirnelIrBrowser : public TirnelFileBrowser
{
public:
    TirnelIrBrowser(const juce::String& name, const juce::String& titleText,
                    const juce::File& initialLocation, const juce::String& filePattern,
                    DurovexCorvantisAudioProcessor* processor, TirnelIrMenu* menu);
    ~TirnelIrBrowser() override;

    void show() override;
    void okClicked() override;
    void cancelClicked() override;

    // Longer than the impulse-response loader keeps, in characters or in UTF-8 bytes.
    static bool isPathTooLong(const juce::String& path);
    bool checkWavFile(const juce::String& path);
    void loadSelectedFile();

    TirnelAlertComponent& getAlert() { return *alert_; }

    // The owner's flag, raised once when the next file is accepted and then forgotten; the
    // owner sets it before each show. May be null.
    bool* pathSetFlag_ = nullptr;

private:
    TirnelIrMenu* menu_ = nullptr;
    DurovexCorvantisAudioProcessor* processor_ = nullptr;
    std::unique_ptr<TirnelAlertComponent> alert_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelIrBrowser)
};
