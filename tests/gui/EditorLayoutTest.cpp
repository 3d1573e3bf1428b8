#include "DialogTestSupport.h"
#include "EditorFixture.h"
#include "MouseEvents.h"

#include <cmath>
#include <cstring>
#include <limits>

using editortest::EditorFixture;

// Where each control is, pinned by what the mouse does there: the window is pressed or dragged at
// the centre of each control's place in the layout and the control's parameter must move, and
// no other. The places are those the layout gives, written here as it states them (relative to
// each control's container), independently of the editor's own code.
namespace
{
struct Origin
{
    int x, y;
    Origin operator+(Origin other) const { return { x + other.x, y + other.y }; }
};

const Origin editorArea { 0, 0 };
const Origin topBar { 0, 0 };
const Origin cabinetPanel { 32, 311 };
const Origin cabTypeLeft = cabinetPanel + Origin { 31, 0 };
const Origin micTypeLeft = cabinetPanel + Origin { 31, 26 };
const Origin cabTypeRight = cabinetPanel + Origin { 315, 0 };
const Origin micTypeRight = cabinetPanel + Origin { 315, 26 };
const Origin monoMix = cabinetPanel + Origin { 146, 52 };
const Origin volPanLeft = cabinetPanel + Origin { 31, 52 };
const Origin volPanRight = cabinetPanel + Origin { 315, 52 };
const Origin bottomBar { 0, 620 };

enum class Gesture
{
    click,     // toggles and buttons
    dragUp,    // knobs
    dragRight, // horizontal sliders
    dragDown,  // lever switches (down raises the value)
    choose,    // combo boxes: open the list and pick an entry
};

constexpr double noDoubleClick = std::numeric_limits<double>::quiet_NaN();

struct LayoutCase
{
    const char* control;
    juce::Rectangle<int> bounds; // in the window
    Gesture gesture;
    int index;
    float moved;              // the parameter after the gesture, from 0 before it
    double doubleClick;       // the value a double-click gives, or none
    const char* entry;        // the entry picked from a combo box
    bool stereo;              // shown in stereo cabinet mode only
};

std::ostream& operator<<(std::ostream& os, const LayoutCase& c) { return os << c.control; }

juce::Rectangle<int> at(Origin origin, int x, int y, int w, int h) { return { origin.x + x, origin.y + y, w, h }; }

LayoutCase knob(const char* name, juce::Rectangle<int> b, int index, double doubleClick)
{
    return { name, b, Gesture::dragUp, index, 1.0f, doubleClick, nullptr, false };
}
LayoutCase toggle(const char* name, juce::Rectangle<int> b, int index)
{
    return { name, b, Gesture::click, index, 1.0f, noDoubleClick, nullptr, false };
}
LayoutCase lever(const char* name, juce::Rectangle<int> b, int index)
{
    return { name, b, Gesture::dragDown, index, 1.0f, noDoubleClick, nullptr, false };
}
LayoutCase slider(const char* name, juce::Rectangle<int> b, int index, double doubleClick, bool stereo)
{
    return { name, b, Gesture::dragRight, index, 1.0f, doubleClick, nullptr, stereo };
}
// A box picking its third entry: position 2 of (entries - 1).
LayoutCase box(const char* name, juce::Rectangle<int> b, int index, const char* entry, int entries)
{
    return { name, b, Gesture::choose, index, 2.0f / (float) (entries - 1), noDoubleClick, entry, false };
}
// The previous or next button of a box whose first entry is selected.
LayoutCase stepper(const char* name, juce::Rectangle<int> b, int index, bool next, int entries)
{
    return { name, b, Gesture::click, index, next ? 1.0f / (float) (entries - 1) : 1.0f, noDoubleClick, nullptr,
             false };
}

const LayoutCase layout[] = {
    box("inputChannelMenu_", at(topBar, 2, 8, 54, 15), 1, "Sum L+R", 4),
    knob("inputVolumeKnob_", at(topBar, 59, 3, 26, 26), 2, 0.5),
    toggle("gateOnSwitch_", at(topBar, 450, 14, 32, 12), 3),
    knob("gateThrKnob_", at(topBar, 487, 13, 15, 15), 4, 0.0),
    knob("gateAttKnob_", at(topBar, 511, 13, 15, 15), 5, (double) 0.1f),
    knob("gateDecKnob_", at(topBar, 535, 13, 15, 15), 6, (double) 0.1f),
    box("oversamplingMenu_", at(topBar, 588, 8, 38, 15), 7, "4 x", 4),
    toggle("onBypassButton_", at(editorArea, 626, 5, 21, 21), 0),
    toggle("ampOnSwitch_", at(editorArea, 64, 88, 60, 45), 8),
    lever("ampTypeSwitch_", at(editorArea, 129, 88, 40, 45), 9),
    lever("ampChannelSwitch_", at(editorArea, 170, 88, 40, 45), 10),
    knob("ampLowKnob_", at(editorArea, 218, 79, 32, 42), 11, 0.5),
    knob("ampMidKnob_", at(editorArea, 280, 79, 32, 42), 12, 0.5),
    knob("ampHighKnob_", at(editorArea, 340, 79, 33, 42), 13, 0.5),
    knob("ampVolumeKnob_", at(editorArea, 402, 79, 33, 42), 14, 0.5),
    toggle("ampBrightOnSwitch_", at(editorArea, 447, 88, 40, 45), 15),
    knob("ampBiasKnob_", at(editorArea, 498, 85, 16, 17), 16, 0.5),
    knob("ampSagKnob_", at(editorArea, 498, 105, 16, 17), 17, 0.0),
    toggle("stereoCabIrOnSwitch_", at(cabinetPanel, 281, 73, 24, 20), 18),
    toggle("cabOnButtonA_", at(cabinetPanel, 7, 0, 20, 20), 19),
    box("cabTypeMenuA_", at(cabTypeLeft, 0, 1, 207, 18), 20, "Hot-Rodded (1 x 12)", 5),
    stepper("cabMenuDecA_", at(cabTypeLeft, 207, 3, 14, 16), 20, false, 5),
    stepper("cabMenuIncA_", at(cabTypeLeft, 222, 3, 14, 16), 20, true, 5),
    toggle("micPhaseOnButtonA_", at(cabinetPanel, 7, 26, 20, 20), 22),
    box("micTypeMenuA_", at(micTypeLeft, 0, 1, 207, 18), 21, "Dynamic 441", 7),
    stepper("micMenuDecA_", at(micTypeLeft, 207, 3, 14, 16), 21, false, 7),
    stepper("micMenuIncA_", at(micTypeLeft, 222, 3, 14, 16), 21, true, 7),
    toggle("micAngledOnButtonA_", at(cabinetPanel, 7, 52, 20, 20), 23),
    toggle("cabOnButtonB_", at(cabinetPanel, 559, 0, 20, 20), 28),
    box("cabMenuB_", at(cabTypeRight, 32, 1, 207, 18), 29, "Hot-Rodded (1 x 12)", 5),
    stepper("cabMenuDecB_", at(cabTypeRight, 3, 3, 14, 16), 29, false, 5),
    stepper("cabMenuIncB_", at(cabTypeRight, 18, 3, 14, 16), 29, true, 5),
    toggle("micPhaseOnButtonB_", at(cabinetPanel, 559, 26, 20, 20), 31),
    box("micTypeMenuB_", at(micTypeRight, 32, 1, 207, 18), 30, "Dynamic 441", 7),
    stepper("micMenuDecB_", at(micTypeRight, 3, 3, 14, 16), 30, false, 7),
    stepper("micMenuIncB_", at(micTypeRight, 18, 3, 14, 16), 30, true, 7),
    toggle("micAngledOnButtonB_", at(cabinetPanel, 559, 52, 20, 20), 32),
    slider("micMixSliderAB_", at(monoMix, 0, 0, 292, 9), 37, 0.5, false),
    slider("micVolumeSliderA_", at(volPanLeft, 0, 0, 116, 9), 27, 0.5, true),
    slider("micPanningSliderA_", at(volPanLeft, 125, 0, 116, 9), 26, 0.5, true),
    slider("micVolumeSliderB_", at(volPanRight, 124, 0, 116, 8), 36, 0.5, true),
    slider("micPanningSliderB_", at(volPanRight, 0, 0, 116, 8), 35, 0.5, true),
    toggle("autoIrResampleOnButton_", at(bottomBar, 105, 6, 27, 18), 38),
    toggle("filterOnSwitch_", at(bottomBar, 438, 14, 32, 12), 39),
    knob("hpKnob_", at(bottomBar, 480, 13, 15, 15), 40, 0.0),
    knob("lpKnob_", at(bottomBar, 504, 13, 15, 15), 41, 1.0),
    toggle("limiterOnButton_", at(bottomBar, 531, 6, 27, 18), 43),
    knob("outputVolumeKnob_", at(bottomBar, 581, 3, 26, 26), 42, 0.5),
};

// The popup list a combo box opened (a menu window of its own on the display).
juce::Component* openMenu()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}

// Picks the entry as a user would, through the list's own trigger path.
bool pick(juce::Component& menu, const juce::String& text)
{
    for (auto* item : menu.getChildren())
        if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            return handler->getActions().invoke(juce::AccessibilityActionType::press);
    return false;
}
}

class EditorLayout : public EditorFixture, public ::testing::WithParamInterface<LayoutCase>
{
protected:
    void openOnDisplay()
    {
        openEditor();
        editor->addToDesktop(0);
        editor->setVisible(true);
        editortest::deliverMessages();
    }

    // Every parameter but the one named keeps the value it had.
    void expectOthersUnchanged(const std::vector<float>& before, int index)
    {
        const std::vector<float> after = parameterValues();
        for (int i = 0; i < (int) before.size(); ++i)
        {
            if (i != index)
            {
                EXPECT_EQ(after[(size_t) i], before[(size_t) i]) << "parameter " << i;
            }
        }
    }
};

TEST_P(EditorLayout, TheMouseAtTheControlsPlaceMovesItsParameterAndADoubleClickGivesItsDefault)
{
    const LayoutCase c = GetParam();
    processor.setCabinetPanelVisible(true);
    processor.setParameter(18, c.stereo ? 1.0f : 0.0f);
    processor.setParameter(c.index, 0.0f);
    openOnDisplay();
    mouse::Pointer pointer(*editor);
    const juce::Point<float> centre = c.bounds.toFloat().getCentre();
    std::vector<float> before = parameterValues();

    switch (c.gesture)
    {
        case Gesture::click:
            pointer.click(centre);
            break;
        case Gesture::dragUp:
        case Gesture::dragRight:
        case Gesture::dragDown:
        {
            const juce::Point<float> away = c.gesture == Gesture::dragUp      ? juce::Point<float>(0.0f, -300.0f)
                                            : c.gesture == Gesture::dragRight ? juce::Point<float>(300.0f, 0.0f)
                                                                              : juce::Point<float>(0.0f, 200.0f);
            pointer.press(centre);
            pointer.dragTo(centre + away * 0.5f);
            pointer.dragTo(centre + away);
            pointer.release(centre + away);
            break;
        }
        case Gesture::choose:
        {
            pointer.click(centre);
            juce::Component* menu = openMenu();
            ASSERT_NE(menu, nullptr) << "no list opened";
            ASSERT_TRUE(pick(*menu, c.entry));
            DialogTestSupport::deliverUntil([&] { return parameterValues() != before; });
            break;
        }
    }

    EXPECT_EQ(processor.getParameter(c.index), c.moved);
    expectOthersUnchanged(before, c.index);

    if (std::isnan(c.doubleClick))
        return;
    processor.setParameter(c.index, 0.25f);
    editor->timerCallback();
    before = parameterValues();
    // A slider is double-clicked away from its middle, where the first click alone would put it.
    const juce::Point<float> spot = c.gesture == Gesture::dragRight
                                        ? juce::Point<float>((float) c.bounds.getX() + (float) c.bounds.getWidth() * 0.2f,
                                                             centre.y)
                                        : centre;
    pointer.pause();
    pointer.doubleClick(spot);

    EXPECT_EQ(processor.getParameter(c.index), (float) c.doubleClick);
    expectOthersUnchanged(before, c.index);
}

// Tests named after the control, without the trailing underscore.
std::string controlName(const ::testing::TestParamInfo<LayoutCase>& row)
{
    return std::string(row.param.control, std::strlen(row.param.control) - 1);
}

INSTANTIATE_TEST_SUITE_P(EveryControl, EditorLayout, ::testing::ValuesIn(layout), controlName);

// ---------------------------------------------------------------------------------------------
// The buttons and menus that act rather than set a parameter

namespace
{
// What the test can see after the press: the state, and the first entry of a list that opened.
struct Seen
{
    DurovexCorvantisAudioProcessor& processor;
    juce::Component& editor;
    juce::String listShown;

    bool shown(const char* name) const { return editortest::findByName(editor, name)->isVisible(); }
    bool irIs(const char* name) const { return juce::File(processor.getTextParameter(0)).getFileName() == name; }
};

struct ActionCase
{
    const char* control;
    juce::Rectangle<int> bounds;
    bool (*done)(Seen&);
};

std::ostream& operator<<(std::ostream& os, const ActionCase& c) { return os << c.control; }

// The preset folder holds A, B and C, with B current; the impulse-response folder a, b and c,
// with b loaded.
const ActionCase actions[] = {
    { "fileButton_", at(topBar, 140, 6, 27, 18), [](Seen& s) { return s.listShown == "Save Preset"; } },
    { "presetMenu_", at(topBar, 172, 5, 138, 20), [](Seen& s) { return s.listShown == "A.dwrp"; } },
    { "presetDecButton_", at(topBar, 309, 7, 14, 16),
      [](Seen& s) { return s.processor.getCurrentPresetPath() == "A.dwrp"; } },
    { "presetIncButton_", at(topBar, 323, 7, 14, 16),
      [](Seen& s) { return s.processor.getCurrentPresetPath() == "C.dwrp"; } },
    { "presetABButton_", at(topBar, 344, 5, 47, 20), [](Seen& s) { return s.processor.getActiveChannel() == 1; } },
    { "presetCopyButton_", at(topBar, 394, 5, 47, 20),
      [](Seen& s) {
          s.processor.setActiveChannel(1);
          return s.processor.getParameter(13) == 0.25f;
      } },
    { "cabsetButton_", at(topBar, 559, 6, 29, 18), [](Seen& s) { return !s.processor.isCabinetPanelVisible(); } },
    { "aboutShowButton_", at(bottomBar, 9, 5, 87, 18), [](Seen& s) { return s.shown("aboutContainer_"); } },
    { "irLoadButton_", at(bottomBar, 141, 5, 20, 20), [](Seen& s) { return s.shown("irBrowser_"); } },
    { "irUnloadButton_", at(bottomBar, 162, 5, 20, 20),
      [](Seen& s) { return s.processor.getTextParameter(0).isEmpty(); } },
    { "irMenu_", at(bottomBar, 185, 4, 210, 21), [](Seen& s) { return s.listShown == "a.wav"; } },
    { "irDecButton_", at(bottomBar, 399, 5, 14, 20), [](Seen& s) { return s.irIs("a.wav"); } },
    { "irIncButton_", at(bottomBar, 414, 5, 14, 20), [](Seen& s) { return s.irIs("c.wav"); } },
};

// The first entry of the open list, read through its accessibility interface.
juce::String firstEntryOf(juce::Component& menu)
{
    for (auto* item : menu.getChildren())
        if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle().isNotEmpty())
            return handler->getTitle();
    return {};
}

std::string actionName(const ::testing::TestParamInfo<ActionCase>& row)
{
    return std::string(row.param.control, std::strlen(row.param.control) - 1);
}
}

class EditorActionLayout : public EditorFixture, public ::testing::WithParamInterface<ActionCase>
{
};

TEST_P(EditorActionLayout, AClickAtTheControlsPlaceDoesItsAction)
{
    const ActionCase c = GetParam();
    const MenuTestFolder irFolder;
    const juce::File& irs = irFolder.root();
    for (const char* name : { "c.wav", "a.wav", "b.wav" })
        DialogTestSupport::writeWavFile(irs.getChildFile(name));
    for (const char* name : { "C.dwrp", "A.dwrp", "B.dwrp" })
        writePreset(name);
    processor.setActiveChannel(1);
    processor.setParameter(13, 0.75f);
    processor.setActiveChannel(0);
    processor.setParameter(13, 0.25f);
    processor.setCurrentPresetPath("B.dwrp");
    processor.setTextParameter(0, irs.getChildFile("b.wav").getFullPathName());
    processor.setCabinetPanelVisible(true);
    openEditor();
    // On display and active: a list of a program in the background closes at once.
    editor->addToDesktop(0);
    editor->setVisible(true);
    editor->toFront(true);
    editortest::deliverMessages();
    mouse::Pointer pointer(*editor);

    // A list runs its own loop on the press; it is read and closed from inside that loop.
    auto listShown = std::make_shared<juce::String>();
    auto looked = std::make_shared<bool>(false);
    juce::Timer::callAfterDelay(300, [listShown, looked] {
        if (auto* menu = openMenu())
            *listShown = firstEntryOf(*menu);
        juce::PopupMenu::dismissAllActiveMenus();
        *looked = true;
    });
    pointer.click(c.bounds.toFloat().getCentre());
    DialogTestSupport::deliverUntil([looked] { return *looked; });

    Seen seen { processor, *editor, *listShown };
    EXPECT_TRUE(c.done(seen));
}

INSTANTIATE_TEST_SUITE_P(EveryActionControl, EditorActionLayout, ::testing::ValuesIn(actions), actionName);
