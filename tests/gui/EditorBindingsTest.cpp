/*
 * Tests how the plugin editor's controls are wired to processor parameters. An EditorFixture opens
 * the editor, finds child components by member name and collects in host.changedIndices the
 * parameter indices the host is told about. Parameterised suites take tables that map control
 * names to parameter indices for sliders, switches, combo boxes, step buttons and the two
 * microphone pads; each case opens the editor, acts on one control, then checks the stored value
 * and the notifications. Fixed tests check that opening changes nothing, what is visible for given
 * cabinet settings, component names and stacking order, and how out-of-range microphone types are
 * handled. Parameters are set on the processor before openEditor wherever the editor must start
 * from them.
 */
#include "EditorFixture.h"
#include "MicPadGeometry.h"
#include "MouseEvents.h"
#include "SyntheticStrips.h"
#include "TirnelMicSlider2.h"

#include <cmath>

using editortest::EditorFixture;

namespace
{
// Pairs a component's member name with the parameter index it should write; the operator below
// lets gtest print a failing case as "name -> index".
struct Binding
{
    const char* control;
    int index;
};

std::ostream& operator<<(std::ostream& os, const Binding& b) { return os << b.control << " -> " << b.index; }

// Each slider or knob here is expected to store the value it is set to, unchanged, in its
// parameter.
const Binding sliderBindings[] = {
    { "inputVolumeKnob_", 2 },    { "gateThrKnob_", 4 },        { "gateAttKnob_", 5 },
    { "gateDecKnob_", 6 },        { "ampTypeSwitch_", 9 },      { "ampChannelSwitch_", 10 },
    { "ampLowKnob_", 11 },        { "ampMidKnob_", 12 },        { "ampHighKnob_", 13 },
    { "ampVolumeKnob_", 14 },     { "ampBiasKnob_", 16 },       { "ampSagKnob_", 17 },
    { "micMixSliderAB_", 37 },    { "micVolumeSliderA_", 27 },  { "micPanningSliderA_", 26 },
    { "micVolumeSliderB_", 36 },  { "micPanningSliderB_", 35 }, { "hpKnob_", 40 },
    { "lpKnob_", 41 },            { "outputVolumeKnob_", 42 },
};

// Two-state controls: each click is expected to flip the parameter between 0 and 1.
const Binding switchBindings[] = {
    { "onBypassButton_", 0 },     { "gateOnSwitch_", 3 },         { "ampOnSwitch_", 8 },
    { "ampBrightOnSwitch_", 15 }, { "stereoCabIrOnSwitch_", 18 }, { "cabOnButtonA_", 19 },
    { "micPhaseOnButtonA_", 22 }, { "micAngledOnButtonA_", 23 },  { "cabOnButtonB_", 28 },
    { "micPhaseOnButtonB_", 31 }, { "micAngledOnButtonB_", 32 },  { "autoIrResampleOnButton_", 38 },
    { "filterOnSwitch_", 39 },    { "limiterOnButton_", 43 },
};

// items is the expected number of entries and also the divisor for the normalised position;
// hostIsTold says whether choosing an entry should reach host.changedIndices.
struct BoxBinding
{
    const char* control;
    int index;
    int items;
    bool hostIsTold;
};

std::ostream& operator<<(std::ostream& os, const BoxBinding& b) { return os << b.control << " -> " << b.index; }

// The input channel and oversampling menus store their choice without telling the host, while the
// cabinet and microphone type menus report it.
const BoxBinding boxBindings[] = {
    { "inputChannelMenu_", 1, 4, false }, { "oversamplingMenu_", 7, 4, false }, { "cabTypeMenuA_", 20, 5, true },
    { "micTypeMenuA_", 21, 7, true },     { "cabMenuB_", 29, 5, true },         { "micTypeMenuB_", 30, 7, true },
};

// Values away from the current one that every control can show exactly.
float otherEnd(float current) { return current > 0.5f ? 0.0f : 1.0f; }
}

class EditorSliderBinding : public EditorFixture, public ::testing::WithParamInterface<Binding>
{
};

TEST_P(EditorSliderBinding, MovingTheControlSetsItsParameterAndTellsTheHost)
{
    openEditor();
    const Binding b = GetParam();
    auto& slider = control<juce::Slider>(b.control);
    // otherEnd moves away from the current value, e.g. 0.7 gives 0 and 0.2 gives 1, so an
    // unchanged parameter fails; exact equality works because 0 and 1 are exact floats.
    const float target = otherEnd(processor.getParameter(b.index));

    // A synchronous notification makes the slider's listener run before the expectations below.
    slider.setValue(target, juce::sendNotificationSync);

    EXPECT_EQ(processor.getParameter(b.index), target);
    EXPECT_EQ(host.changedIndices, std::vector<int> { b.index });
}

INSTANTIATE_TEST_SUITE_P(AllSliders, EditorSliderBinding, ::testing::ValuesIn(sliderBindings));

class EditorSwitchBinding : public EditorFixture, public ::testing::WithParamInterface<Binding>
{
};

TEST_P(EditorSwitchBinding, ClickingTheSwitchSetsItsParameterAndTellsTheHost)
{
    openEditor();
    const Binding b = GetParam();
    const float before = processor.getParameter(b.index);

    click(b.control);

    // Any nonzero start counts as on, so a start of 1 expects 0 after the first click and 1 after
    // the second, and a start of 0 the reverse.
    EXPECT_EQ(processor.getParameter(b.index), before > 0.0f ? 0.0f : 1.0f);
    EXPECT_EQ(host.changedIndices, std::vector<int> { b.index });

    click(b.control);
    EXPECT_EQ(processor.getParameter(b.index), before > 0.0f ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(AllSwitches, EditorSwitchBinding, ::testing::ValuesIn(switchBindings));

class EditorBoxBinding : public EditorFixture, public ::testing::WithParamInterface<BoxBinding>
{
};

TEST_P(EditorBoxBinding, ChoosingAnItemSetsItsPositionAndTellsOnlyAutomatableOnesToTheHost)
{
    openEditor();
    const BoxBinding b = GetParam();
    auto& box = control<ComboBoxCustom>(b.control);
    // The count is asserted first because the expected value below divides by items - 1.
    ASSERT_EQ(box.getNumItems(), b.items);

    box.setSelectedItemIndex(2, juce::sendNotificationSync);

    // Item index 2 over items - 1 steps: 2/3 for four items, 0.5 for five, 1/3 for seven.
    EXPECT_EQ(processor.getParameter(b.index), 2.0f / (float) (b.items - 1));
    EXPECT_EQ(host.changedIndices, b.hostIsTold ? std::vector<int> { b.index } : std::vector<int> {});
}

INSTANTIATE_TEST_SUITE_P(AllBoxes, EditorBoxBinding, ::testing::ValuesIn(boxBindings));

TEST_F(EditorFixture, ConstructionChangesNoParameterAndTellsTheHostNothing)
{
    // Off-grid values, such as 0.5 on the four-step oversampling choice, would change if
    // construction rounded them or wrote back what the controls show.
    processor.setParameter(7, 0.5f);
    processor.setParameter(24, 0.123456f);
    processor.setParameter(11, 0.3333f);
    const std::vector<float> before = parameterValues();
    // The listener is attached only after the setup calls, so they are not counted, and it is
    // removed at the end.
    processor.addListener(&host);

    openEditor();
    // Several timer ticks plus delivered messages cover any refresh that happens after the
    // constructor has run.
    for (int tick = 0; tick < 5; ++tick)
        editor->timerCallback();
    editortest::deliverMessages();

    expectParameterValues(before);
    EXPECT_TRUE(host.changedIndices.empty());
    processor.removeListener(&host);
}

TEST_F(EditorFixture, ChoiceValuesBetweenItemsShowTheItemRoundedHalfUp)
{
    processor.setParameter(7, 0.5f); // position 1.5 of "1 x" .. "8 x"
    openEditor();
    // 0.5 times three steps is position 1.5, which rounds up to position 2, the third entry.
    EXPECT_EQ(control<ComboBoxCustom>("oversamplingMenu_").getText(), juce::String("4 x"));
}

TEST_F(EditorFixture, ChoosingFourTimesOversamplingOrDynamic441SetsTheirPositions)
{
    openEditor();
    // Id 3 is item index 2 of four, giving 2/3, and the oversampling choice must not reach the
    // host.
    control<ComboBoxCustom>("oversamplingMenu_").setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(processor.getParameter(7), 2.0f / 3.0f);
    EXPECT_TRUE(host.changedIndices.empty());

    auto& micA = control<ComboBoxCustom>("micTypeMenuA_");
    micA.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(micA.getText(), juce::String("Dynamic 441"));
    // Seven microphone types give six steps, so id 3 is 2/6.
    EXPECT_EQ(processor.getParameter(21), 2.0f / 6.0f);
    EXPECT_EQ(host.changedIndices, std::vector<int> { 21 });
}

namespace
{
// A selector box, the member names of its previous and next buttons, and the parameter it drives.
struct StepCase
{
    const char* box;
    const char* previous;
    const char* next;
    int index;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c) { return os << c.box; }

const StepCase stepCases[] = {
    { "cabTypeMenuA_", "cabMenuDecA_", "cabMenuIncA_", 20 },
    { "micTypeMenuA_", "micMenuDecA_", "micMenuIncA_", 21 },
    { "cabMenuB_", "cabMenuDecB_", "cabMenuIncB_", 29 },
    { "micTypeMenuB_", "micMenuDecB_", "micMenuIncB_", 30 },
};
}

class EditorStepButtons : public EditorFixture, public ::testing::WithParamInterface<StepCase>
{
};

// Starting at id 1, previous wraps to the last id (parameter 1), next wraps back to id 1
// (parameter 0), and a second next reaches id 2, which is 1/(last - 1), e.g. 0.25 for five
// cabinets.
TEST_P(EditorStepButtons, PreviousAndNextWrapAroundAndSetTheParameterOnce)
{
    const StepCase c = GetParam();
    processor.setParameter(c.index, 0.0f);
    openEditor();
    auto& box = control<ComboBoxCustom>(c.box);
    ASSERT_EQ(box.getSelectedId(), 1);
    const int last = box.getNumItems();

    click(c.previous);
    EXPECT_EQ(box.getSelectedId(), last);
    EXPECT_EQ(processor.getParameter(c.index), 1.0f);

    click(c.next);
    EXPECT_EQ(box.getSelectedId(), 1);
    EXPECT_EQ(processor.getParameter(c.index), 0.0f);

    click(c.next);
    EXPECT_EQ(box.getSelectedId(), 2);
    EXPECT_EQ(processor.getParameter(c.index), 1.0f / (float) (last - 1));

    // Each click must report exactly once, so three clicks give three entries for the same index.
    EXPECT_EQ(host.changedIndices, (std::vector<int> { c.index, c.index, c.index }));
    // The box was set quietly: no second change arrives through its listener.
    editortest::deliverMessages();
    // If the box had been set with notification, its listener would add a fourth entry once
    // messages are delivered.
    EXPECT_EQ(host.changedIndices.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(AllSelectors, EditorStepButtons, ::testing::ValuesIn(stepCases));

// ---------------------------------------------------------------------------------------------
// Microphone pads

namespace
{
// axisAtLeftEnd is the axis value expected after a drag to the far left: 1 for pad A and 0 for pad
// B, so the two pads run in opposite directions.
struct PadCase
{
    const char* pad;
    bool padA;
    int axisIndex;
    int distanceIndex;
    float axisAtLeftEnd;
};

std::ostream& operator<<(std::ostream& os, const PadCase& c) { return os << c.pad; }

const PadCase padCases[] = {
    { "micAxisDistancePadA_", true, 24, 25, 1.0f },
    { "micAxisDistancePadB_", false, 33, 34, 0.0f },
};
}

class EditorPadDrag : public EditorFixture, public ::testing::WithParamInterface<PadCase>
{
};

TEST_P(EditorPadDrag, DraggingTheMicrophoneToTheLeftEndSetsBothParametersAndRebuildsOnce)
{
    const PadCase c = GetParam();
    processor.setParameter(c.axisIndex, 0.5f);
    processor.setParameter(c.distanceIndex, 0.0f);
    openEditor();
    auto& pad = control<TirnelMicSlider2>(c.pad);

    // A picture of the right size puts the hit area where painting places it.
    const int micType = c.padA ? control<ComboBoxCustom>("micTypeMenuA_").getSelectedId()
                               : control<ComboBoxCustom>("micTypeMenuB_").getSelectedId();
    const auto geometry = MicPadGeometry::find(c.padA, micType, false);
    // Without geometry for this pad and type, the grab point cannot be placed, so the case stops
    // here.
    ASSERT_TRUE(geometry.has_value());
    // 325 by 248 matches the bounds the pads are given in the editor, as checked in the next test.
    pad.setImage(synthetic::strip(325, 248, 33));
    synthetic::render(pad);
    // ceil(210 * 0.5) is 105, so the grab point lies 110 pixels right of the geometry origin and 5
    // below it.
    const int handleX = geometry->originX + (int) std::ceil(210.0f * 0.5f);
    const float grabX = (float) handleX + 5.0f;
    const float grabY = (float) geometry->originY + 5.0f;

    mouse::press(pad, grabX, grabY);
    // Moving 400 pixels left and 400 down goes past both edges, so the axis should end at its
    // left-end value and the distance at 1.
    mouse::drag(pad, grabX, grabY, grabX - 400.0f, grabY + 400.0f);
    editortest::deliverMessages();

    EXPECT_EQ(processor.getParameter(c.axisIndex), c.axisAtLeftEnd);
    EXPECT_EQ(processor.getParameter(c.distanceIndex), 1.0f);
    // One notification each, axis first, then distance.
    EXPECT_EQ(host.changedIndices, (std::vector<int> { c.axisIndex, c.distanceIndex }));
    EXPECT_TRUE(processor.areModulesReady());
}

INSTANTIATE_TEST_SUITE_P(BothPads, EditorPadDrag, ::testing::ValuesIn(padCases));

// Values set before opening must come back unchanged through getValueX and getValueY, and the pads
// must fill the left and right halves of the window from y 402 down.
TEST_F(EditorFixture, PadsStartFromTheirParametersThroughTheirMirroring)
{
    processor.setParameter(24, 0.25f);
    processor.setParameter(25, 0.75f);
    processor.setParameter(33, 0.25f);
    processor.setParameter(34, 0.5f);
    openEditor();

    auto& padA = control<TirnelMicSlider2>("micAxisDistancePadA_");
    auto& padB = control<TirnelMicSlider2>("micAxisDistancePadB_");
    EXPECT_EQ(padA.getValueX(), 0.25f);
    EXPECT_EQ(padA.getValueY(), 0.75f);
    EXPECT_EQ(padB.getValueX(), 0.25f);
    EXPECT_EQ(padB.getValueY(), 0.5f);
    EXPECT_EQ(padA.getBounds(), juce::Rectangle<int>(0, 402, 325, 248));
    EXPECT_EQ(padB.getBounds(), juce::Rectangle<int>(325, 402, 325, 248));
}

// ---------------------------------------------------------------------------------------------
// What is shown

namespace
{
// Cabinet on switches for A and B, the stereo switch, and whether the cabinet panel is shown.
struct VisibilityCase
{
    float cabOnA, cabOnB, stereo;
    bool panelVisible;
};

std::ostream& operator<<(std::ostream& os, const VisibilityCase& c)
{
    return os << c.cabOnA << " " << c.cabOnB << " " << c.stereo << " " << c.panelVisible;
}

const VisibilityCase visibilityCases[] = {
    { 0.0f, 1.0f, 1.0f, true },
    { 1.0f, 0.0f, 0.0f, true },
    { 1.0f, 1.0f, 0.0f, false },
    { 0.0f, 0.0f, 1.0f, false },
};
}

class EditorVisibility : public EditorFixture, public ::testing::WithParamInterface<VisibilityCase>
{
protected:
    // Each pad is shown only when its cabinet is on; stereo shows the left and right volume and
    // panning backgrounds and hides the mono one; the container and the cabset button's toggle
    // follow the panel flag.
    void expectShown(const VisibilityCase& c)
    {
        EXPECT_EQ(control<juce::Component>("micAxisDistancePadA_").isVisible(), c.cabOnA > 0.0f);
        EXPECT_EQ(control<juce::Component>("micAxisDistancePadB_").isVisible(), c.cabOnB > 0.0f);
        EXPECT_EQ(control<juce::Component>("cabMicMonoSliderBG_").isVisible(), !(c.stereo > 0.0f));
        EXPECT_EQ(control<juce::Component>("micVolPanLeftBG_").isVisible(), c.stereo > 0.0f);
        EXPECT_EQ(control<juce::Component>("micVolPanRightBG_").isVisible(), c.stereo > 0.0f);
        EXPECT_EQ(control<juce::Component>("cabContainer_").isVisible(), c.panelVisible);
        EXPECT_EQ(control<juce::Button>("cabsetButton_").getToggleState(), c.panelVisible);
    }
};

TEST_P(EditorVisibility, OpeningShowsPadsAndMicrophoneControlsAfterTheCabinetSwitches)
{
    const VisibilityCase c = GetParam();
    processor.setParameter(19, c.cabOnA);
    processor.setParameter(28, c.cabOnB);
    processor.setParameter(18, c.stereo);
    processor.setCabinetPanelVisible(c.panelVisible);
    openEditor();
    expectShown(c);
}

TEST_P(EditorVisibility, ChangesMadeElsewhereAreShownAtTheNextRefresh)
{
    openEditor();
    // The first tick runs before the changes, so the second tick has to pick them up as changes.
    editor->timerCallback();
    const VisibilityCase c = GetParam();
    processor.setParameter(19, c.cabOnA);
    processor.setParameter(28, c.cabOnB);
    processor.setParameter(18, c.stereo);
    processor.setCabinetPanelVisible(c.panelVisible);
    control<juce::Component>("cabContainer_").setVisible(c.panelVisible); // the switch's own effect

    editor->timerCallback();
    expectShown(c);
}

INSTANTIATE_TEST_SUITE_P(CabinetSettings, EditorVisibility, ::testing::ValuesIn(visibilityCases));

// The panel starts shown, so the first click hides it; the state is kept on the processor, so a
// reopened editor also starts hidden, and the host is never told.
TEST_F(EditorFixture, CabinetPanelSwitchShowsAndHidesThePanelAndIsRemembered)
{
    openEditor();
    click("cabsetButton_");
    EXPECT_FALSE(processor.isCabinetPanelVisible());
    EXPECT_FALSE(control<juce::Component>("cabContainer_").isVisible());
    EXPECT_TRUE(host.changedIndices.empty());

    editor.reset();
    openEditor();
    EXPECT_FALSE(control<juce::Component>("cabContainer_").isVisible());
    click("cabsetButton_");
    EXPECT_TRUE(processor.isCabinetPanelVisible());
    EXPECT_TRUE(control<juce::Component>("cabContainer_").isVisible());
}

// Apart from checking names, this checks stacking order: a higher child index lies in front, so
// the output bar must cover both pads and each dialog must sit above the bar and be hidden at
// open.
TEST_F(EditorFixture, EveryComponentIsNamedAfterItsMemberAndTheBarsLieInFrontOfThePads)
{
    openEditor();
    for (const char* name : { "inputContainer_", "fileButton_", "presetMenu_", "presetDecButton_", "presetIncButton_",
                              "presetABButton_", "presetCopyButton_", "cabCenterIcon_", "micTypeLeftBG_",
                              "cabTypeLeftBG_", "micTypeRightBG_", "cabTypeRightBG_", "outputContainer_",
                              "aboutShowButton_", "aboutContainer_", "irMenu_", "irLoadButton_", "irUnloadButton_",
                              "irDecButton_", "irIncButton_", "outputClipLed_", "inputMeter_", "savePresetBrowser_",
                              "overwritePresetComponent_", "irBrowser_", "alert_" })
        EXPECT_NE(editortest::findByName(*editor, name), nullptr) << name;

    EXPECT_EQ(editor->getWidth(), 650);
    EXPECT_EQ(editor->getHeight(), 650);
    const int bar = editor->getIndexOfChildComponent(&control<juce::Component>("outputContainer_"));
    EXPECT_GT(bar, editor->getIndexOfChildComponent(&control<juce::Component>("micAxisDistancePadA_")));
    EXPECT_GT(bar, editor->getIndexOfChildComponent(&control<juce::Component>("micAxisDistancePadB_")));
    for (const char* dialog : { "savePresetBrowser_", "overwritePresetComponent_", "irBrowser_", "alert_",
                                "aboutContainer_" })
    {
        EXPECT_FALSE(control<juce::Component>(dialog).isVisible()) << dialog;
        EXPECT_GT(editor->getIndexOfChildComponent(&control<juce::Component>(dialog)), bar) << dialog;
    }
}

// Types 0 and 8 fall outside ids 1 to 7 and must leave the pad's bounds alone, while 7 moves the
// pad to its place in the layout.
TEST_F(EditorFixture, MicrophonePictureChoiceIgnoresTypesOutsideTheBoxes)
{
    openEditor();
    auto& pad = control<TirnelMicSlider2>("micAxisDistancePadA_");
    pad.setBounds(10, 10, 20, 20);

    editor->setMicPadImage(0, false, true);
    editor->setMicPadImage(8, true, true);
    EXPECT_EQ(pad.getBounds(), juce::Rectangle<int>(10, 10, 20, 20));

    editor->setMicPadImage(7, true, true);
    EXPECT_EQ(pad.getBounds(), juce::Rectangle<int>(0, 402, 325, 248));
}
