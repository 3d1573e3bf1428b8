#pragma once

#include "ComboBoxCustom.h"
#include "TirnelMicSlider2.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class DesktopOpener;
class DurovexCorvantisAudioProcessor;
class Tirnel2StateButton;
class Tirnel2StateKickButton;
class TirnelAlertComponent;
class TirnelHorizontalSlider;
class TirnelImage;
class TirnelIrBrowser;
class TirnelIrMenu;
class TirnelKnob;
class TirnelKnob10;
class TirnelOutputFilterHpKnob;
class TirnelOutputFilterLpKnob;
class TirnelOverwriteComponent;
class TirnelPresetBrowser;
class TirnelPresetMenu;
class TirnelSplashScreen;
class TirnelVerticalSwitch2;

// The plug-in's window: a fixed 650 x 650 face with a control for every parameter, the preset
// and impulse-response menus, the meters and the hidden dialogs. It keeps no values of its own:
// every control is read from the processor and every change is written to it at once; changes
// made elsewhere come back through the processor's refresh flags, polled every 50 ms.
class DurovexCorvantisAudioProcessorEditor : public juce::AudioProcessorEditor,
                                             public juce::Button::Listener,
                                             public juce::Slider::Listener,
                                             public juce::Label::Listener,
                                             public ComboBoxCustom::Listener,
                                             public TirnelMicSlider2::Listener,
                                             public juce::Timer
{
public:
    explicit DurovexCorvantisAudioProcessorEditor(DurovexCorvantisAudioProcessor& owner);
    ~DurovexCorvantisAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void labelTextChanged(juce::Label* label) override;
    void comboBoxChanged(ComboBoxCustom* box) override;
    void micSliderValueChanged(TirnelMicSlider2* pad) override;
    void timerCallback() override;

    // What the options menu's items do; 0 (the menu was dismissed) and unknown ids do nothing.
    void performOptionsMenuItem(int itemId);

    // Gives a pad the picture and geometry of a microphone type (1 to 7) and angle.
    void setMicPadImage(int micType, bool angled, bool forPadA);

    void setStereoMicControlsVisible(float stereoCabIrOn);
    void setPadAVisible(float cabOnA);
    void setPadBVisible(float cabOnB);
    void updateCabinetVisibility();

private:
    // Which parameter each control shows and sets: the listeners and the refresh read the same
    // tables.
    struct SliderBinding
    {
        juce::Slider* slider;
        int index;
    };
    struct ButtonBinding
    {
        juce::Button* button;
        int index;
    };
    struct BoxBinding
    {
        ComboBoxCustom* box;
        int index;
        bool automatable;
    };
    std::array<SliderBinding, 20> sliderBindings() const;
    std::array<ButtonBinding, 14> switchBindings() const;
    std::array<BoxBinding, 6> boxBindings() const;

    // A toggle with index -1 takes its state from elsewhere (its owner sets it first).
    void setUpKnob(TirnelKnob& knob, const juce::Image& picture, int frames, double doubleClickValue, int index);
    void setUpToggle(Tirnel2StateButton& button, const juce::Image& picture, int index);
    void setUpKick(Tirnel2StateKickButton& button, const juce::Image& picture);
    void setUpSelector(ComboBoxCustom& box, const juce::StringArray& items, bool fixedText, int index);
    void setUpMicSlider(TirnelHorizontalSlider& slider, int index);
    void createTopBar();
    void createAmplifierRow();
    void createCabinetPanel();
    void createBottomBar();
    void createPads();
    void createDialogs();

    void refreshAllControls();
    void refreshPresetMenu();
    void setSliderFromParameter(juce::Slider& slider, int index);
    void setButtonFromParameter(juce::Button& button, int index);
    void setBoxFromParameter(ComboBoxCustom& box, int index);
    void setPadFromParameters(TirnelMicSlider2& pad, int axisIndex, int distanceIndex);

    void stepBox(ComboBoxCustom& box, int index, bool forward);
    void stepPreset(bool forward);
    void switchActiveChannel(bool toChannelB);
    void unloadImpulseResponse();
    void stepImpulseResponse(bool forward);
    bool acceptImpulseResponsePath(const juce::String& path);
    // True, with a message naming it, when the path breaks the rule every stored path follows.
    bool refuseUnstorablePath(const juce::String& path);
    // Loads the preset at the stored path; a file that cannot be read changes nothing and is
    // reported: the menu goes back to the previous path and marker. True when it loaded.
    bool loadPresetOrReport(const juce::String& storedPath, const juce::String& previous, bool wasModified);
    // Puts irMenu_ back on the impulse response the processor plays, after a refused choice.
    void showPlayingImpulseResponse();
    void loadChosenPreset();
    void showOptionsMenu();
    void savePreset();
    void ensurePresetFolder();
    void openPresetFolder();
    void openUserManual();
    // Opens the file or folder on the desktop; what names it in a message ("user manual").
    void openOnDesktop(const juce::File& target, const juce::String& what, const juce::String& missingMessage);
    void openIrBrowser();
    void showMessage(const juce::String& text, int iconType);
    // After a preset loaded: that it was made by a newer version, that its impulse-response
    // path was refused.
    void showPresetLoadMessages(int status);
    juce::Image copyButtonPicture(bool channelB) const;

    juce::LookAndFeel_V3 lookAndFeel_;
    juce::Image backgroundImage_;
    // The preset path is applied on this many ticks in a row, after a program change or
    // construction.
    static constexpr int presetMenuTicks = 3;
    int presetMenuTicksLeft_ = presetMenuTicks;

    std::unique_ptr<juce::ImageComponent> inputContainer_;
    std::unique_ptr<ComboBoxCustom> inputChannelMenu_;
    std::unique_ptr<TirnelKnob> inputVolumeKnob_;
    std::unique_ptr<TirnelImage> inputMeter_;
    std::unique_ptr<Tirnel2StateKickButton> fileButton_;
    std::unique_ptr<Tirnel2StateButton> gateOnSwitch_;
    std::unique_ptr<TirnelKnob> gateThrKnob_;
    std::unique_ptr<TirnelKnob> gateAttKnob_;
    std::unique_ptr<TirnelKnob> gateDecKnob_;
    std::unique_ptr<Tirnel2StateButton> cabsetButton_;
    std::unique_ptr<ComboBoxCustom> oversamplingMenu_;
    std::unique_ptr<Tirnel2StateButton> onBypassButton_;
    std::unique_ptr<TirnelPresetMenu> presetMenu_;
    std::unique_ptr<Tirnel2StateKickButton> presetDecButton_;
    std::unique_ptr<Tirnel2StateKickButton> presetIncButton_;
    std::unique_ptr<Tirnel2StateButton> presetABButton_;
    std::unique_ptr<Tirnel2StateKickButton> presetCopyButton_;
    std::unique_ptr<Tirnel2StateButton> ampOnSwitch_;
    std::unique_ptr<TirnelVerticalSwitch2> ampTypeSwitch_;
    std::unique_ptr<TirnelVerticalSwitch2> ampChannelSwitch_;
    std::unique_ptr<Tirnel2StateButton> ampBrightOnSwitch_;
    std::unique_ptr<TirnelKnob10> ampLowKnob_;
    std::unique_ptr<TirnelKnob10> ampMidKnob_;
    std::unique_ptr<TirnelKnob10> ampHighKnob_;
    std::unique_ptr<TirnelKnob10> ampVolumeKnob_;
    std::unique_ptr<TirnelKnob10> ampBiasKnob_;
    std::unique_ptr<TirnelKnob10> ampSagKnob_;
    std::unique_ptr<juce::ImageComponent> cabContainer_;
    std::unique_ptr<juce::ImageComponent> cabCenterIcon_;
    std::unique_ptr<juce::ImageComponent> micTypeLeftBG_;
    std::unique_ptr<juce::ImageComponent> cabTypeLeftBG_;
    std::unique_ptr<juce::ImageComponent> micTypeRightBG_;
    std::unique_ptr<juce::ImageComponent> cabTypeRightBG_;
    std::unique_ptr<juce::ImageComponent> cabMicMonoSliderBG_;
    std::unique_ptr<juce::ImageComponent> micVolPanLeftBG_;
    std::unique_ptr<juce::ImageComponent> micVolPanRightBG_;
    std::unique_ptr<Tirnel2StateButton> stereoCabIrOnSwitch_;
    std::unique_ptr<Tirnel2StateButton> cabOnButtonA_;
    std::unique_ptr<ComboBoxCustom> cabTypeMenuA_;
    std::unique_ptr<ComboBoxCustom> micTypeMenuA_;
    std::unique_ptr<Tirnel2StateKickButton> micMenuDecA_;
    std::unique_ptr<Tirnel2StateKickButton> micMenuIncA_;
    std::unique_ptr<Tirnel2StateKickButton> cabMenuDecA_;
    std::unique_ptr<Tirnel2StateKickButton> cabMenuIncA_;
    std::unique_ptr<Tirnel2StateButton> micPhaseOnButtonA_;
    std::unique_ptr<Tirnel2StateButton> micAngledOnButtonA_;
    std::unique_ptr<TirnelMicSlider2> micAxisDistancePadA_;
    std::unique_ptr<TirnelHorizontalSlider> micPanningSliderA_;
    std::unique_ptr<TirnelHorizontalSlider> micVolumeSliderA_;
    std::unique_ptr<Tirnel2StateButton> cabOnButtonB_;
    std::unique_ptr<ComboBoxCustom> cabMenuB_;
    std::unique_ptr<ComboBoxCustom> micTypeMenuB_;
    std::unique_ptr<Tirnel2StateKickButton> micMenuDecB_;
    std::unique_ptr<Tirnel2StateKickButton> micMenuIncB_;
    std::unique_ptr<Tirnel2StateKickButton> cabMenuDecB_;
    std::unique_ptr<Tirnel2StateKickButton> cabMenuIncB_;
    std::unique_ptr<Tirnel2StateButton> micPhaseOnButtonB_;
    std::unique_ptr<Tirnel2StateButton> micAngledOnButtonB_;
    std::unique_ptr<TirnelMicSlider2> micAxisDistancePadB_;
    std::unique_ptr<TirnelHorizontalSlider> micPanningSliderB_;
    std::unique_ptr<TirnelHorizontalSlider> micVolumeSliderB_;
    std::unique_ptr<TirnelHorizontalSlider> micMixSliderAB_;
    std::unique_ptr<juce::ImageComponent> outputContainer_;
    std::unique_ptr<Tirnel2StateKickButton> aboutShowButton_;
    std::unique_ptr<TirnelSplashScreen> aboutContainer_;
    std::unique_ptr<Tirnel2StateButton> autoIrResampleOnButton_;
    std::unique_ptr<TirnelIrMenu> irMenu_;
    std::unique_ptr<Tirnel2StateKickButton> irLoadButton_;
    std::unique_ptr<Tirnel2StateKickButton> irUnloadButton_;
    std::unique_ptr<Tirnel2StateKickButton> irDecButton_;
    std::unique_ptr<Tirnel2StateKickButton> irIncButton_;
    std::unique_ptr<Tirnel2StateButton> filterOnSwitch_;
    std::unique_ptr<TirnelOutputFilterHpKnob> hpKnob_;
    std::unique_ptr<TirnelOutputFilterLpKnob> lpKnob_;
    std::unique_ptr<Tirnel2StateButton> limiterOnButton_;
    std::unique_ptr<TirnelKnob> outputVolumeKnob_;
    std::unique_ptr<TirnelImage> outputClipLed_;
    std::unique_ptr<TirnelPresetBrowser> savePresetBrowser_;
    std::unique_ptr<TirnelOverwriteComponent> overwritePresetComponent_;
    std::unique_ptr<TirnelIrBrowser> irBrowser_;
    std::unique_ptr<TirnelAlertComponent> alert_;
    std::unique_ptr<DesktopOpener> opener_;

    bool irPathSetByEditor_ = false;
    juce::TooltipWindow tooltipWindow_;
    DurovexCorvantisAudioProcessor* processor_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DurovexCorvantisAudioProcessorEditor)
};
