/*
 * Builds the editor's fixed 650 x 650 window of picture controls over the processor, sets each
 * control from its parameter without notification, and only then makes the editor its listener.
 * User edits reach the processor through three binding tables (sliders, switches, boxes) that map
 * controls to parameter indices, while buttons without a parameter are handled by name in
 * buttonClicked. A 50 ms timer drives the meters and, whenever the processor raises
 * refreshAllControls, reads every control back and handles the other refresh flags. Preset and
 * impulse-response choices are checked first; on refusal the menu goes back to what plays and the
 * shared alert says why.
 */
#include "DurovexCorvantisAudioProcessorEditor.h"

#include "DesktopOpener.h"
#include "DialogPictures.h"
#include "DspMath.h"
#include "DurovexCorvantisAudioProcessor.h"
#include "EditorOptionsMenu.h"
#include "MicPadGeometry.h"
#include "Pictures.h"
#include "PresetFileWriter.h"
#include "PresetPaths.h"
#include "StoredPath.h"
#include "Tirnel2StateButton.h"
#include "Tirnel2StateKickButton.h"
#include "TirnelAlertComponent.h"
#include "TirnelHorizontalSlider.h"
#include "TirnelImage.h"
#include "TirnelIrBrowser.h"
#include "TirnelIrMenu.h"
#include "TirnelKnob.h"
#include "TirnelKnob10.h"
#include "TirnelOutputFilterHpKnob.h"
#include "TirnelOutputFilterLpKnob.h"
#include "TirnelOverwriteComponent.h"
#include "TirnelPresetBrowser.h"
#include "TirnelPresetMenu.h"
#include "TirnelSplashScreen.h"
#include "TirnelVerticalSwitch2.h"

namespace
{
// Parameter indices of the processor, by identifier.
namespace Param
{
// Each value is the index handed to getParameter and setParameter; nothing here checks it against
// the processor, so the numbering must follow the processor's own parameter order.
enum : int
{
    onBypass = 0,
    inputChannel = 1,
    inputVolume = 2,
    gateOn = 3,
    gateThr = 4,
    gateAtt = 5,
    gateDec = 6,
    oversampling = 7,
    ampOn = 8,
    ampType = 9,
    ampChannel = 10,
    ampLow = 11,
    ampMid = 12,
    ampHigh = 13,
    ampVolume = 14,
    ampBrightOn = 15,
    ampBias = 16,
    ampSag = 17,
    stereoCabIrOn = 18,
    cabOnA = 19,
    cabTypeA = 20,
    micTypeA = 21,
    micPhaseOnA = 22,
    micAngledOnA = 23,
    micAxisA = 24,
    micDistanceA = 25,
    micPanningA = 26,
    micVolumeA = 27,
    cabOnB = 28,
    cabTypeB = 29,
    micTypeB = 30,
    micPhaseOnB = 31,
    micAngledOnB = 32,
    micAxisB = 33,
    micDistanceB = 34,
    micPanningB = 35,
    micVolumeB = 36,
    micMixAB = 37,
    autoIrResampleOn = 38,
    outputFilterOn = 39,
    outputHighpass = 40,
    outputLowpass = 41,
    outputVolume = 42,
    limiterOn = 43
};
}

// Item i gets id i + 1, and the parameter stores index / (count - 1). With these five entries the
// third cabinet is stored as 0.5, so reordering the list changes which cabinet a stored value
// means.
const juce::StringArray cabinetItems { "Concerto (1 x 12)", "Black Deluxe (1 x 12)", "Hot-Rodded (1 x 12)",
                                       "Black Twin (2 x 12)", "Tweed Bass (4 x 10)" };
// Seven entries, so the selected ids run 1..7, the range setMicPadImage finds pad geometry for.
const juce::StringArray microphoneItems { "Dynamic 57",    "Dynamic 421", "Dynamic 441", "Condenser 103",
                                          "Condenser 414", "Ribbon 121",  "Ribbon 353" };

// Creates a control named after its member, adds it to its container and places it.
template <class Control, class... Args>
Control& create(std::unique_ptr<Control>& member, const char* name, juce::Component& container,
                juce::Rectangle<int> bounds, bool visible = true, Args&&... args)
{
    // The name always comes first; the dialogs pass their extra constructor arguments through
    // args.
    member = std::make_unique<Control>(juce::String(name), std::forward<Args>(args)...);
    // A hidden control is still added as a child, so a later setVisible(true) shows it without
    // adding it again.
    if (visible)
        container.addAndMakeVisible(*member);
    else
        container.addChildComponent(*member);
    // Bounds are relative to the container, so the children of a bar or panel are placed in that
    // bar's or panel's own coordinates.
    member->setBounds(bounds);
    return *member;
}

// Maps the selected index onto 0..1 as the inverse of setBoxFromParameter. With four items, index
// 2 gives 2 / 3, about 0.667.
float selectedPosition(const ComboBoxCustom& box)
{
    return (float) box.getSelectedItemIndex() / (float) (box.getNumItems() - 1);
}

// A double-click value written 0.1 is the single-precision 0.1 widened.
const double tenth = (double) 0.1f;

// Both menus show their file names in the framework's typeface, 13 pixels high.
juce::Font menuFont() { return juce::Font(13.0f); }

// Why the rule refuses an impulse-response path, naming the file; empty when it keeps it.
juce::String irPathRefusal(const juce::String& path)
{
    // A path with no fault falls through to the empty result, which every caller reads as
    // acceptance.
    switch (PresetPaths::irPathFault(path))
    {
    case PresetPaths::IrPathFault::tooLong:
        return EditorOptionsMenu::irRefusalMessage(path, EditorOptionsMenu::irPathTooLongMessage);
    case PresetPaths::IrPathFault::unstorable:
        return EditorOptionsMenu::unstorablePathMessage(path);
    case PresetPaths::IrPathFault::none:
        break;
    }
    return {};
}
}

// Only the constructor and createEditor build the editor; every control's position below is an
// absolute pixel place in the fixed window.
DurovexCorvantisAudioProcessorEditor::DurovexCorvantisAudioProcessorEditor(DurovexCorvantisAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner), processor_(&owner)
{
    // Children without a look-and-feel of their own use the editor's through their parent; the
    // destructor detaches it again before lookAndFeel_ is destroyed.
    setLookAndFeel(&lookAndFeel_);

    // When the picture is absent the image is null, and paint leaves the black fill showing.
    backgroundImage_ = DialogPictures::load(Picture::background);
    setSize(650, 650);

    // The order matters: createPads reads the cabinet panel's mic boxes and angle buttons and
    // raises the bottom bar, and createDialogs hands presetMenu_ and irMenu_ to the browsers, so
    // both must come after the bars and the panel.
    createTopBar();
    createAmplifierRow();
    createCabinetPanel();
    createBottomBar();
    createPads();
    createDialogs();

    // The first tick reads every control back and shows the preset; irMenu_ already shows the
    // processor's impulse response.
    for (RefreshFlag flag : { RefreshFlag::programChanged, RefreshFlag::refreshAllControls,
                              RefreshFlag::activeChannelChanged, RefreshFlag::cabinetAChanged,
                              RefreshFlag::cabinetBChanged, RefreshFlag::stereoCabChanged, RefreshFlag::micAChanged,
                              RefreshFlag::micBChanged })
        processor_->raiseRefreshFlag(flag);

    // Started last, so the first tick finds every control built and the raised flags waiting.
    startTimer(50);
}

DurovexCorvantisAudioProcessorEditor::~DurovexCorvantisAudioProcessorEditor()
{
    // Stopped first, so no tick reads controls while the members are being destroyed.
    stopTimer();
    // The members go in reverse order of declaration, so every child goes before its container
    // and the dialogs before the menus they point to.
    setLookAndFeel(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Construction: each control gets its name, container, bounds, picture, settings and value, and
// only then the editor as its listener, so that setting it up changes no parameter. Pictures
// that several controls or editors share come from the process-wide cache; the others are
// decoded for their one control.

void DurovexCorvantisAudioProcessorEditor::setUpKnob(TirnelKnob& knob, const juce::Image& picture, int frames,
                                                     double doubleClickValue, int index)
{
    // The caller passes the strip's frame count, 51 for the small and volume knobs and 101 for the
    // amplifier knobs.
    knob.setFilmstrip(picture, frames);
    // The double-click value is in the same range as the parameter, since the slider holds the
    // parameter's value unchanged.
    knob.setDoubleClickReturnValue(true, doubleClickValue);
    setSliderFromParameter(knob, index);
    knob.addListener(this);
}

void DurovexCorvantisAudioProcessorEditor::setUpToggle(Tirnel2StateButton& button, const juce::Image& picture, int index)
{
    button.setImage(picture);
    // An index of -1 marks a button with no parameter; presetABButton_ and cabsetButton_ set their
    // own toggle state before this call and keep it.
    if (index >= 0)
        setButtonFromParameter(button, index);
    button.addListener(this);
}

// Kick buttons have no parameter and are never read back by refreshAllControls; buttonClicked acts
// on each of them by identity.
void DurovexCorvantisAudioProcessorEditor::setUpKick(Tirnel2StateKickButton& button, const juce::Image& picture)
{
    button.setImage(picture);
    button.addListener(this);
}

void DurovexCorvantisAudioProcessorEditor::setUpSelector(ComboBoxCustom& box, const juce::StringArray& items,
                                                         bool fixedText, int index)
{
    // White text on a transparent background and outline, so the picture behind the box shows
    // through.
    box.setColour(ComboBoxCustom::textColourId, juce::Colour(0xffffffff));
    box.setColour(ComboBoxCustom::backgroundColourId, juce::Colour(0x00000000));
    box.setColour(ComboBoxCustom::outlineColourId, juce::Colour(0x00000000));
    box.setJustificationType(juce::Justification::centred);
    box.setTextWhenNothingSelected({});
    // When fixedText is false, the box keeps its own default editability.
    if (fixedText)
        box.setEditableText(false);
    // Ids start at 1 because 0 means nothing selected; item i gets id i + 1.
    for (int i = 0; i < items.size(); ++i)
        box.addItem(items[i], i + 1);
    // Must follow the items, because the stored value is scaled by the number of items.
    setBoxFromParameter(box, index);
    box.addListener(this);
}

void DurovexCorvantisAudioProcessorEditor::setUpMicSlider(TirnelHorizontalSlider& slider, int index)
{
    // All five mic sliders share the one cached handle picture.
    slider.setImage(DialogPictures::loadCached(Picture::sliderHandle));
    // A double-click puts a slider back at the middle of its range.
    slider.setDoubleClickReturnValue(true, 0.5);
    setSliderFromParameter(slider, index);
    slider.addListener(this);
}

void DurovexCorvantisAudioProcessorEditor::createTopBar()
{
    // The top bar is the parent of every control below, so their bounds are in its coordinates.
    auto& bar = create(inputContainer_, "inputContainer_", *this, { 0, 0, 650, 30 });
    bar.setImage(DialogPictures::load(Picture::inputBar));

    // Four modes, stored as 0, 1/3, 2/3 and 1 through selectedPosition.
    setUpSelector(create(inputChannelMenu_, "inputChannelMenu_", bar, { 2, 8, 54, 15 }),
                  { "Input L", "Input R", "Sum L+R", "Stereo" }, false, Param::inputChannel);
    auto& inputVolume = create(inputVolumeKnob_, "inputVolumeKnob_", bar, { 59, 3, 26, 26 });
    setUpKnob(inputVolume, DialogPictures::load(Picture::volumeKnob), 51, 0.5, Param::inputVolume);
    // The meter shows one of 10 frames, chosen from the input level on every tick.
    create(inputMeter_, "inputMeter_", bar, { 89, 9, 43, 12 })
        .setImage(DialogPictures::loadCached(Picture::inputMeter), 10);
    // The file button opens the options menu.
    setUpKick(create(fileButton_, "fileButton_", bar, { 140, 6, 27, 18 }), DialogPictures::load(Picture::fileButton));

    // The timer applies the processor's preset path again on its first ticks.
    auto& presets = create(presetMenu_, "presetMenu_", bar, { 172, 5, 138, 20 });
    // The menu lists the preset folder's "*.dwrp" files and shows the preset now in use.
    presets.setRootFolder(processor_->getPresetFolder().getFullPathName());
    presets.setWildcard("*.dwrp");
    presets.setCurrentPath(processor_->getCurrentPresetPath());
    presets.setFont(menuFont());
    presets.addListener(this);

    setUpKick(create(presetDecButton_, "presetDecButton_", bar, { 309, 7, 14, 16 }),
              DialogPictures::load(Picture::previousButton));
    setUpKick(create(presetIncButton_, "presetIncButton_", bar, { 323, 7, 14, 16 }),
              DialogPictures::load(Picture::nextButton));

    // A non-zero active channel means channel B is active, which the A/B toggle shows as on.
    const bool channelB = processor_->getActiveChannel() != 0;
    auto& ab = create(presetABButton_, "presetABButton_", bar, { 344, 5, 47, 20 });
    // Set before setUpToggle, which with -1 leaves this state as it is.
    ab.setToggleState(channelB, juce::dontSendNotification);
    setUpToggle(ab, DialogPictures::load(Picture::presetABButton), -1);
    // The copy button's picture names the direction of the copy, from the active channel onto the
    // other, so it follows the A/B state.
    setUpKick(create(presetCopyButton_, "presetCopyButton_", bar, { 394, 5, 47, 20 }), copyButtonPicture(channelB));

    setUpToggle(create(gateOnSwitch_, "gateOnSwitch_", bar, { 450, 14, 32, 12 }),
                DialogPictures::load(Picture::smallSwitch),
                Param::gateOn);
    // One decoded picture serves all three gate knobs.
    const juce::Image gateKnob = DialogPictures::load(Picture::smallKnob);
    auto& threshold = create(gateThrKnob_, "gateThrKnob_", bar, { 487, 13, 15, 15 });
    // Threshold returns to 0 on a double-click; attack and decay return to tenth.
    setUpKnob(threshold, gateKnob, 51, 0.0, Param::gateThr);
    auto& attack = create(gateAttKnob_, "gateAttKnob_", bar, { 511, 13, 15, 15 });
    setUpKnob(attack, gateKnob, 51, tenth, Param::gateAtt);
    auto& decay = create(gateDecKnob_, "gateDecKnob_", bar, { 535, 13, 15, 15 });
    setUpKnob(decay, gateKnob, 51, tenth, Param::gateDec);

    auto& cabset = create(cabsetButton_, "cabsetButton_", bar, { 559, 6, 29, 18 });
    // The panel's visibility is kept by the processor, not in a parameter, so a reopened editor
    // shows the panel as it was left.
    cabset.setToggleState(processor_->isCabinetPanelVisible(), juce::dontSendNotification);
    setUpToggle(cabset, DialogPictures::load(Picture::cabinetPanelButton), -1);

    // Four factors, stored as 0, 1/3, 2/3 and 1.
    setUpSelector(create(oversamplingMenu_, "oversamplingMenu_", bar, { 588, 8, 38, 15 }),
                  { "1 x", "2 x", "4 x", "8 x" }, false, Param::oversampling);
}

void DurovexCorvantisAudioProcessorEditor::createAmplifierRow()
{
    // Added to the editor after the top bar, so it is drawn above the bar it overlaps at the top
    // right.
    setUpToggle(create(onBypassButton_, "onBypassButton_", *this, { 626, 5, 21, 21 }),
                DialogPictures::load(Picture::onBypassButton), Param::onBypass);
    setUpToggle(create(ampOnSwitch_, "ampOnSwitch_", *this, { 64, 88, 60, 45 }),
                DialogPictures::load(Picture::ampOnSwitch),
                Param::ampOn);

    // A lever is a slider drawn from a strip with one frame per position and no text box.
    auto setUpLever = [this](TirnelVerticalSwitch2& lever, Picture picture, int positions, int index) {
        lever.setFilmstrip(DialogPictures::load(picture), positions);
        lever.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        lever.setDefaultStepLength();
        setSliderFromParameter(lever, index);
        lever.addListener(this);
    };
    // The type lever has three positions and the channel lever two.
    setUpLever(create(ampTypeSwitch_, "ampTypeSwitch_", *this, { 129, 88, 40, 45 }), Picture::ampTypeSwitch, 3,
               Param::ampType);
    setUpLever(create(ampChannelSwitch_, "ampChannelSwitch_", *this, { 170, 88, 40, 45 }), Picture::ampChannelSwitch, 2,
               Param::ampChannel);

    // The four tone knobs use 101-frame strips and return to the middle on a double-click.
    auto& low = create(ampLowKnob_, "ampLowKnob_", *this, { 218, 79, 32, 42 });
    setUpKnob(low, DialogPictures::load(Picture::ampLowKnob), 101, 0.5, Param::ampLow);
    auto& mid = create(ampMidKnob_, "ampMidKnob_", *this, { 280, 79, 32, 42 });
    setUpKnob(mid, DialogPictures::load(Picture::ampMidKnob), 101, 0.5, Param::ampMid);
    auto& high = create(ampHighKnob_, "ampHighKnob_", *this, { 340, 79, 33, 42 });
    setUpKnob(high, DialogPictures::load(Picture::ampHighKnob), 101, 0.5, Param::ampHigh);
    auto& volume = create(ampVolumeKnob_, "ampVolumeKnob_", *this, { 402, 79, 33, 42 });
    setUpKnob(volume, DialogPictures::load(Picture::ampVolumeKnob), 101, 0.5, Param::ampVolume);

    setUpToggle(create(ampBrightOnSwitch_, "ampBrightOnSwitch_", *this, { 447, 88, 40, 45 }),
                DialogPictures::load(Picture::ampBrightSwitch), Param::ampBrightOn);
    // Bias returns to the middle on a double-click, sag to 0.
    auto& bias = create(ampBiasKnob_, "ampBiasKnob_", *this, { 498, 85, 16, 17 });
    setUpKnob(bias, DialogPictures::load(Picture::ampBiasKnob), 101, 0.5, Param::ampBias);
    auto& sag = create(ampSagKnob_, "ampSagKnob_", *this, { 498, 105, 16, 17 });
    setUpKnob(sag, DialogPictures::load(Picture::ampSagKnob), 101, 0.0, Param::ampSag);
}

void DurovexCorvantisAudioProcessorEditor::createCabinetPanel()
{
    // The panel holds both cabinet sides; its visibility is set at the end from the processor.
    auto& panel = create(cabContainer_, "cabContainer_", *this, { 32, 311, 588, 93 });
    create(cabCenterIcon_, "cabCenterIcon_", panel, { 278, 6, 28, 35 })
        .setImage(DialogPictures::loadCached(Picture::cabinetCentreIcon));
    setUpToggle(create(stereoCabIrOnSwitch_, "stereoCabIrOnSwitch_", panel, { 281, 73, 24, 20 }),
                DialogPictures::loadCached(Picture::stereoCabinetSwitch), Param::stereoCabIrOn);

    // Returns the background so that it becomes the parent of its box and step buttons, which are
    // placed in its coordinates.
    auto selectorBackground = [this](std::unique_ptr<juce::ImageComponent>& member, const char* name,
                                     juce::Component& parent, int x, int y) -> juce::Component& {
        auto& background = create(member, name, parent, { x, y, 240, 21 });
        background.setImage(DialogPictures::loadCached(Picture::selectorBackground));
        return background;
    };
    // Cached, because all eight step buttons of the panel share these two pictures.
    const juce::Image previous = DialogPictures::loadCached(Picture::previousButton);
    const juce::Image next = DialogPictures::loadCached(Picture::nextButton);

    // Side A: switches at the left edge, the step buttons right of the boxes.
    setUpToggle(create(cabOnButtonA_, "cabOnButtonA_", panel, { 7, 0, 20, 20 }),
                DialogPictures::loadCached(Picture::cabinetOnButton),
                Param::cabOnA);
    // On side A the box sits at x 0 and its step buttons at x 207 and 222.
    auto& cabTypeLeft = selectorBackground(cabTypeLeftBG_, "cabTypeLeftBG_", panel, 31, 0);
    setUpSelector(create(cabTypeMenuA_, "cabTypeMenuA_", cabTypeLeft, { 0, 1, 207, 18 }), cabinetItems, true,
                  Param::cabTypeA);
    setUpKick(create(cabMenuDecA_, "cabMenuDecA_", cabTypeLeft, { 207, 3, 14, 16 }), previous);
    setUpKick(create(cabMenuIncA_, "cabMenuIncA_", cabTypeLeft, { 222, 3, 14, 16 }), next);
    setUpToggle(create(micPhaseOnButtonA_, "micPhaseOnButtonA_", panel, { 7, 26, 20, 20 }),
                DialogPictures::loadCached(Picture::micPhaseButton), Param::micPhaseOnA);
    auto& micTypeLeft = selectorBackground(micTypeLeftBG_, "micTypeLeftBG_", panel, 31, 26);
    setUpSelector(create(micTypeMenuA_, "micTypeMenuA_", micTypeLeft, { 0, 1, 207, 18 }), microphoneItems, true,
                  Param::micTypeA);
    setUpKick(create(micMenuDecA_, "micMenuDecA_", micTypeLeft, { 207, 3, 14, 16 }), previous);
    setUpKick(create(micMenuIncA_, "micMenuIncA_", micTypeLeft, { 222, 3, 14, 16 }), next);
    setUpToggle(create(micAngledOnButtonA_, "micAngledOnButtonA_", panel, { 7, 52, 20, 20 }),
                DialogPictures::loadCached(Picture::micAngledButtonA), Param::micAngledOnA);

    // Side B mirrors side A: switches at the right edge, the step buttons left of the boxes.
    setUpToggle(create(cabOnButtonB_, "cabOnButtonB_", panel, { 559, 0, 20, 20 }),
                DialogPictures::loadCached(Picture::cabinetOnButton), Param::cabOnB);
    auto& cabTypeRight = selectorBackground(cabTypeRightBG_, "cabTypeRightBG_", panel, 315, 0);
    // On side B the step buttons sit at x 3 and 18 and the box at x 32.
    setUpSelector(create(cabMenuB_, "cabMenuB_", cabTypeRight, { 32, 1, 207, 18 }), cabinetItems, true, Param::cabTypeB);
    setUpKick(create(cabMenuDecB_, "cabMenuDecB_", cabTypeRight, { 3, 3, 14, 16 }), previous);
    setUpKick(create(cabMenuIncB_, "cabMenuIncB_", cabTypeRight, { 18, 3, 14, 16 }), next);
    setUpToggle(create(micPhaseOnButtonB_, "micPhaseOnButtonB_", panel, { 559, 26, 20, 20 }),
                DialogPictures::loadCached(Picture::micPhaseButton), Param::micPhaseOnB);
    auto& micTypeRight = selectorBackground(micTypeRightBG_, "micTypeRightBG_", panel, 315, 26);
    setUpSelector(create(micTypeMenuB_, "micTypeMenuB_", micTypeRight, { 32, 1, 207, 18 }), microphoneItems, true,
                  Param::micTypeB);
    setUpKick(create(micMenuDecB_, "micMenuDecB_", micTypeRight, { 3, 3, 14, 16 }), previous);
    setUpKick(create(micMenuIncB_, "micMenuIncB_", micTypeRight, { 18, 3, 14, 16 }), next);
    setUpToggle(create(micAngledOnButtonB_, "micAngledOnButtonB_", panel, { 559, 52, 20, 20 }),
                DialogPictures::loadCached(Picture::micAngledButtonB), Param::micAngledOnB);

    // The mono mix slider and the two stereo volume/panning panels share one place; which one
    // shows follows the stereo switch.
    auto& mix = create(cabMicMonoSliderBG_, "cabMicMonoSliderBG_", panel, { 146, 52, 292, 21 });
    // The mono mix slider spans the full 292-pixel background.
    mix.setImage(DialogPictures::loadCached(Picture::micMixBackground));
    setUpMicSlider(create(micMixSliderAB_, "micMixSliderAB_", mix, { 0, 0, 292, 9 }), Param::micMixAB);

    // Created hidden; updateCabinetVisibility, called from createPads, shows the mono or the
    // stereo set.
    auto& left = create(micVolPanLeftBG_, "micVolPanLeftBG_", panel, { 31, 52, 240, 21 }, false);
    left.setImage(DialogPictures::loadCached(Picture::micVolPanBackgroundA));
    setUpMicSlider(create(micVolumeSliderA_, "micVolumeSliderA_", left, { 0, 0, 116, 9 }), Param::micVolumeA);
    setUpMicSlider(create(micPanningSliderA_, "micPanningSliderA_", left, { 125, 0, 116, 9 }), Param::micPanningA);

    auto& right = create(micVolPanRightBG_, "micVolPanRightBG_", panel, { 315, 52, 240, 21 }, false);
    right.setImage(DialogPictures::loadCached(Picture::micVolPanBackgroundB));
    // On side B volume sits on the right and panning on the left, mirroring side A.
    setUpMicSlider(create(micVolumeSliderB_, "micVolumeSliderB_", right, { 124, 0, 116, 8 }), Param::micVolumeB);
    setUpMicSlider(create(micPanningSliderB_, "micPanningSliderB_", right, { 0, 0, 116, 8 }), Param::micPanningB);

    // Follows the processor's stored state, like cabsetButton_'s toggle.
    panel.setVisible(processor_->isCabinetPanelVisible());
}

void DurovexCorvantisAudioProcessorEditor::createBottomBar()
{
    // At y 620 with height 30, the bar lies over the bottom of the two pads, which end at y 650.
    auto& bar = create(outputContainer_, "outputContainer_", *this, { 0, 620, 650, 30 });
    bar.setImage(DialogPictures::load(Picture::outputBar));

    // An invisible click area over the maker's name in the bar's picture.
    setUpKick(create(aboutShowButton_, "aboutShowButton_", bar, { 9, 5, 87, 18 }), {});

    // The tooltip names the button, which has no text of its own.
    auto& resample = create(autoIrResampleOnButton_, "autoIrResampleOnButton_", bar, { 105, 6, 27, 18 });
    resample.setTooltip("IR Auto Resample");
    setUpToggle(resample, DialogPictures::loadCached(Picture::irResampleButton), Param::autoIrResampleOn);

    // Text parameter 0 holds the path of the impulse response in use; every IR action in the
    // editor reads or writes that index.
    auto& irs = create(irMenu_, "irMenu_", bar, { 185, 4, 210, 21 });
    irs.setWildcard("*.wav");
    irs.setIrFile(processor_->getTextParameter(0));
    irs.setJustificationType(juce::Justification::centred);
    irs.setFont(menuFont());
    irs.addListener(this);

    setUpKick(create(irLoadButton_, "irLoadButton_", bar, { 141, 5, 20, 20 }),
              DialogPictures::load(Picture::irLoadButton));
    setUpKick(create(irUnloadButton_, "irUnloadButton_", bar, { 162, 5, 20, 20 }),
              DialogPictures::load(Picture::irUnloadButton));
    setUpKick(create(irDecButton_, "irDecButton_", bar, { 399, 5, 14, 20 }),
              DialogPictures::load(Picture::irPreviousButton));
    setUpKick(create(irIncButton_, "irIncButton_", bar, { 414, 5, 14, 20 }),
              DialogPictures::load(Picture::irNextButton));

    setUpToggle(create(filterOnSwitch_, "filterOnSwitch_", bar, { 438, 14, 32, 12 }),
                DialogPictures::load(Picture::smallSwitch), Param::outputFilterOn);
    // The filter knobs show their frequency in a bubble while they are dragged.
    const juce::Image filterKnob = DialogPictures::load(Picture::smallKnob);
    auto& highpass = create(hpKnob_, "hpKnob_", bar, { 480, 13, 15, 15 });
    // The frequency bubble shows while the knob is dragged, not on hover, and is placed inside the
    // editor.
    highpass.setPopupDisplayEnabled(true, false, this);
    setUpKnob(highpass, filterKnob, 51, 0.0, Param::outputHighpass);
    auto& lowpass = create(lpKnob_, "lpKnob_", bar, { 504, 13, 15, 15 });
    lowpass.setPopupDisplayEnabled(true, false, this);
    // Highpass returns to 0 and lowpass to 1, the two ends of the range.
    setUpKnob(lowpass, filterKnob, 51, 1.0, Param::outputLowpass);

    setUpToggle(create(limiterOnButton_, "limiterOnButton_", bar, { 531, 6, 27, 18 }),
                DialogPictures::load(Picture::limiterButton), Param::limiterOn);
    // The clip LED has two frames, off and on.
    create(outputClipLed_, "outputClipLed_", bar, { 564, 9, 12, 12 })
        .setImage(DialogPictures::load(Picture::clipLed), 2);
    auto& outputVolume = create(outputVolumeKnob_, "outputVolumeKnob_", bar, { 581, 3, 26, 26 });
    setUpKnob(outputVolume, DialogPictures::load(Picture::volumeKnob), 51, 0.5, Param::outputVolume);
}

void DurovexCorvantisAudioProcessorEditor::createPads()
{
    // The left cabinet's axis runs right to left, so that the two pads mirror each other.
    create(micAxisDistancePadA_, "micAxisDistancePadA_", *this, { 0, 402, 325, 248 }, true);
    // Pad B is not mirrored, so the two axes run towards each other.
    micAxisDistancePadA_->setMirroring(true, false);
    setPadFromParameters(*micAxisDistancePadA_, Param::micAxisA, Param::micDistanceA);
    // Reads side A's mic box and angle button, which is why createCabinetPanel must have run
    // first.
    setMicPadImage(micTypeMenuA_->getSelectedId(), micAngledOnButtonA_->getToggleState(), true);
    micAxisDistancePadA_->addListener(this);

    create(micAxisDistancePadB_, "micAxisDistancePadB_", *this, { 325, 402, 325, 248 }, true);
    micAxisDistancePadB_->setMirroring(false, false);
    setPadFromParameters(*micAxisDistancePadB_, Param::micAxisB, Param::micDistanceB);
    setMicPadImage(micTypeMenuB_->getSelectedId(), micAngledOnButtonB_->getToggleState(), false);
    micAxisDistancePadB_->addListener(this);

    // The bottom bar covers the lowest 30 rows of the pads.
    outputContainer_->toFront(false);
    // Hides the pad of a cabinet that is off and chooses the mono or the stereo mic controls,
    // reading the parameters rather than the controls.
    updateCabinetVisibility();
}

void DurovexCorvantisAudioProcessorEditor::createDialogs()
{
    // The save browser starts in the processor's preset folder and lists "*.dwrp" files.
    const juce::File presetFolder = processor_->getPresetFolder();
    // The browser gets the processor and the preset menu, so a save can update the menu's current
    // path.
    create(savePresetBrowser_, "savePresetBrowser_", *this, { 20, 80, 610, 480 }, false, juce::String("Save"),
           presetFolder, juce::String("*.dwrp"), processor_, presetMenu_.get());
    savePresetBrowser_->setParentModal(false);

    create(overwritePresetComponent_, "overwritePresetComponent_", *this, { 82, 225, 486, 200 }, false, processor_,
           presetMenu_.get());
    overwritePresetComponent_->setParentModal(false);
    // Save failures from the overwrite question go through the shared alert.
    overwritePresetComponent_->onSaveFailed = [this](const juce::String& message) { showMessage(message, 1); };

    // The IR browser starts in the user's documents folder and shows only ".wav" files.
    create(irBrowser_, "irBrowser_", *this, { 20, 80, 610, 480 }, false, juce::String("Load IR"),
           juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), juce::String("*.wav"), processor_,
           irMenu_.get());
    irBrowser_->setParentModal(false);

    // The one alert used by showMessage; a new message replaces the one shown.
    create(alert_, "alert_", *this, { 82, 225, 486, 200 }, false);
    alert_->setParentModal(false);

    create(aboutContainer_, "aboutContainer_", *this, { 95, 135, 460, 381 }, false);

    // A member of the editor, so its destructor, which stops its timer, runs with the editor's and
    // no failure callback outlives the editor.
    opener_ = std::make_unique<DesktopOpener>();
}

// ---------------------------------------------------------------------------------------------
// Painting and visibility

void DurovexCorvantisAudioProcessorEditor::paint(juce::Graphics& g)
{
    // Black shows wherever the picture does not cover, or everywhere when the picture is absent.
    g.fillAll(juce::Colour(0xff000000));
    g.drawImageAt(backgroundImage_, 0, 0);
}

// The layout is fixed, so nothing moves on resize.
void DurovexCorvantisAudioProcessorEditor::resized() {}

// Exactly one set shows: 0 shows the mono mix slider, any larger value the two volume/panning
// panels.
void DurovexCorvantisAudioProcessorEditor::setStereoMicControlsVisible(float stereo)
{
    cabMicMonoSliderBG_->setVisible(!(stereo > 0.0f));
    micVolPanLeftBG_->setVisible(stereo > 0.0f);
    micVolPanRightBG_->setVisible(stereo > 0.0f);
}

// A pad shows only while its cabinet is on.
void DurovexCorvantisAudioProcessorEditor::setPadAVisible(float on) { micAxisDistancePadA_->setVisible(on > 0.0f); }

void DurovexCorvantisAudioProcessorEditor::setPadBVisible(float on) { micAxisDistancePadB_->setVisible(on > 0.0f); }

// Reads the parameters directly, so it is correct at construction, before any refresh has run.
void DurovexCorvantisAudioProcessorEditor::updateCabinetVisibility()
{
    setPadAVisible(processor_->getParameter(Param::cabOnA));
    setPadBVisible(processor_->getParameter(Param::cabOnB));
    setStereoMicControlsVisible(processor_->getParameter(Param::stereoCabIrOn));
}

void DurovexCorvantisAudioProcessorEditor::setMicPadImage(int micType, bool angled, bool forPadA)
{
    // A type outside 1..7 has no geometry and leaves the pad as it was.
    if (const auto geometry = MicPadGeometry::find(forPadA, micType, angled))
        geometry->applyTo(forPadA ? *micAxisDistancePadA_ : *micAxisDistancePadB_);
}

// With B active the picture shows copying B to A, otherwise A to B.
juce::Image DurovexCorvantisAudioProcessorEditor::copyButtonPicture(bool channelB) const
{
    return DialogPictures::loadCached(channelB ? Picture::presetCopyBToA : Picture::presetCopyAToB);
}

// ---------------------------------------------------------------------------------------------
// Controls from parameters, without notification: setting a control changes no parameter.

void DurovexCorvantisAudioProcessorEditor::setSliderFromParameter(juce::Slider& slider, int index)
{
    // The parameter's value is used as it is, so every bound slider must have the same range as
    // its parameter.
    slider.setValue(processor_->getParameter(index), juce::dontSendNotification);
}

void DurovexCorvantisAudioProcessorEditor::setButtonFromParameter(juce::Button& button, int index)
{
    // Any non-zero value counts as on.
    button.setToggleState(processor_->getParameter(index) != 0.0f, juce::dontSendNotification);
}

void DurovexCorvantisAudioProcessorEditor::setBoxFromParameter(ComboBoxCustom& box, int index)
{
    // The inverse of selectedPosition, rounded: with five cabinets, 0.5 * 4 = 2 selects index 2,
    // which is id 3, and 0.3 * 4 = 1.2 selects index 1.
    box.setSelectedItemIndex(roundToNearestInt(processor_->getParameter(index) * (float) (box.getNumItems() - 1)),
                             juce::dontSendNotification);
}

void DurovexCorvantisAudioProcessorEditor::setPadFromParameters(TirnelMicSlider2& pad, int axisIndex,
                                                                int distanceIndex)
{
    // X carries the mic axis and Y the distance.
    pad.setValueX(processor_->getParameter(axisIndex), juce::dontSendNotification);
    pad.setValueY(processor_->getParameter(distanceIndex), juce::dontSendNotification);
}

// ---------------------------------------------------------------------------------------------
// Parameters from controls

std::array<DurovexCorvantisAudioProcessorEditor::SliderBinding, 20>
DurovexCorvantisAudioProcessorEditor::sliderBindings() const
{
    // Built anew from the member pointers on each call. The same table sends a moved control to
    // its parameter and, in refreshAllControls, reads every control back, so an entry added here
    // works both ways.
    return { {
        { inputVolumeKnob_.get(), Param::inputVolume },    { gateThrKnob_.get(), Param::gateThr },
        { gateAttKnob_.get(), Param::gateAtt },            { gateDecKnob_.get(), Param::gateDec },
        { ampTypeSwitch_.get(), Param::ampType },          { ampChannelSwitch_.get(), Param::ampChannel },
        { ampLowKnob_.get(), Param::ampLow },              { ampMidKnob_.get(), Param::ampMid },
        { ampHighKnob_.get(), Param::ampHigh },            { ampVolumeKnob_.get(), Param::ampVolume },
        { ampBiasKnob_.get(), Param::ampBias },            { ampSagKnob_.get(), Param::ampSag },
        { micMixSliderAB_.get(), Param::micMixAB },        { micVolumeSliderA_.get(), Param::micVolumeA },
        { micPanningSliderA_.get(), Param::micPanningA },  { micVolumeSliderB_.get(), Param::micVolumeB },
        { micPanningSliderB_.get(), Param::micPanningB },  { hpKnob_.get(), Param::outputHighpass },
        { lpKnob_.get(), Param::outputLowpass },           { outputVolumeKnob_.get(), Param::outputVolume },
    } };
}

std::array<DurovexCorvantisAudioProcessorEditor::ButtonBinding, 14>
DurovexCorvantisAudioProcessorEditor::switchBindings() const
{
    // Only buttons with a parameter are listed; presetABButton_, cabsetButton_ and the kick
    // buttons are handled in buttonClicked.
    return { {
        { onBypassButton_.get(), Param::onBypass },       { gateOnSwitch_.get(), Param::gateOn },
        { ampOnSwitch_.get(), Param::ampOn },             { ampBrightOnSwitch_.get(), Param::ampBrightOn },
        { stereoCabIrOnSwitch_.get(), Param::stereoCabIrOn },
        { cabOnButtonA_.get(), Param::cabOnA },           { micPhaseOnButtonA_.get(), Param::micPhaseOnA },
        { micAngledOnButtonA_.get(), Param::micAngledOnA },
        { cabOnButtonB_.get(), Param::cabOnB },           { micPhaseOnButtonB_.get(), Param::micPhaseOnB },
        { micAngledOnButtonB_.get(), Param::micAngledOnB },
        { autoIrResampleOnButton_.get(), Param::autoIrResampleOn }, { filterOnSwitch_.get(), Param::outputFilterOn },
        { limiterOnButton_.get(), Param::limiterOn },
    } };
}

// Each box's position goes to its parameter through selectedPosition.
std::array<DurovexCorvantisAudioProcessorEditor::BoxBinding, 6>
DurovexCorvantisAudioProcessorEditor::boxBindings() const
{
    // The input mode and the oversampling factor are not automatable, so hosts are not told.
    return { {
        { inputChannelMenu_.get(), Param::inputChannel, false },
        { oversamplingMenu_.get(), Param::oversampling, false },
        { cabTypeMenuA_.get(), Param::cabTypeA, true },
        { micTypeMenuA_.get(), Param::micTypeA, true },
        { cabMenuB_.get(), Param::cabTypeB, true },
        { micTypeMenuB_.get(), Param::micTypeB, true },
    } };
}

// The first matching entry wins; a slider not in the table changes nothing.
void DurovexCorvantisAudioProcessorEditor::sliderValueChanged(juce::Slider* slider)
{
    for (const SliderBinding& b : sliderBindings())
    {
        if (b.slider == slider)
        {
            // Sent to the host too, so a host that records automation sees the move.
            processor_->setParameterNotifyingHost(b.index, (float) slider->getValue());
            return;
        }
    }
}

void DurovexCorvantisAudioProcessorEditor::comboBoxChanged(ComboBoxCustom* box)
{
    for (const BoxBinding& b : boxBindings())
    {
        if (b.box == box)
        {
            // setParameter changes the value without telling the host.
            if (b.automatable)
                processor_->setParameterNotifyingHost(b.index, selectedPosition(*box));
            else
                processor_->setParameter(b.index, selectedPosition(*box));
            return;
        }
    }
}

void DurovexCorvantisAudioProcessorEditor::micSliderValueChanged(TirnelMicSlider2* pad)
{
    // A pad that is neither of the two is ignored.
    int axisIndex = 0, distanceIndex = 0;
    if (pad == micAxisDistancePadA_.get())
        axisIndex = Param::micAxisA, distanceIndex = Param::micDistanceA;
    else if (pad == micAxisDistancePadB_.get())
        axisIndex = Param::micAxisB, distanceIndex = Param::micDistanceB;
    else
        return;

    // Both values reach the cabinet before it rebuilds its responses, once.
    processor_->setMicPosition(axisIndex, pad->getValueX(), distanceIndex, pad->getValueY());
}

// ---------------------------------------------------------------------------------------------
// Buttons

void DurovexCorvantisAudioProcessorEditor::buttonClicked(juce::Button* button)
{
    // Read after the click, so it is the new state.
    const bool on = button->getToggleState();

    // break rather than return, so switches with extra duties, such as the stereo and angle
    // switches, also reach the branch below.
    for (const ButtonBinding& b : switchBindings())
    {
        if (b.button == button)
        {
            processor_->setParameterNotifyingHost(b.index, on ? 1.0f : 0.0f);
            break;
        }
    }

    // What some switches change besides their parameter, and the buttons without one.
    if (button == stereoCabIrOnSwitch_.get())
        processor_->raiseRefreshFlag(RefreshFlag::stereoCabChanged);
    else if (button == micAngledOnButtonA_.get())
        setMicPadImage(micTypeMenuA_->getSelectedId(), on, true);
    else if (button == micAngledOnButtonB_.get())
        setMicPadImage(micTypeMenuB_->getSelectedId(), on, false);
    else if (button == cabsetButton_.get())
    {
        // Stored in the processor so that a reopened editor and refreshAllControls agree with the
        // panel.
        processor_->setCabinetPanelVisible(on);
        cabContainer_->setVisible(on);
    }
    else if (button == cabMenuDecA_.get() || button == cabMenuIncA_.get())
        stepBox(*cabTypeMenuA_, Param::cabTypeA, button == cabMenuIncA_.get());
    else if (button == micMenuDecA_.get() || button == micMenuIncA_.get())
        stepBox(*micTypeMenuA_, Param::micTypeA, button == micMenuIncA_.get());
    else if (button == cabMenuDecB_.get() || button == cabMenuIncB_.get())
        stepBox(*cabMenuB_, Param::cabTypeB, button == cabMenuIncB_.get());
    else if (button == micMenuDecB_.get() || button == micMenuIncB_.get())
        stepBox(*micTypeMenuB_, Param::micTypeB, button == micMenuIncB_.get());
    else if (button == presetDecButton_.get() || button == presetIncButton_.get())
        stepPreset(button == presetIncButton_.get());
    else if (button == presetABButton_.get())
        switchActiveChannel(on);
    else if (button == presetCopyButton_.get())
    {
        // The active channel onto the other: what is heard does not change.
        const int active = processor_->getActiveChannel();
        // Active channel 0 copies onto 1, and 1 onto 0.
        processor_->copyChannel(active, 1 - active);
        // Tells the host that the values of the inactive channel changed.
        processor_->updateHostDisplay();
    }
    else if (button == fileButton_.get())
        showOptionsMenu();
    else if (button == irLoadButton_.get())
        openIrBrowser();
    else if (button == irUnloadButton_.get())
        unloadImpulseResponse();
    else if (button == irDecButton_.get() || button == irIncButton_.get())
        stepImpulseResponse(button == irIncButton_.get());
    else if (button == aboutShowButton_.get())
    {
        // The version string is compiled in; the bitness is fixed text.
        aboutContainer_->setVersionText(juce::String(DUROVEX_VERSION_STRING) + " (64bit)");
        aboutContainer_->show();
    }
}

// Steps a box one item with wrap-around and writes the parameter once, notifying the host.
void DurovexCorvantisAudioProcessorEditor::stepBox(ComboBoxCustom& box, int index, bool forward)
{
    const int count = box.getNumItems();
    const int id = box.getSelectedId();
    // With five items, forward from id 5 goes to 1 and backward from id 1 goes to 5; from id 0
    // (nothing selected), forward gives 1 and backward gives the last item.
    const int newId = forward ? (id >= count ? 1 : id + 1) : (id <= 1 ? count : id - 1);
    // Set quietly: the button sets the parameter itself, once.
    box.setSelectedId(newId, juce::dontSendNotification);
    // The box was set quietly, so comboBoxChanged does not write the parameter a second time.
    processor_->setParameterNotifyingHost(index, selectedPosition(box));
}

void DurovexCorvantisAudioProcessorEditor::stepPreset(bool forward)
{
    // The step goes on through the tree the menu has, which is read again only when a folder of
    // it changed: presets put in the folder since count. With none at all, the preset in use stays
    // and nothing is said about a file the step never chose.
    presetMenu_->refresh();
    if (presetMenu_->getNumItems() == 0)
        return;
    // Taken before the menu goes on from a refused preset, which shows that one unmarked.
    const bool wasModified = presetMenu_->isModified();
    // After a refused step the menu shows the refused file; this moves the starting point back to
    // it, so the next step goes on past it instead of returning to it.
    presetMenu_->resumeFromRefusedStep();
    // Kept so that a refused load can put the menu back on the preset in use.
    const juce::String previous = processor_->getCurrentPresetPath();
    if (forward)
        presetMenu_->selectNext();
    else
        presetMenu_->selectPrevious();
    const juce::String chosen = presetMenu_->getCurrentPath();
    // On success the processor's current path is the chosen one; on failure the menu is already
    // back on previous.
    if (!loadPresetOrReport(chosen, previous, wasModified))
    {
        // Remembered so that resumeFromRefusedStep continues the walk from the refused file.
        presetMenu_->rememberRefusedStep(chosen);
        return;
    }
    // programChanged makes refreshAllControls restart the preset menu's ticks instead of marking
    // the preset modified.
    processor_->raiseRefreshFlag(RefreshFlag::refreshAllControls);
    processor_->raiseRefreshFlag(RefreshFlag::programChanged);
    processor_->updateHostDisplay();
}

bool DurovexCorvantisAudioProcessorEditor::loadPresetOrReport(const juce::String& storedPath,
                                                              const juce::String& previous, bool wasModified)
{
    // An unstorable path is refused with its own message and given status 0, which ends in the
    // failure branch; isKeepable is then false, so no second message is shown.
    const int status = refuseUnstorablePath(storedPath) ? 0 : presetMenu_->loadPresetFile(processor_, storedPath);
    // A preset from a newer version is loaded too; only the message differs.
    if (status == DurovexCorvantisAudioProcessor::presetLoaded
        || status == DurovexCorvantisAudioProcessor::presetFromNewerVersion)
    {
        // Set only on success, so a refused preset never becomes the current one.
        processor_->setCurrentPresetPath(storedPath);
        showPresetLoadMessages(status);
        return true;
    }
    // The menu goes back to the preset in use, as it was shown.
    presetMenu_->setCurrentPath(previous);
    // Restores the modified mark that setCurrentPath cleared for the preset in use.
    if (wasModified)
        presetMenu_->markModified();
    // Only keepable paths get the unreadable message; unkeepable ones were already reported.
    if (StoredPath::isKeepable(storedPath))
        showMessage(EditorOptionsMenu::unreadablePresetMessage(storedPath), 1);
    return false;
}

// Returns true, after telling the user, when the path cannot be stored.
bool DurovexCorvantisAudioProcessorEditor::refuseUnstorablePath(const juce::String& path)
{
    if (StoredPath::isKeepable(path))
        return false;
    showMessage(EditorOptionsMenu::unstorablePathMessage(path), 1);
    return true;
}

void DurovexCorvantisAudioProcessorEditor::switchActiveChannel(bool toChannelB)
{
    // Taken from the target channel, so the copy button at once shows copying from the newly
    // active channel.
    const juce::Image copyPicture = copyButtonPicture(toChannelB);
    const int channel = toChannelB ? 1 : 0;
    // The newly active channel's values go to the modules in one piece, and every one of them
    // to the host, which shows and records the active channel; a host thread's program change
    // or state restore runs before or after it, never in between.
    processor_->activateChannel(channel);
    // The menu shows the preset path kept for that channel.
    presetMenu_->setCurrentPath(processor_->getPresetPath(channel));
    presetCopyButton_->setImage(copyPicture);

    // The controls then show the newly active channel's values, and the preset menu resyncs
    // instead of marking it modified.
    processor_->raiseRefreshFlag(RefreshFlag::refreshAllControls);
    processor_->raiseRefreshFlag(RefreshFlag::programChanged);
    processor_->updateHostDisplay();
}

void DurovexCorvantisAudioProcessorEditor::unloadImpulseResponse()
{
    // With no impulse response loaded, nothing changes and no flag is raised.
    if (processor_->getTextParameter(0).isEmpty())
        return;
    processor_->setTextParameter(0, {});
    irMenu_->setIrFile({});
    // Tells the next refresh that the menu already shows the path.
    irPathSetByEditor_ = true;
    processor_->raiseRefreshFlag(RefreshFlag::refreshAllControls);
    processor_->raiseRefreshFlag(RefreshFlag::irPathChanged);
    processor_->updateHostDisplay();
}

void DurovexCorvantisAudioProcessorEditor::stepImpulseResponse(bool forward)
{
    // With no file shown there is nothing to step from.
    if (irMenu_->getCurrentFile().isEmpty())
        return;
    irMenu_->resumeFromRefusedStep();
    if (forward)
        irMenu_->selectNext();
    else
        irMenu_->selectPrevious();
    const juce::String path = irMenu_->getCurrentFile();
    if (!acceptImpulseResponsePath(path))
    {
        // The menu returns to the file that plays, then remembers the refused one so that the next
        // step continues from it.
        showPlayingImpulseResponse();
        irMenu_->rememberRefusedStep(path);
    }
}

void DurovexCorvantisAudioProcessorEditor::showPlayingImpulseResponse()
{
    irMenu_->setIrFile(processor_->getTextParameter(0));
}

bool DurovexCorvantisAudioProcessorEditor::acceptImpulseResponsePath(const juce::String& path)
{
    // The menu goes back to the file that plays: the message names the one refused. A path the
    // impulse-response module cannot keep would be refused there without a word.
    juce::String refusal = irPathRefusal(path);
    // The WAV check runs only when the path rule passed, so the user sees one message, not two.
    if (refusal.isEmpty() && !irBrowser_->checkWavFile(path))
        refusal = EditorOptionsMenu::irRefusalMessage(path, EditorOptionsMenu::unrecognisedWavMessage);
    if (refusal.isNotEmpty())
    {
        showMessage(refusal, 1);
        return false;
    }
    // Stored in text parameter 0; the irPathChanged flag lets the processor's side act on the new
    // path.
    processor_->setTextParameter(0, path);
    irPathSetByEditor_ = true;
    processor_->raiseRefreshFlag(RefreshFlag::refreshAllControls);
    processor_->raiseRefreshFlag(RefreshFlag::irPathChanged);
    processor_->updateHostDisplay();
    return true;
}

void DurovexCorvantisAudioProcessorEditor::openIrBrowser()
{
    // The browser gets the address of irPathSetByEditor_, the flag the editor's own path changes
    // raise.
    irBrowser_->pathSetFlag_ = &irPathSetByEditor_;
    irBrowser_->show();
}

void DurovexCorvantisAudioProcessorEditor::showMessage(const juce::String& text, int iconType)
{
    alert_->setMessage(text);
    // Every message in the editor goes through the one alert.
    alert_->show(1, iconType);
}

void DurovexCorvantisAudioProcessorEditor::showPresetLoadMessages(int status)
{
    // Other statuses (nothing loaded, a preset of another product) show nothing. A preset
    // whose impulse-response path the rule refused loaded without it, which is told too.
    juce::StringArray messages;
    if (status == DurovexCorvantisAudioProcessor::presetFromNewerVersion)
        messages.add(EditorOptionsMenu::newerVersionMessage(processor_->getCurrentPresetPath()));
    // Empty entries are removed below, so when there is nothing to tell no box appears; two
    // messages are joined with a blank line.
    messages.add(irPathRefusal(processor_->getRefusedIrPath()));
    messages.removeEmptyStrings();
    if (!messages.isEmpty())
        showMessage(messages.joinIntoString("\n\n"), 1);
}

// ---------------------------------------------------------------------------------------------
// Menus

void DurovexCorvantisAudioProcessorEditor::labelTextChanged(juce::Label* label)
{
    // Both menus are labels; a change of text is the user's choice from the menu.
    if (label == presetMenu_.get())
        loadChosenPreset();
    else if (label == irMenu_.get() && !acceptImpulseResponsePath(irMenu_->getCurrentFile()))
        showPlayingImpulseResponse();
}

// Loads what the preset menu now shows and, on success, raises every flag that depends on the
// preset's values.
void DurovexCorvantisAudioProcessorEditor::loadChosenPreset()
{
    // The previous path comes from the processor, because the menu already shows the new one.
    if (!loadPresetOrReport(presetMenu_->getCurrentPath(), processor_->getCurrentPresetPath(), presetMenu_->isModified()))
        return;
    for (RefreshFlag flag : { RefreshFlag::stereoCabChanged, RefreshFlag::cabinetAChanged, RefreshFlag::cabinetBChanged,
                              RefreshFlag::micAChanged, RefreshFlag::micBChanged, RefreshFlag::refreshAllControls,
                              RefreshFlag::programChanged })
        processor_->raiseRefreshFlag(flag);
    processor_->updateHostDisplay();
}

void DurovexCorvantisAudioProcessorEditor::showOptionsMenu()
{
    // Read before the menu opens, so the lock item shows its present state.
    const bool locked = processor_->isStaticParameterLocked(processor_->getParameterName(Param::inputChannel));
    // The menu runs a modal loop, in which a host may close the editor.
    juce::Component::SafePointer<DurovexCorvantisAudioProcessorEditor> editor(this);
    // showMenu returns the chosen item id, or 0 when the menu is dismissed, which
    // performOptionsMenuItem ignores.
    const int chosen = EditorOptionsMenu::create(locked).showMenu(
        juce::PopupMenu::Options().withTargetComponent(fileButton_.get()));
    if (editor != nullptr)
        performOptionsMenuItem(chosen);
}

void DurovexCorvantisAudioProcessorEditor::performOptionsMenuItem(int itemId)
{
    switch (itemId)
    {
    case EditorOptionsMenu::savePreset:
        savePreset();
        break;
    case EditorOptionsMenu::savePresetAs:
        // The folder must exist before the browser opens on it.
        ensurePresetFolder();
        savePresetBrowser_->show();
        break;
    case EditorOptionsMenu::goToPresetFolder:
        openPresetFolder();
        break;
    case EditorOptionsMenu::lockInputChannel:
    {
        const juce::String name = processor_->getParameterName(Param::inputChannel);
        // Toggles the lock, then refreshes as a program change so that the preset is not marked
        // modified.
        processor_->setStaticParameterLocked(name, !processor_->isStaticParameterLocked(name));
        processor_->raiseRefreshFlag(RefreshFlag::refreshAllControls);
        processor_->raiseRefreshFlag(RefreshFlag::programChanged);
        processor_->updateHostDisplay();
        break;
    }
    case EditorOptionsMenu::userManual:
        openUserManual();
        break;
    case EditorOptionsMenu::website:
        EditorOptionsMenu::websiteAddress().launchInDefaultBrowser();
        break;
    default:
        break;
    }
}

// An existing current preset gets the overwrite question; otherwise, or when its file is gone, the
// save browser opens.
void DurovexCorvantisAudioProcessorEditor::savePreset()
{
    const juce::File folder = processor_->getPresetFolder();
    const juce::String storedPath = processor_->getCurrentPresetPath();
    // The stored path may be relative to the folder or a full path; toFile resolves either.
    const juce::File file = PresetPaths::toFile(folder, storedPath);
    if (storedPath.isNotEmpty() && file.existsAsFile())
    {
        // A preset outside the folder is named by its full path.
        const juce::String shownPath = PresetPaths::isInside(folder, file) ? file.getRelativePathFrom(folder)
                                                               : file.getFullPathName();
        // One that cannot be written is refused before the question, which would only lead to it.
        juce::File destination;
        // checkSave reports, without writing, whether the save would succeed; destination is
        // filled but not used here.
        if (const auto refusal = PresetFileWriter::checkSave(folder, file, destination);
            refusal != PresetFileWriter::Outcome::written)
            return showMessage(EditorOptionsMenu::saveFailedMessage(shownPath, refusal), 1);
        // The overwrite component writes to this full path when the user confirms.
        overwritePresetComponent_->presetPath_ = file.getFullPathName();
        overwritePresetComponent_->setMessage(EditorOptionsMenu::overwriteQuestion(shownPath));
        // The question has two buttons, unlike the one-button alert in showMessage.
        overwritePresetComponent_->show(2, 1);
        return;
    }
    ensurePresetFolder();
    savePresetBrowser_->show();
}

// On a first start the folder is made, as saving makes it; one that cannot be made is reported.
void DurovexCorvantisAudioProcessorEditor::openPresetFolder()
{
    ensurePresetFolder();
    const juce::File folder = processor_->getPresetFolder();
    // The same message serves a folder that could not be made and one the opener reports missing.
    const juce::String missing = EditorOptionsMenu::unavailablePresetFolderMessage(folder);
    if (folder.isDirectory())
        openOnDesktop(folder, "preset folder", missing);
    else
        showMessage(missing, 4);
}

void DurovexCorvantisAudioProcessorEditor::openUserManual()
{
    // The manual must exist as a file before the opener is tried.
    const juce::File manual = EditorOptionsMenu::userManualFile();
    const juce::String missing = EditorOptionsMenu::missingManualMessage(manual);
    if (manual.existsAsFile())
        openOnDesktop(manual, "user manual", missing);
    else
        showMessage(missing, 4);
}

// A failure is reported as what the opener says went wrong: a file or folder that is there but
// that no application opens is not called missing.
void DurovexCorvantisAudioProcessorEditor::openOnDesktop(const juce::File& target, const juce::String& what,
                                                         const juce::String& missingMessage)
{
    // open reports a start failure at once as failed; an opener that starts reports its exit
    // status later, from DesktopOpener's timer.
    opener_->open(target, [this, target, what, missingMessage](DesktopOpener::Failure failure) {
        switch (failure)
        {
        case DesktopOpener::Failure::missing:
            showMessage(missingMessage, 4);
            break;
        case DesktopOpener::Failure::noApplication:
            showMessage(EditorOptionsMenu::noApplicationMessage(what, target), 4);
            break;
        case DesktopOpener::Failure::failed:
            showMessage(EditorOptionsMenu::openFailedMessage(what, target), 4);
            break;
        }
    });
}

// The result of createDirectory is not checked here; openPresetFolder checks isDirectory
// afterwards instead.
void DurovexCorvantisAudioProcessorEditor::ensurePresetFolder()
{
    const juce::File folder = processor_->getPresetFolder();
    if (!folder.isDirectory())
        folder.createDirectory();
}

// ---------------------------------------------------------------------------------------------
// Refresh

void DurovexCorvantisAudioProcessorEditor::timerCallback()
{
    // The meter and the clip LED are updated on every tick, whatever the flags.
    inputMeter_->setFrameFromValue(processor_->getInputMeterLevel());
    outputClipLed_->setFrameFromValue(processor_->getClipLedOn());

    if (processor_->isRefreshFlagRaised(RefreshFlag::refreshAllControls))
        refreshAllControls();

    // Runs on every tick, independent of the refresh, until its tick count reaches 0.
    refreshPresetMenu();
}

void DurovexCorvantisAudioProcessorEditor::refreshAllControls()
{
    // Tests and clears a flag in one step, so each raised flag is acted on once.
    auto handle = [this](RefreshFlag flag) {
        if (!processor_->isRefreshFlagRaised(flag))
            return false;
        processor_->clearRefreshFlag(flag);
        return true;
    };
    // Taken down before any value is read: a change arriving during the refresh raises it again
    // and is shown at the next tick instead of being cleared unseen.
    processor_->clearRefreshFlag(RefreshFlag::refreshAllControls);

    // Quiet sets: reading the controls back changes no parameter.
    for (const SliderBinding& b : sliderBindings())
        setSliderFromParameter(*b.slider, b.index);
    for (const ButtonBinding& b : switchBindings())
        setButtonFromParameter(*b.button, b.index);
    for (const BoxBinding& b : boxBindings())
        setBoxFromParameter(*b.box, b.index);
    setPadFromParameters(*micAxisDistancePadA_, Param::micAxisA, Param::micDistanceA);
    setPadFromParameters(*micAxisDistancePadB_, Param::micAxisB, Param::micDistanceB);
    // Not a parameter, so it is read apart from the tables.
    cabsetButton_->setToggleState(processor_->isCabinetPanelVisible(), juce::dontSendNotification);

    // What follows reads the controls just set.
    if (handle(RefreshFlag::stereoCabChanged))
        setStereoMicControlsVisible(processor_->getParameter(Param::stereoCabIrOn));
    // The cabinet switch values were just read into the buttons, but the pads follow the
    // parameters directly.
    if (handle(RefreshFlag::cabinetAChanged))
        setPadAVisible(processor_->getParameter(Param::cabOnA));
    if (handle(RefreshFlag::cabinetBChanged))
        setPadBVisible(processor_->getParameter(Param::cabOnB));
    if (handle(RefreshFlag::micAChanged))
        setMicPadImage(micTypeMenuA_->getSelectedId(), micAngledOnButtonA_->getToggleState(), true);
    if (handle(RefreshFlag::micBChanged))
        setMicPadImage(micTypeMenuB_->getSelectedId(), micAngledOnButtonB_->getToggleState(), false);

    // The A/B toggle and the copy picture follow a channel change made outside the editor.
    if (handle(RefreshFlag::activeChannelChanged))
    {
        presetABButton_->setToggleState(processor_->getActiveChannel() != 0, juce::dontSendNotification);
        presetCopyButton_->setImage(copyButtonPicture(presetABButton_->getToggleState()));
    }

    // The editor's own unload, step and menu choice set irPathSetByEditor_ before raising this
    // flag.
    if (handle(RefreshFlag::irPathChanged))
    {
        // The editor's own changes have already put the path into the menu.
        if (!irPathSetByEditor_)
            irMenu_->setIrFile(processor_->getTextParameter(0));
        // Reset in either case, so a later change from outside does reach the menu.
        irPathSetByEditor_ = false;
    }

    // A program change gives the preset menu presetMenuTicks ticks to resync; any other full
    // refresh means a value changed under the same program.
    if (handle(RefreshFlag::programChanged))
        presetMenuTicksLeft_ = presetMenuTicks;
    else
    {
        // A value changed while the program stayed.
        presetMenu_->markModified();
    }
}

void DurovexCorvantisAudioProcessorEditor::refreshPresetMenu()
{
    // At 0 the menu is left as the user sees it.
    if (presetMenuTicksLeft_ == 0)
        return;
    presetMenu_->setCurrentPath(processor_->getCurrentPresetPath());
    // Lets the menu decide for itself, against the processor, whether the preset now differs from
    // its file.
    presetMenu_->checkModified(processor_);
    // Counts down once per tick, so the resync stops after presetMenuTicks ticks.
    --presetMenuTicksLeft_;
}

// ---------------------------------------------------------------------------------------------
// The processor's editor is this one; it is defined here so that the processor's library does
// not depend on the editor's headers.

juce::AudioProcessorEditor* DurovexCorvantisAudioProcessor::createEditor()
{
    // The caller takes ownership of the new editor, as JUCE's createEditor requires.
    return new DurovexCorvantisAudioProcessorEditor(*this);
}
