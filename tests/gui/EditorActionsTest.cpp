/*
 * Drives the plugin editor against a real processor through the shared fixture, and checks what
 * each user action and each host change does to the processor, to the host and to the controls.
 * Each test first sets processor parameters or writes preset and WAV files under the fixture's
 * preset folder, then calls openEditor, and only after that looks controls up by component name.
 * The editor's timer callback is called by hand as the refresh tick, so a test decides exactly how
 * many refreshes happen and when processor refresh flags are consumed. Parameterised suites run
 * tables of cases through one body, and several tests run host or audio threads against the
 * message thread to check that the last request wins.
 */
#include "EditorFixture.h"
#include "../plugin/ProcessorTestSupport.h"
#include "../plugin/ScopedHome.h"
#include "../plugin/WrapperAudioThread.h"
#include "EditorOptionsMenu.h"
#include "Pictures.h"
#include "PresetPaths.h"
#include "RecordingOpener.h"
#include "SyntheticStrips.h"
#include "Tirnel2StateKickButton.h"
#include "TirnelAlertComponent.h"
#include "TirnelImage.h"
#include "TirnelIrBrowser.h"
#include "TirnelIrMenu.h"
#include "TirnelMicSlider2.h"
#include "TirnelOverwriteComponent.h"
#include "TirnelPresetBrowser.h"
#include "TirnelPresetMenu.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <random>
#include <thread>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

using editortest::EditorFixture;

namespace
{
// What a control draws, as pixels, for comparing two renderings.
bool sameRendering(const juce::Image& a, const juce::Image& b)
{
    // Images of different sizes never match. Otherwise every pixel is compared and the first
    // difference ends the scan, so two renderings count as the same only when they agree at each
    // pixel.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// Renders a freshly made copy button holding the given picture at 47 by 20, as the reference the
// editor's own copy button is compared with. A picture with no data gives the button an empty
// image, not a failed decode.
juce::Image copyButtonRendering(Picture picture)
{
    Tirnel2StateKickButton button("expected");
    button.setBounds(0, 0, 47, 20);
    const PictureData d = pictureData(picture);
    button.setImage(d.size > 0 ? juce::ImageCache::getFromMemory(d.data, (int) d.size) : juce::Image());
    return synthetic::render(button);
}

// Reads the child label named titleText_, which both the alert and the overwrite question use for
// their message. It gives an empty string when no such label exists, so a missing label shows up
// as a mismatch instead of a crash.
juce::String messageOf(juce::Component& alert)
{
    auto* text = dynamic_cast<juce::Label*>(editortest::findByName(alert, "titleText_"));
    return text != nullptr ? text->getText() : juce::String();
}

// A small valid 16-bit mono PCM file, or one whose format tag no reader accepts.
void writeWav(const juce::File& file, bool valid)
{
    // Builds the canonical 44-byte-header WAV in memory: the RIFF size is 36 + 2 × 64 = 164 bytes
    // after the size field, then a 16-byte fmt chunk and 128 bytes of samples.
    juce::MemoryOutputStream out;
    const int samples = 64;
    out.write("RIFF", 4);
    out.writeInt(36 + 2 * samples);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    out.writeInt(16);
    // Format tag 1 is integer PCM; the other tag is the one the comment above says no reader
    // accepts. Every other field stays valid, so only the format is wrong.
    out.writeShort(valid ? 1 : 99);
    out.writeShort(1);
    // 48000 Hz with a byte rate of 48000 × 2 = 96000 and a block align of 2, which matches one
    // channel of two-byte samples.
    out.writeInt(48000);
    out.writeInt(96000);
    out.writeShort(2);
    out.writeShort(16);
    out.write("data", 4);
    out.writeInt(2 * samples);
    // One impulse: the first sample is 20000 and the other 63 are silent.
    for (int i = 0; i < samples; ++i)
        out.writeShort((short) (i == 0 ? 20000 : 0));
    // The parent folder is made first because several callers place the file in folders that do
    // not exist yet.
    file.getParentDirectory().createDirectory();
    file.replaceWithData(out.getData(), out.getDataSize());
}

// A file below the folder whose full path is exactly length characters long; its folders are
// named with the fill character (one that takes two bytes in UTF-8 makes the path longer in bytes).
juce::File fileWithPathLength(const juce::File& folder, int length, juce::juce_wchar fill)
{
    const juce::String name = "impulse.wav";
    juce::File file = folder;
    // Characters still to add between the folder and the name, counting the separator before the
    // 11-character name. With a 30-character folder and a length of 120, missing = 120 - 30 - 1 -
    // 11 = 78.
    int missing = length - folder.getFullPathName().length() - 1 - name.length();
    while (missing > 0)
    {
        // Each folder costs part + 1 characters with its separator. Above 101, a 50-character
        // folder leaves at least 51, enough for one more folder. Otherwise one folder of missing -
        // 1 brings the count to zero. In the example, one folder of 77 characters gives 30 + 1 +
        // 77 + 1 + 11 = 120.
        const int part = missing > 101 ? 50 : missing - 1; // never leaves a single character over
        file = file.getChildFile(juce::String::repeatedString(juce::String::charToString(fill), part));
        missing -= part + 1;
    }
    return file.getChildFile(name);
}
}

// ---------------------------------------------------------------------------------------------
// Channels

TEST_F(EditorFixture, OpeningWithChannelBActiveShowsBAndItsCopyPicture)
{
    // Channel B is made active before the editor exists, so the first state the editor builds must
    // already show B.
    processor.setActiveChannel(1);
    openEditor();
    EXPECT_TRUE(control<juce::Button>("presetABButton_").getToggleState());
    // The copy button must show the B-to-A picture, compared pixel by pixel with a freshly
    // rendered reference.
    EXPECT_TRUE(sameRendering(synthetic::render(control<juce::Component>("presetCopyButton_")),
                              copyButtonRendering(Picture::presetCopyBToA)));
}

TEST_F(EditorFixture, SwitchingToChannelBSendsAllItsValuesToTheHostAndShowsItsPreset)
{
    // The preset file exists, so the path that channel B is given below names a real file.
    writePreset("Bright.dwrp");
    // Channel B gets its own values and preset path. Switching back to A before opening leaves B's
    // settings stored but inactive.
    processor.setActiveChannel(1);
    processor.setParameter(11, 0.9f);
    processor.setParameter(42, 0.7f);
    processor.setCurrentPresetPath("Bright.dwrp");
    processor.setActiveChannel(0);
    processor.setCurrentProgram(0);
    openEditor();
    // One tick first consumes what opening raised, so the flags checked after the switch come from
    // the switch alone.
    editor->timerCallback();

    // Guards the checks below: if both pictures rendered alike, the picture comparisons could not
    // tell the channels apart.
    ASSERT_FALSE(sameRendering(copyButtonRendering(Picture::presetCopyAToB), copyButtonRendering(Picture::presetCopyBToA)));

    click("presetABButton_");

    EXPECT_EQ(processor.getActiveChannel(), 1);
    // All 44 parameter indices, 0 to 43, must be reported to the host in order, since any value
    // may differ between the channels.
    std::vector<int> all;
    for (int i = 0; i < 44; ++i)
        all.push_back(i);
    EXPECT_EQ(host.changedIndices, all);
    EXPECT_EQ(processor.getParameter(11), 0.9f);
    EXPECT_EQ(processor.getParameter(42), 0.7f);
    // The switch leaves the processing modules ready and the processor running, not left suspended
    // midway.
    EXPECT_TRUE(processor.areModulesReady());
    EXPECT_FALSE(processor.isSuspended());
    EXPECT_EQ(control<TirnelPresetMenu>("presetMenu_").getCurrentPath(), juce::String("Bright.dwrp"));
    EXPECT_TRUE(sameRendering(synthetic::render(control<juce::Component>("presetCopyButton_")),
                              copyButtonRendering(Picture::presetCopyBToA)));
    EXPECT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::programChanged));

    // Only after a tick does the amp low knob (index 11) show B's 0.9; the switch raised
    // programChanged for that tick.
    editor->timerCallback();
    EXPECT_FLOAT_EQ((float) control<juce::Slider>("ampLowKnob_").getValue(), 0.9f);

    // Switching again returns to A, and the copy button's picture follows.
    click("presetABButton_");
    EXPECT_EQ(processor.getActiveChannel(), 0);
    EXPECT_TRUE(sameRendering(synthetic::render(control<juce::Component>("presetCopyButton_")),
                              copyButtonRendering(Picture::presetCopyAToB)));
}

TEST_F(EditorFixture, CopyButtonCopiesTheActiveChannelOntoTheOtherAndChangesNothingHeard)
{
    // Channel B is active with index 13 at 0.25; the copy writes B's values onto A.
    processor.setActiveChannel(1);
    processor.setParameter(13, 0.25f);
    openEditor();
    // Flags raised by opening are cleared, so any flag raised by the copy would be seen.
    clearRefreshFlags();

    click("presetCopyButton_");

    // The active channel keeps its value, the host hears of no parameter change and no refresh is
    // asked for, since nothing that plays has changed.
    EXPECT_EQ(processor.getParameter(13), 0.25f);
    EXPECT_TRUE(host.changedIndices.empty());
    EXPECT_FALSE(anyRefreshFlagRaised());
    // Switching to A directly on the processor shows that the copied value arrived on the other
    // channel.
    processor.setActiveChannel(0);
    EXPECT_EQ(processor.getParameter(13), 0.25f);
}

// ---------------------------------------------------------------------------------------------
// Refresh

namespace
{
// Pairs a control's component name with the parameter index it shows and a value to set there.
struct ControlValue
{
    const char* control;
    int index;
    float value;
};

// Every kind of control with a value no control shows at opening.
const ControlValue refreshed[] = {
    { "inputVolumeKnob_", 2, 0.8f },     { "gateThrKnob_", 4, 0.3f },          { "gateAttKnob_", 5, 0.6f },
    { "gateDecKnob_", 6, 0.7f },         { "ampTypeSwitch_", 9, 0.5f },        { "ampChannelSwitch_", 10, 1.0f },
    { "ampLowKnob_", 11, 0.9f },         { "ampMidKnob_", 12, 0.4f },          { "ampHighKnob_", 13, 0.2f },
    { "ampVolumeKnob_", 14, 0.1f },      { "ampBiasKnob_", 16, 0.3f },         { "ampSagKnob_", 17, 0.8f },
    { "micMixSliderAB_", 37, 0.25f },    { "micVolumeSliderA_", 27, 0.75f },   { "micPanningSliderA_", 26, 0.9f },
    { "micVolumeSliderB_", 36, 0.125f }, { "micPanningSliderB_", 35, 0.375f }, { "hpKnob_", 40, 0.6f },
    { "lpKnob_", 41, 0.3f },             { "outputVolumeKnob_", 42, 0.55f },
};
// Toggle controls: each value is 0 or 1, and a button shows on when its value is above zero.
const ControlValue refreshedSwitches[] = {
    { "onBypassButton_", 0, 0.0f },       { "gateOnSwitch_", 3, 1.0f },        { "ampOnSwitch_", 8, 0.0f },
    { "ampBrightOnSwitch_", 15, 0.0f },   { "stereoCabIrOnSwitch_", 18, 1.0f }, { "cabOnButtonA_", 19, 0.0f },
    { "micPhaseOnButtonA_", 22, 1.0f },   { "micAngledOnButtonA_", 23, 1.0f },  { "cabOnButtonB_", 28, 0.0f },
    { "micPhaseOnButtonB_", 31, 1.0f },   { "micAngledOnButtonB_", 32, 1.0f },  { "autoIrResampleOnButton_", 38, 1.0f },
    { "filterOnSwitch_", 39, 1.0f },      { "limiterOnButton_", 43, 1.0f },
};
// Combo boxes: each value is a normalised position over the items, checked below by rounding to
// the nearest item.
const ControlValue refreshedBoxes[] = {
    { "inputChannelMenu_", 1, 1.0f }, { "oversamplingMenu_", 7, 0.5f }, { "cabTypeMenuA_", 20, 0.75f },
    { "micTypeMenuA_", 21, 0.5f },    { "cabMenuB_", 29, 1.0f },        { "micTypeMenuB_", 30, 0.0f },
};
}

TEST_F(EditorFixture, RefreshSetsEveryControlFromTheProcessorWithoutAnyChangeOrNotification)
{
    openEditor();
    // A first tick consumes what opening raised, so the refresh checked below is caused only by
    // the values set next.
    editor->timerCallback();
    for (const auto& c : refreshed)
        processor.setParameter(c.index, c.value);
    for (const auto& c : refreshedSwitches)
        processor.setParameter(c.index, c.value);
    for (const auto& c : refreshedBoxes)
        processor.setParameter(c.index, c.value);
    // Indices 24, 25, 33 and 34 are the X and Y of the two microphone pads, as the checks at the
    // end show; a pad holds two values, so they are set apart from the tables.
    processor.setParameter(24, 0.25f);
    processor.setParameter(25, 0.375f);
    processor.setParameter(33, 0.625f);
    processor.setParameter(34, 0.75f);
    // A snapshot of every parameter after the writes; the refresh must leave them exactly as they
    // are.
    const std::vector<float> set = parameterValues();
    // Writing the parameters on the processor is what raises refreshAllControls; the next tick
    // depends on it to update the controls.
    ASSERT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::refreshAllControls));

    editor->timerCallback();
    // Messages posted during the refresh are delivered before checking, so asynchronous updates
    // made by controls are counted too.
    editortest::deliverMessages();

    for (const auto& c : refreshed)
        EXPECT_FLOAT_EQ((float) control<juce::Slider>(c.control).getValue(), c.value) << c.control;
    for (const auto& c : refreshedSwitches)
        EXPECT_EQ(control<juce::Button>(c.control).getToggleState(), c.value > 0.0f) << c.control;
    for (const auto& c : refreshedBoxes)
    {
        auto& box = control<ComboBoxCustom>(c.control);
        // Rounds value × (items - 1) to the nearest index. With five items, 0.75 gives floor(3.0 +
        // 0.5) = 3; with three items, 0.5 gives floor(1.0 + 0.5) = 1.
        EXPECT_EQ(box.getSelectedItemIndex(), (int) std::floor(c.value * (float) (box.getNumItems() - 1) + 0.5f))
            << c.control;
    }
    EXPECT_FLOAT_EQ(control<TirnelMicSlider2>("micAxisDistancePadA_").getValueX(), 0.25f);
    EXPECT_FLOAT_EQ(control<TirnelMicSlider2>("micAxisDistancePadA_").getValueY(), 0.375f);
    EXPECT_FLOAT_EQ(control<TirnelMicSlider2>("micAxisDistancePadB_").getValueX(), 0.625f);
    EXPECT_FLOAT_EQ(control<TirnelMicSlider2>("micAxisDistancePadB_").getValueY(), 0.75f);

    // Setting a control from the processor must not echo back as a host notification or as a
    // parameter write, and the refresh lowers its flag.
    EXPECT_TRUE(host.changedIndices.empty());
    expectParameterValues(set);
    EXPECT_FALSE(processor.isRefreshFlagRaised(RefreshFlag::refreshAllControls));
}

TEST_F(EditorFixture, FlagsRaisedWithoutRefreshAllControlsWaitForTheNextRefresh)
{
    openEditor();
    editor->timerCallback();
    // Index 19 turns cabinet A off, which raises cabinetAChanged as well as refreshAllControls;
    // the second flag is then lowered by hand.
    processor.setParameter(19, 0.0f);
    processor.clearRefreshFlag(RefreshFlag::refreshAllControls);
    ASSERT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::cabinetAChanged));

    // Without refreshAllControls, the tick leaves the cabinet flag pending and pad A still
    // visible.
    editor->timerCallback();
    EXPECT_TRUE(control<juce::Component>("micAxisDistancePadA_").isVisible());
    EXPECT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::cabinetAChanged));

    // Once refreshAllControls is raised again, the same kind of tick applies the pending cabinet
    // change: pad A hides and its flag is consumed.
    processor.raiseRefreshFlag(RefreshFlag::refreshAllControls);
    editor->timerCallback();
    EXPECT_FALSE(control<juce::Component>("micAxisDistancePadA_").isVisible());
    EXPECT_FALSE(processor.isRefreshFlagRaised(RefreshFlag::cabinetAChanged));
}

TEST_F(EditorFixture, AHostChangeArrivingDuringARefreshIsShownByTheNextOne)
{
    openEditor();
    editor->timerCallback();
    auto& knob = control<juce::Slider>("inputVolumeKnob_");
    // The host automates from its own thread while the editor ticks as fast as it can; once the
    // host is done, one more tick must show its last value, wherever it fell in a refresh.
    for (int round = 0; round < 200; ++round)
    {
        // The final value alternates between 0.8 and 0.2, so a stale value left from the previous
        // round cannot pass.
        const float last = (round % 2 == 0) ? 0.8f : 0.2f;
        std::atomic<bool> hostDone { false };
        // The host thread writes an intermediate 0.5, waits 10 × (round % 20) microseconds, which
        // is 0 to 190, and then writes the final value. This moves the final write to a different
        // point of the editor's refreshes each round.
        std::thread automation([&] {
            processor.setParameter(2, 0.5f);
            std::this_thread::sleep_for(std::chrono::microseconds(10 * (round % 20)));
            processor.setParameter(2, last);
            hostDone.store(true);
        });
        // The message thread ticks as fast as it can while the host writes, so a refresh often
        // reads between the two writes.
        while (!hostDone.load())
            editor->timerCallback();
        // After the join the host is done, and exactly one more tick must show the last value,
        // even when the final write arrived while a refresh was reading.
        automation.join();
        editor->timerCallback();
        ASSERT_FLOAT_EQ((float) knob.getValue(), last) << "round " << round;
    }
}

TEST_F(EditorFixture, PresetPathIsAppliedOnThreeTicksAndAKnobMoveMarksThePresetModified)
{
    writePreset("Clean.dwrp");
    writePreset("Other.dwrp");
    processor.setCurrentPresetPath("Clean.dwrp");
    openEditor();
    auto& menu = control<TirnelPresetMenu>("presetMenu_");

    // For the three ticks after opening, the editor keeps pushing the processor's preset path into
    // the menu, so a path set in the menu is overwritten each time.
    for (int tick = 0; tick < 3; ++tick)
    {
        menu.setCurrentPath("Other.dwrp");
        editor->timerCallback();
        EXPECT_EQ(menu.getCurrentPath(), juce::String("Clean.dwrp")) << "tick " << tick;
    }
    // On the fourth tick the menu is no longer overwritten and keeps what was set.
    menu.setCurrentPath("Other.dwrp");
    editor->timerCallback();
    EXPECT_EQ(menu.getCurrentPath(), juce::String("Other.dwrp"));

    // The name is shown without its extension while it matches. After a knob moves, the next tick
    // appends the modified marker.
    menu.setCurrentPath("Clean.dwrp");
    EXPECT_EQ(menu.getText(), juce::String("Clean"));
    control<juce::Slider>("ampMidKnob_").setValue(0.77, juce::sendNotificationSync);
    editor->timerCallback();
    EXPECT_EQ(menu.getText(), juce::String("Clean*"));
}

TEST_F(EditorFixture, AProgramChangeByTheHostShowsTheProgramsPresetAtTheNextTick)
{
    writePreset("Clean.dwrp");
    writePreset("Lead.dwrp");
    processor.setCurrentPresetPath("Clean.dwrp");
    openEditor();
    // Four ticks let the path updates after opening run out, so the tick after the program change
    // is an ordinary one.
    for (int tick = 0; tick < 4; ++tick)
        editor->timerCallback();

    // Program 3 is selected and given its preset path, as the host would do; one tick then shows
    // Lead in the menu.
    processor.setCurrentProgram(3);
    processor.setCurrentPresetPath("Lead.dwrp");
    editor->timerCallback();

    auto& menu = control<TirnelPresetMenu>("presetMenu_");
    EXPECT_EQ(menu.getCurrentPath(), juce::String("Lead.dwrp"));
    EXPECT_EQ(menu.getText(), juce::String("Lead"));
}

TEST_F(EditorFixture, MeterAndClipIndicatorShowTheProcessorsLevels)
{
    // A chain of gains alone: amplifier and cabinets off, output gain 2.
    processor.setParameter(8, 0.0f);
    processor.setParameter(19, 0.0f);
    processor.setParameter(28, 0.0f);
    processor.setParameter(42, 1.0f);
    // Prepared at 44.1 kHz with 512-sample blocks, the size of the buffer processed below.
    processor.prepareToPlay(44100.0, 512);
    openEditor();
    auto& meter = control<TirnelImage>("inputMeter_");
    // The meter and clip LED images are replaced by synthetic strips of 10 and 2 frames. The frame
    // on show can then be read back from the centre pixel of each rendering.
    meter.setImage(synthetic::strip(43, 12, 10), 10);
    auto& clip = control<TirnelImage>("outputClipLed_");
    clip.setImage(synthetic::strip(12, 12, 2), 2);
    // Before any audio, both show frame 0.
    editor->timerCallback();
    EXPECT_EQ(synthetic::frameAt(synthetic::render(meter), 21, 6), 0);
    EXPECT_EQ(synthetic::frameAt(synthetic::render(clip), 6, 6), 0);

    // One block whose last sample peaks at 0.55 at unity input gain, 1.1 at the output; so does
    // one early enough to reach the clip detection, after the amplifier slot's delay, within
    // the block.
    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    // Samples 256 and 511 of both channels are set to 0.55. The last sample drives the input
    // meter, and the earlier one, as the comment above says, reaches the clip detection within the
    // block.
    for (const int peak : { 256, 511 })
    {
        buffer.setSample(0, peak, 0.55f);
        buffer.setSample(1, peak, 0.55f);
    }
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    // 0.55 at the input is doubled by the output gain to 1.1, above full scale, so the clip LED is
    // on.
    ASSERT_EQ(processor.getInputMeterLevel(), 0.55f);
    ASSERT_EQ(processor.getClipLedOn(), 1.0f);

    // The next tick shows frame 5 of the meter's 10 and the clip LED's lit frame 1.
    editor->timerCallback();
    EXPECT_EQ(synthetic::frameAt(synthetic::render(meter), 21, 6), 5);
    EXPECT_EQ(synthetic::frameAt(synthetic::render(clip), 6, 6), 1);
}

// ---------------------------------------------------------------------------------------------
// Presets

TEST_F(EditorFixture, NextPresetOnTheLastPresetLoadsTheFirstAndPreviousOnTheFirstLoadsTheLast)
{
    // Written out of name order: the menu steps in name order, whatever the folder's listing.
    processor.setParameter(11, 0.8f);
    // two.dwrp is written with index 11 at 0.8 and One.dwrp with 0.2, so the loaded value tells
    // which preset was applied.
    writePreset("two.dwrp");
    processor.setParameter(11, 0.2f);
    writePreset("One.dwrp");

    // The test starts on two.dwrp, the last preset in case-insensitive name order, with index 11
    // moved to 0.5 so that a load shows.
    processor.setCurrentPresetPath("two.dwrp");
    openEditor();
    processor.setParameter(11, 0.5f);
    clearRefreshFlags();

    // Next wraps from the last preset to the first, One.dwrp, and raises both refresh flags.
    click("presetIncButton_");
    EXPECT_EQ(processor.getCurrentPresetPath(), juce::String("One.dwrp"));
    EXPECT_FLOAT_EQ(processor.getParameter(11), 0.2f);
    EXPECT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::refreshAllControls));
    EXPECT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::programChanged));

    // Previous wraps from the first preset back to the last, with no alert.
    click("presetDecButton_");
    EXPECT_EQ(processor.getCurrentPresetPath(), juce::String("two.dwrp"));
    EXPECT_FLOAT_EQ(processor.getParameter(11), 0.8f);
    EXPECT_FALSE(control<juce::Component>("alert_").isVisible());
}

TEST_F(EditorFixture, APresetFromANewerVersionIsLoadedAndTheUserIsTold)
{
    processor.setParameter(12, 0.9f);
    // Builds a preset from the current state with 0.9 at index 12, and marks every section that
    // carries presetVersion as version 2.0.
    auto xml = processor.createStateXml(true);
    for (auto* section : xml->getChildIterator())
        if (section->hasAttribute("presetVersion"))
            section->setAttribute("presetVersion", "2.0");
    xml->writeTo(presets.root().getChildFile("Future.dwrp"));
    // Index 12 goes back to 0.1, so the load shows as 0.9. Future.dwrp is the only preset, so next
    // wraps onto it.
    processor.setParameter(12, 0.1f);
    processor.setCurrentPresetPath("Future.dwrp");
    openEditor();

    click("presetIncButton_");

    EXPECT_FLOAT_EQ(processor.getParameter(12), 0.9f);
    auto& alert = control<TirnelAlertComponent>("alert_");
    EXPECT_TRUE(alert.isVisible());
    // Icon type 1, and a message naming the file and saying it came from a newer version; the
    // preset is still applied.
    EXPECT_EQ(alert.getIconType(), 1);
    EXPECT_TRUE(messageOf(alert).startsWith(
        "\"Future.dwrp\"\nwas made using a newer version of Durovex Corvantis.\nTo use this preset correctly, "
        "please install the newest version from: "));
}

namespace
{
// A preset the editor cannot read, reached from the popup or by a step from the preset in use.
struct RefusedPresetCase
{
    const char* name;
    const char* content; // null: a FIFO
    // True: chosen from the rebuilt popup. False: reached by the next button from A Lead.dwrp,
    // which sorts before every refused name.
    bool viaPopup;
};

// The id of file's item in the menu's last build, or 0.
int itemIdOf(const TirnelOptionMenuTree& menu, const juce::File& file)
{
    // Scans ids 1 to the item count and compares full paths, so two entries with the same shown
    // name are still told apart.
    for (int id = 1; id <= menu.getNumItems(); ++id)
        if (menu.getItemPath(id) == file.getFullPathName())
            return id;
    return 0;
}

// Names each case in the test output by its file and its route.
std::ostream& operator<<(std::ostream& os, const RefusedPresetCase& c)
{
    return os << c.name << (c.viaPopup ? " popup" : " next");
}

// The damaged preset holds a processing instruction inside Properties, and the foreign one names
// another deviceProductID. The FIFO cases make a named pipe, whose opening for reading blocks
// while it has no writer. The foreign preset is tried only from the popup.
const RefusedPresetCase refusedPresetCases[] = {
    { "Broken.dwrp", "<tirnelPatch><Properties><?x?></Properties></tirnelPatch>", true },
    { "Broken.dwrp", "<tirnelPatch><Properties><?x?></Properties></tirnelPatch>", false },
    { "Other.dwrp", "<tirnelPatch><DeviceName/><Properties deviceProductID=\"com.other\"/></tirnelPatch>", true },
    { "Live.dwrp", nullptr, true },
    { "Live.dwrp", nullptr, false },
};
}

class EditorRefusedPreset : public EditorFixture, public ::testing::WithParamInterface<RefusedPresetCase>
{
};

TEST_P(EditorRefusedPreset, ChangesNothingAndTheUserIsToldItCouldNotBeRead)
{
    const RefusedPresetCase c = GetParam();
    processor.setParameter(11, 0.3f);
    writePreset("A Lead.dwrp");
    const juce::File refused = presets.root().getChildFile(c.name);
    // Real content is written as text. A null content makes a FIFO with owner read and write
    // permission instead, which no one ever writes to.
    if (c.content != nullptr)
        ASSERT_TRUE(refused.replaceWithText(c.content));
    else
        ASSERT_EQ(::mkfifo(refused.getFullPathName().toRawUTF8(), 0600), 0);
    // A knob moved since the preset was loaded: the name carries the marker.
    openEditorThenMoveAKnob("A Lead.dwrp", 0.6f);
    auto& menu = control<TirnelPresetMenu>("presetMenu_");
    ASSERT_EQ(menu.getText(), juce::String("A Lead*"));
    // The values after the knob move, which the refused load must leave untouched.
    const std::vector<float> values = parameterValues();

    if (c.viaPopup)
    {
        // The popup is rebuilt so that it lists the refused file, and the file's id is found by
        // its full path.
        menu.rebuild();
        const int refusedId = itemIdOf(menu, refused);
        ASSERT_NE(refusedId, 0);
        menu.choosePopupItem(refusedId);
    }
    else
    {
        click("presetIncButton_");
    }

    // The preset in use, the menu's path and its modified marker all stay as they were.
    EXPECT_EQ(processor.getCurrentPresetPath(), juce::String("A Lead.dwrp"));
    EXPECT_EQ(menu.getCurrentPath(), juce::String("A Lead.dwrp"));
    EXPECT_EQ(menu.getText(), juce::String("A Lead*"));
    EXPECT_TRUE(menu.isModified());
    expectParameterValues(values);
    auto& alert = control<TirnelAlertComponent>("alert_");
    EXPECT_TRUE(alert.isVisible());
    // The message quotes the file name exactly as the case gives it.
    EXPECT_EQ(messageOf(alert), "\"" + juce::String(c.name) + "\"\ncould not be read as a preset. Nothing was changed.");
}

// Five cases: two damaged, one foreign and two FIFOs.
INSTANTIATE_TEST_SUITE_P(DamagedForeignAndBlocking, EditorRefusedPreset, ::testing::ValuesIn(refusedPresetCases));

namespace
{
// A step refused a file; then a detour (what happens meanwhile, one of the enum D), the refused
// file repaired or not, and the next step.
template <class D>
struct DetourCase
{
    // Which intervening action a case runs.
    D detour;
    // Whether the refused file is made readable again before the next step.
    bool repairedMeanwhile;
};

// Prints the detour as its integer value, since an enum class has no names at run time.
template <class D>
std::ostream& operator<<(std::ostream& os, const DetourCase<D>& c)
{
    return os << static_cast<int>(c.detour) << (c.repairedMeanwhile ? " repaired" : " still broken");
}

// Each detour with the refused file repaired meanwhile, and still broken.
template <class D>
std::vector<DetourCase<D>> repairedAndStillBroken(std::initializer_list<D> detours)
{
    // Each detour is listed repaired first, then still broken: six detours give twelve cases and
    // five give ten.
    std::vector<DetourCase<D>> cases;
    for (D detour : detours)
        for (bool repaired : { true, false })
            cases.push_back({ detour, repaired });
    return cases;
}

// A processing instruction inside Properties, the same damage as in the refused-preset cases; it
// is used to break B and C.
const char* const unreadablePreset = "<tirnelPatch><Properties><?x?></Properties></tirnelPatch>";

// Each way of leaving the playing preset and coming back to it between a refused step and the next
// step.
enum class PresetDetour
{
    refreshTicksOnly,
    otherPresetAndBackFromThePopup,
    playingPresetFromThePopup,
    playingPresetSavedOver,
    otherProgramAndBackByTheHost,
    otherChannelAndBack,
};
}

class EditorPresetDetour : public EditorFixture, public ::testing::WithParamInterface<DetourCase<PresetDetour>>
{
protected:
    // Runs count refresh ticks. Four covers the three ticks over which the editor re-applies a
    // preset path, plus one.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }
};

// A step refused by a preset goes on from it at the next step, even after the editor's refresh
// has put the playing preset into the menu again; after anything else was chosen, loaded or
// saved meanwhile, the next step goes on from the playing preset and tries the refused one again.
TEST_P(EditorPresetDetour, AStepAfterAnotherChoiceSkipsNothing)
{
    const DetourCase<PresetDetour> c = GetParam();
    // Presets A to D are written with index 11 at 0.1, 0.2, 0.3 and 0.4. B's good text is kept
    // before B is broken, so a case can repair it.
    processor.setParameter(11, 0.1f);
    writePreset("A.dwrp");
    processor.setParameter(11, 0.2f);
    const juce::File b = writePreset("B.dwrp");
    const juce::String repairedB = b.loadFileAsString();
    ASSERT_TRUE(b.replaceWithText(unreadablePreset));
    processor.setParameter(11, 0.3f);
    writePreset("C.dwrp");
    processor.setParameter(11, 0.4f);
    writePreset("D.dwrp");
    // Another program, and the other channel of this one, name C.
    processor.setCurrentProgram(1);
    processor.setCurrentPresetPath("C.dwrp");
    processor.setCurrentProgram(0);
    processor.setActiveChannel(1);
    processor.setCurrentPresetPath("C.dwrp");
    processor.setActiveChannel(0);
    processor.setCurrentPresetPath("D.dwrp");
    openEditor();
    ticks(4);
    auto& menu = control<TirnelPresetMenu>("presetMenu_");
    auto& alert = control<TirnelAlertComponent>("alert_");

    // A step that loads and, before the editor's next tick, one that is refused.
    click("presetIncButton_");
    ASSERT_EQ(processor.getCurrentPresetPath(), juce::String("A.dwrp"));
    click("presetIncButton_");
    ASSERT_TRUE(alert.isVisible());
    ASSERT_EQ(processor.getCurrentPresetPath(), juce::String("A.dwrp"));
    // Hiding the alert lets a later refused step show it afresh.
    alert.hide();
    // The refresh that follows the load puts A into the menu again on three ticks.
    ticks(4);

    switch (c.detour)
    {
    case PresetDetour::refreshTicksOnly:
        break;
    // Loads C from the popup, lets the refresh settle, then picks A again from the popup.
    case PresetDetour::otherPresetAndBackFromThePopup:
        menu.choosePopupItem(presets.itemIdIn(menu, "C.dwrp"));
        ASSERT_EQ(processor.getCurrentPresetPath(), juce::String("C.dwrp"));
        ticks(4);
        menu.choosePopupItem(presets.itemIdIn(menu, "A.dwrp"));
        break;
    case PresetDetour::playingPresetFromThePopup:
        menu.choosePopupItem(presets.itemIdIn(menu, "A.dwrp"));
        break;
    // Save Preset asks first, since A exists, and okClicked writes the preset over it.
    case PresetDetour::playingPresetSavedOver:
    {
        editor->performOptionsMenuItem(EditorOptionsMenu::savePreset);
        auto& question = control<TirnelOverwriteComponent>("overwritePresetComponent_");
        ASSERT_TRUE(question.isVisible());
        question.okClicked();
        break;
    }
    // The host switches to program 1, whose preset is C, and then back to program 0.
    case PresetDetour::otherProgramAndBackByTheHost:
        processor.setCurrentProgram(1);
        ticks(4);
        ASSERT_EQ(menu.getCurrentPath(), juce::String("C.dwrp"));
        processor.setCurrentProgram(0);
        break;
    // Switching to B shows B's preset C; switching again returns to A.
    case PresetDetour::otherChannelAndBack:
        click("presetABButton_");
        ticks(4);
        ASSERT_EQ(menu.getCurrentPath(), juce::String("C.dwrp"));
        click("presetABButton_");
        break;
    }
    // Whatever the detour, A is playing and shown with no alert before B is repaired or left
    // broken.
    ticks(4);
    ASSERT_EQ(processor.getCurrentPresetPath(), juce::String("A.dwrp"));
    ASSERT_EQ(menu.getCurrentPath(), juce::String("A.dwrp"));
    ASSERT_FALSE(alert.isVisible());
    if (c.repairedMeanwhile)
    {
        ASSERT_TRUE(b.replaceWithText(repairedB));
    }

    // With only ticks in between, the step goes on from the refused B and loads C (0.3). After any
    // detour it starts again from A, so B is tried again: loaded as 0.2 if repaired, otherwise
    // refused with A's 0.1 kept.
    click("presetIncButton_");
    if (c.detour == PresetDetour::refreshTicksOnly)
    {
        // Nothing else happened: the step goes on from the refused preset.
        EXPECT_EQ(processor.getCurrentPresetPath(), juce::String("C.dwrp"));
        EXPECT_FLOAT_EQ(processor.getParameter(11), 0.3f);
        EXPECT_FALSE(alert.isVisible());
    }
    else if (c.repairedMeanwhile)
    {
        EXPECT_EQ(processor.getCurrentPresetPath(), juce::String("B.dwrp"));
        EXPECT_EQ(menu.getCurrentPath(), juce::String("B.dwrp"));
        EXPECT_FLOAT_EQ(processor.getParameter(11), 0.2f);
        EXPECT_FALSE(alert.isVisible());
    }
    else
    {
        EXPECT_EQ(processor.getCurrentPresetPath(), juce::String("A.dwrp"));
        EXPECT_EQ(menu.getCurrentPath(), juce::String("A.dwrp"));
        EXPECT_FLOAT_EQ(processor.getParameter(11), 0.1f);
        EXPECT_TRUE(alert.isVisible());
        EXPECT_EQ(messageOf(alert), juce::String("\"B.dwrp\"\ncould not be read as a preset. Nothing was changed."));
    }
}

INSTANTIATE_TEST_SUITE_P(ChoicesLoadsSavesAndProgramChanges, EditorPresetDetour,
                         ::testing::ValuesIn(repairedAndStillBroken(
                             { PresetDetour::refreshTicksOnly, PresetDetour::otherPresetAndBackFromThePopup,
                               PresetDetour::playingPresetFromThePopup, PresetDetour::playingPresetSavedOver,
                               PresetDetour::otherProgramAndBackByTheHost, PresetDetour::otherChannelAndBack })));

TEST_F(EditorFixture, TwoRefusedPresetStepsInARowLeaveThePlayingPresetMarkedModified)
{
    // In name order the presets are A, then the unreadable B and C, then D with 0.4. Index 11 is
    // 0.1 when A is opened and is moved to 0.6.
    writePreset("A.dwrp");
    for (const char* name : { "B.dwrp", "C.dwrp" })
        ASSERT_TRUE(presets.root().getChildFile(name).replaceWithText(unreadablePreset));
    processor.setParameter(11, 0.4f);
    writePreset("D.dwrp");
    processor.setParameter(11, 0.1f);
    openEditorThenMoveAKnob("A.dwrp", 0.6f);
    auto& menu = control<TirnelPresetMenu>("presetMenu_");
    ASSERT_EQ(menu.getText(), juce::String("A*"));
    auto& alert = control<TirnelAlertComponent>("alert_");

    // Each refused step leaves A playing, marked modified, with the knob's 0.6 intact. Each step
    // goes on from the file refused before it, so the second step tries C, not B again.
    for (const char* refused : { "B.dwrp", "C.dwrp" })
    {
        click("presetIncButton_");
        EXPECT_EQ(messageOf(alert), "\"" + juce::String(refused) + "\"\ncould not be read as a preset. Nothing was changed.");
        alert.hide();
        EXPECT_EQ(menu.getText(), juce::String("A*")) << refused;
        EXPECT_TRUE(menu.isModified()) << refused;
        EXPECT_FLOAT_EQ(processor.getParameter(11), 0.6f) << refused;
    }

    // The third step goes on from C to D, which loads and clears the modified marker.
    click("presetIncButton_");
    EXPECT_EQ(processor.getCurrentPresetPath(), juce::String("D.dwrp"));
    EXPECT_EQ(menu.getText(), juce::String("D"));
}

TEST_F(EditorFixture, APresetHandEditedWithBannerCommentsAndADocumentTypeLoads)
{
    processor.setParameter(11, 0.8f);
    const juce::File file = writePreset("Banner.dwrp");
    processor.setParameter(11, 0.2f);
    // Adds a document type and a comment made of dashes before the root element, and a comment
    // holding a double dash before Properties. Strict XML forbids "--" inside a comment, yet the
    // preset must load.
    const juce::String text = file.loadFileAsString().replace(
        "<tirnelPatch", "<!DOCTYPE tirnelPatch>\n<!------ lead ------>\n<tirnelPatch");
    ASSERT_TRUE(file.replaceWithText(text.replace("<Properties", "<!-- warm -- and loud --><Properties")));
    openEditor();

    auto& menu = control<TirnelPresetMenu>("presetMenu_");
    menu.rebuild();
    // Banner.dwrp is the only preset, so it is item 1 of the rebuilt popup.
    menu.choosePopupItem(1);

    EXPECT_EQ(processor.getCurrentPresetPath(), juce::String("Banner.dwrp"));
    EXPECT_FLOAT_EQ(processor.getParameter(11), 0.8f);
    EXPECT_FALSE(control<juce::Component>("alert_").isVisible());
}

TEST_F(EditorFixture, APresetChosenFromTheMenuIsLoadedAndEveryCabinetViewIsRefreshed)
{
    // The preset is written with cabinet A off (index 19 at 0), then index 19 is turned on, so
    // loading the preset is a change.
    processor.setParameter(19, 0.0f);
    writePreset("NoCabA.dwrp");
    processor.setParameter(19, 1.0f);
    openEditor();
    editor->timerCallback();
    clearRefreshFlags();

    auto& menu = control<TirnelPresetMenu>("presetMenu_");
    menu.rebuild();
    menu.choosePopupItem(1);

    EXPECT_EQ(processor.getCurrentPresetPath(), juce::String("NoCabA.dwrp"));
    EXPECT_EQ(processor.getParameter(19), 0.0f);
    // Loading from the menu raises every cabinet and microphone flag along with the full refresh
    // and the program change, so each view is redrawn.
    for (RefreshFlag flag : { RefreshFlag::stereoCabChanged, RefreshFlag::cabinetAChanged, RefreshFlag::cabinetBChanged,
                              RefreshFlag::micAChanged, RefreshFlag::micBChanged, RefreshFlag::refreshAllControls,
                              RefreshFlag::programChanged })
        EXPECT_TRUE(processor.isRefreshFlagRaised(flag)) << static_cast<int>(flag);
    // After a tick, pad A is hidden, since cabinet A is off.
    editor->timerCallback();
    EXPECT_FALSE(control<juce::Component>("micAxisDistancePadA_").isVisible());
}

TEST_F(EditorFixture, APresetNamingAMissingImpulseResponseLoadsUnmodifiedAndShowsItsNameGrey)
{
    // A path in a folder that does not exist, so the impulse response is missing when the preset
    // loads.
    const juce::String missing = presets.root().getChildFile("unplugged drive/Hall.wav").getFullPathName();
    processor.setIrPath(missing);
    writePreset("Away.dwrp");
    processor.setIrPath({});
    openEditor();
    editor->timerCallback();
    clearRefreshFlags();

    auto& presetMenu = control<TirnelPresetMenu>("presetMenu_");
    presetMenu.rebuild();
    presetMenu.choosePopupItem(1);
    // Five ticks cover the path re-applications that follow a load.
    for (int tick = 0; tick < 5; ++tick)
        editor->timerCallback();

    // The missing path is kept as stored, and the preset name has no modified marker. The IR menu
    // shows the file's base name in grey, 0xff555555.
    EXPECT_EQ(processor.getIrPath(), missing);
    EXPECT_EQ(presetMenu.getText(), juce::String("Away"));
    auto& irMenu = control<TirnelIrMenu>("irMenu_");
    EXPECT_EQ(irMenu.getText(), juce::String("Hall"));
    EXPECT_EQ(irMenu.findColour(juce::Label::textColourId), juce::Colour(0xff555555));
}

// On this system a backslash is part of a file name: a preset named "AC\DC" is listed, loads
// from the popup and by a step, and a state saved with it brings it back as the preset in use,
// which Save Preset then offers to overwrite.
TEST_F(EditorFixture, APresetNamedWithABackslashLoadsEverywhereItIsListed)
{
    processor.setParameter(11, 0.8f);
    const juce::File named = writePreset("AC\\DC.dwrp");
    processor.setParameter(11, 0.2f);
    writePreset("Clean.dwrp");
    // The backslash stays inside one file name: no folder AC is made.
    ASSERT_FALSE(presets.root().getChildFile("AC").exists());
    processor.setCurrentPresetPath("Clean.dwrp");
    openEditor();
    editor->timerCallback();
    auto& menu = control<TirnelPresetMenu>("presetMenu_");
    auto& alert = control<TirnelAlertComponent>("alert_");
    // Maps the stored current path back to a file under the preset root, to compare with the file
    // written.
    const auto inUse = [this] { return PresetPaths::toFile(presets.root(), processor.getCurrentPresetPath()); };

    // Only two presets exist, so previous from Clean reaches AC\DC, which loads with its 0.8.
    click("presetDecButton_");
    EXPECT_FALSE(alert.isVisible());
    EXPECT_FLOAT_EQ(processor.getParameter(11), 0.8f);
    EXPECT_EQ(inUse(), named);

    // Next goes back to Clean (0.2), then the popup chooses AC\DC by its name.
    click("presetIncButton_");
    ASSERT_FLOAT_EQ(processor.getParameter(11), 0.2f);
    menu.rebuild();
    menu.choosePopupItem(presets.itemIdIn(menu, "AC\\DC.dwrp"));
    EXPECT_FALSE(alert.isVisible());
    EXPECT_FLOAT_EQ(processor.getParameter(11), 0.8f);
    EXPECT_EQ(inUse(), named);

    // The state is saved while AC\DC is in use. Next moves away, and restoring the state must
    // bring AC\DC back unmodified.
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    click("presetIncButton_");
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    for (int tick = 0; tick < 5; ++tick)
        editor->timerCallback();
    EXPECT_EQ(inUse(), named);
    EXPECT_EQ(menu.getText(), juce::String("AC\\DC"));
    EXPECT_FALSE(menu.isModified());

    // Save Preset finds that the restored file exists and asks to overwrite it by its full path,
    // not by a path split at the backslash.
    editor->performOptionsMenuItem(EditorOptionsMenu::savePreset);
    auto& question = control<TirnelOverwriteComponent>("overwritePresetComponent_");
    EXPECT_TRUE(question.isVisible());
    EXPECT_EQ(question.presetPath_, named.getFullPathName());
    EXPECT_FALSE(alert.isVisible());
}

// "~" names the home folder, and the loader opens the expanded path: a preset naming a "~" path
// whose expansion is too long loads without it, and the user is told which file was refused.
TEST_F(EditorFixture, APresetWhoseImpulseResponsePathExpandsPastTheRuleLoadsWithoutItAndTheUserIsTold)
{
    // A home folder of 21 characters, as in "/home/guitarist-name".
    char homeTemplate[] = "/tmp/dc-edhome-XXXXXX";
    ASSERT_NE(::mkdtemp(homeTemplate), nullptr);
    const juce::File home(homeTemplate);
    const ScopedHome scopedHome(homeTemplate);
    // Expanded, the path is 264 characters: home 21, three 50-character folders with their
    // separators (153), a 77-character folder and its separator (78), and the 11-character name.
    // The tilde form replaces the 21 home characters with one, giving 244.
    const juce::File ir = fileWithPathLength(home, 264, 'c');
    writeWav(ir, true);
    const juce::String tildePath = "~" + ir.getFullPathName().substring(home.getFullPathName().length());
    // 244 is below the 259 characters the IR cases accept, so only the expansion passes the limit.
    ASSERT_EQ(tildePath.length(), 244);
    auto preset = processor.createStateXml(true);
    // The preset's Text element under Properties holds the impulse response path, and its text is
    // replaced with the tilde form.
    auto* text = preset->getChildByName("Properties")->getChildByName("Text");
    text->deleteAllTextElements();
    text->addTextElement(tildePath);
    ASSERT_TRUE(preset->writeTo(presets.root().getChildFile("Far.dwrp")));
    openEditor();
    editor->timerCallback();

    auto& menu = control<TirnelPresetMenu>("presetMenu_");
    menu.rebuild();
    menu.choosePopupItem(presets.itemIdIn(menu, "Far.dwrp"));
    for (int tick = 0; tick < 5; ++tick)
        editor->timerCallback();

    // The preset still loads, but the impulse response is dropped: the loader is off, the IR menu
    // shows its prompt and the alert names only the file.
    EXPECT_EQ(processor.getCurrentPresetPath(), juce::String("Far.dwrp"));
    EXPECT_EQ(processor.getIrPath(), juce::String());
    EXPECT_FALSE(processor.getIrLoader().isOn());
    EXPECT_EQ(control<TirnelIrMenu>("irMenu_").getText(), juce::String(TirnelIrMenu::prompt));
    auto& alert = control<TirnelAlertComponent>("alert_");
    EXPECT_TRUE(alert.isVisible());
    EXPECT_EQ(messageOf(alert), "\"impulse.wav\"\nThe Impulse Response file path is too long, it cannot be loaded.");
    // The temporary home folder is deleted at the end, since mkdtemp leaves it behind.
    home.deleteRecursively();
}

TEST_F(EditorFixture, SavePresetAsksBeforeOverwritingAnExistingFileAndOtherwiseOpensTheSaveBrowser)
{
    writePreset("Sub/Crunch.dwrp");
    // The stored path uses a backslash between folder and name, and it must still resolve to
    // Sub/Crunch.dwrp under the root.
    processor.setCurrentPresetPath("Sub\\Crunch.dwrp");
    openEditor();

    editor->performOptionsMenuItem(EditorOptionsMenu::savePreset);
    auto& question = control<TirnelOverwriteComponent>("overwritePresetComponent_");
    EXPECT_TRUE(question.isVisible());
    EXPECT_EQ(question.presetPath_, presets.root().getChildFile("Sub/Crunch.dwrp").getFullPathName());
    // The question quotes the path relative to the root, with a forward slash.
    EXPECT_EQ(messageOf(question),
              juce::String("Are you sure you want to overwrite this preset?\n\n\"Sub/Crunch.dwrp\""));
    EXPECT_FALSE(control<juce::Component>("savePresetBrowser_").isVisible());
    question.hide();

    // With a stored path that names no file, Save Preset skips the question and opens the save
    // browser.
    processor.setCurrentPresetPath("Missing.dwrp");
    editor->performOptionsMenuItem(EditorOptionsMenu::savePreset);
    EXPECT_TRUE(control<juce::Component>("savePresetBrowser_").isVisible());
    EXPECT_FALSE(question.isVisible());
}

// A preset under the longest name the file system takes (made elsewhere, or saved here) is saved
// over like any other: the temporary file the save writes first is named within the limit too.
TEST_F(EditorFixture, SavePresetOverAPresetWithTheLongestNameTheFileSystemTakesSavesIt)
{
    // 250 letters plus ".dwrp" make a 255-character name, the usual per-name limit of the
    // platform's file systems.
    const juce::String name = juce::String::repeatedString("n", 250) + ".dwrp";
    {
        // Written in place: JUCE's own temporary file would pass the limit.
        juce::FileOutputStream out(presets.root().getChildFile(name));
        ASSERT_TRUE(out.openedOk());
        out.writeText(processor.createStateXml(true)->toString(), false, false, nullptr);
    }
    // The name is shown without its extension and marked modified after the knob move.
    openEditorThenMoveAKnob(name, 0.7f);
    auto& menu = control<TirnelPresetMenu>("presetMenu_");
    ASSERT_EQ(menu.getText(), name.upToLastOccurrenceOf(".", false, false) + "*");

    // Saving over the preset in use must succeed, although the temporary file written beside it
    // needs a name within the same limit.
    ASSERT_TRUE(saveOverThePresetInUse());

    EXPECT_FALSE(control<TirnelAlertComponent>("alert_").isVisible());
    EXPECT_EQ(menu.getText(), name.upToLastOccurrenceOf(".", false, false));
    EXPECT_FALSE(menu.isModified());
    auto saved = juce::XmlDocument::parse(presets.root().getChildFile(name));
    ASSERT_NE(saved, nullptr);
    // isPresetModified compares the saved file with the current state; false shows that the file
    // now holds the moved knob.
    EXPECT_FALSE(processor.isPresetModified(std::move(saved)));
    // No temporary file is left next to the preset.
    EXPECT_EQ(namesIn(presets.root()), juce::StringArray { name });
}

// A preset the user made read-only is not replaced, whoever runs the program: the mode the user
// gave it is what counts, and the answer says so, naming the preset.
TEST_F(EditorFixture, SavePresetOverAWriteProtectedPresetTellsSoAndLeavesItAsItWas)
{
    // 0444 makes the file read-only for everyone. The test expects refusal whoever runs it, so the
    // mode decides, not whether a write would succeed.
    const juce::File file = writePreset("Locked.dwrp");
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0444), 0);
    const juce::String before = file.loadFileAsString();
    openEditorThenMoveAKnob("Locked.dwrp", 0.7f);
    auto& menu = control<TirnelPresetMenu>("presetMenu_");

    // Told at once: no question first about replacing a preset that will not be replaced.
    EXPECT_FALSE(saveOverThePresetInUse());

    auto& alert = control<TirnelAlertComponent>("alert_");
    EXPECT_TRUE(alert.isVisible());
    EXPECT_EQ(messageOf(alert),
              juce::String("\"Locked.dwrp\"\ncould not be saved: the preset is write-protected. Nothing was saved."));
    // Content, mode bits and folder listing are all unchanged (07777 masks out the file type), and
    // the name keeps its modified marker.
    EXPECT_EQ(file.loadFileAsString(), before);
    struct stat info {};
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(namesIn(presets.root()), juce::StringArray { "Locked.dwrp" });
    EXPECT_EQ(menu.getText(), juce::String("Locked*"));
}

// "Crunch.dwrp" is a link to a preset in a shared folder: saving over it writes the shared preset,
// through a temporary file in the shared folder, and the link stays.
TEST_F(EditorFixture, SavePresetOverALinkedPresetWritesTheFileTheLinkLeadsToAndKeepsTheLink)
{
    // MenuTestFolder gives a separate temporary folder that plays the shared folder.
    MenuTestFolder shared;
    const juce::File sharedPreset = shared.addFile("Crunch.dwrp", "old");
    // Mode 0664 is set so the test can check that the save keeps the target's mode.
    ASSERT_EQ(::chmod(sharedPreset.getFullPathName().toRawUTF8(), 0664), 0);
    const juce::File link = presets.root().getChildFile("Crunch.dwrp");
    // The link is made in the preset folder and points at the shared preset.
    ASSERT_TRUE(sharedPreset.createSymbolicLink(link, true));
    openEditorThenMoveAKnob("Crunch.dwrp", 0.7f);

    ASSERT_TRUE(saveOverThePresetInUse());

    EXPECT_FALSE(control<TirnelAlertComponent>("alert_").isVisible());
    // The link still leads to the same target, the target holds the saved state with its mode
    // still 0664, and the shared folder holds no leftover temporary file.
    EXPECT_TRUE(link.isSymbolicLink());
    EXPECT_EQ(link.getLinkedTarget(), sharedPreset);
    const auto saved = juce::XmlDocument::parse(sharedPreset);
    ASSERT_NE(saved, nullptr);
    EXPECT_FALSE(processor.isPresetModified(juce::XmlDocument::parse(sharedPreset)));
    struct stat info {};
    ASSERT_EQ(::stat(sharedPreset.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(namesIn(shared.root()), juce::StringArray { "Crunch.dwrp" });
    EXPECT_EQ(processor.getCurrentPresetPath(), juce::String("Crunch.dwrp"));
    EXPECT_EQ(control<TirnelPresetMenu>("presetMenu_").getText(), juce::String("Crunch"));
}

// The first thing a new user tries: with no presets at all, the arrows change nothing and say
// nothing about a file that was never there.
TEST_F(EditorFixture, WithNoPresetsTheArrowsChangeNothingAndSayNothing)
{
    // Runs twice: once with the preset folder deleted, then with it present but empty.
    for (const bool folderMade : { false, true })
    {
        SCOPED_TRACE(folderMade ? "an empty preset folder" : "no preset folder yet");
        presets.root().deleteRecursively();
        if (folderMade)
            presets.root().createDirectory();
        // A stored path that names no file, so there is nothing to step from or to.
        processor.setCurrentPresetPath("A Clean.dwrp");
        openEditor();
        editor->timerCallback();
        clearRefreshFlags();
        const std::vector<float> values = parameterValues();
        // Neither arrow shows an alert, changes the path, raises a flag or changes any parameter.
        for (const char* arrow : { "presetIncButton_", "presetDecButton_" })
        {
            click(arrow);
            EXPECT_FALSE(control<juce::Component>("alert_").isVisible()) << arrow;
            EXPECT_EQ(processor.getCurrentPresetPath(), juce::String("A Clean.dwrp")) << arrow;
            EXPECT_FALSE(anyRefreshFlagRaised()) << arrow;
            expectParameterValues(values);
        }
        // A preset put in the folder since is gone to at the next click.
        presets.root().createDirectory();
        // First.dwrp is written with 0.3 and the value then moved to 0.6, so the next click must
        // load it.
        processor.setParameter(11, 0.3f);
        writePreset("First.dwrp");
        processor.setParameter(11, 0.6f);
        click("presetIncButton_");
        EXPECT_EQ(processor.getCurrentPresetPath(), juce::String("First.dwrp"));
        EXPECT_FLOAT_EQ(processor.getParameter(11), 0.3f);
        // The editor is destroyed, so the second pass opens a fresh one after the folder is
        // deleted again.
        editor.reset();
    }
}

TEST_F(EditorFixture, SavePresetAsCreatesTheMissingPresetFolderAndOpensTheSaveBrowser)
{
    presets.root().deleteRecursively();
    openEditor();
    // Save Preset As creates the deleted folder before it shows the browser.
    editor->performOptionsMenuItem(EditorOptionsMenu::savePresetAs);
    EXPECT_TRUE(presets.root().isDirectory());
    EXPECT_TRUE(control<juce::Component>("savePresetBrowser_").isVisible());
}

TEST_F(EditorFixture, OnAFirstStartBothSaveItemsOpenThePanelAtTheNewPresetFolder)
{
    // A documents folder without any Tirnel folder in it.
    const juce::File presetFolder = presets.root().getChildFile("Tirnel/Presets/DurovexCorvantis");
    // Points the processor at a preset folder below the root that does not exist yet.
    processor.setPresetFolder(presetFolder);
    openEditor();
    auto& panel = control<TirnelPresetBrowser>("savePresetBrowser_");
    for (int item : { EditorOptionsMenu::savePreset, EditorOptionsMenu::savePresetAs })
    {
        // The whole new branch is deleted before each item, so each item must create the folder
        // itself.
        presets.root().getChildFile("Tirnel").deleteRecursively();
        editor->performOptionsMenuItem(item);
        EXPECT_TRUE(panel.isVisible()) << item;
        EXPECT_TRUE(presetFolder.isDirectory()) << item;
        // The panel's browser is rooted at the new folder.
        EXPECT_EQ(panel.getBrowserComponent()->getRoot(), presetFolder) << item;
        panel.hide();
    }
}

// ---------------------------------------------------------------------------------------------
// Options menu

TEST_F(EditorFixture, LockInputChannelChosenTwiceReturnsToTheFirstStateAndTheTickFollows)
{
    openEditor();
    const bool first = processor.isStaticParameterLocked("inputChannel");
    // Builds the options menu from the current lock state and reports whether the lock item is
    // ticked, or false if the item is not found.
    auto tickShown = [this] {
        const auto menu = EditorOptionsMenu::create(processor.isStaticParameterLocked("inputChannel"));
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().itemID == EditorOptionsMenu::lockInputChannel)
                return it.getItem().isTicked;
        return false;
    };
    EXPECT_EQ(tickShown(), first);

    clearRefreshFlags();
    // Toggling the lock raises a full refresh and a program change.
    editor->performOptionsMenuItem(EditorOptionsMenu::lockInputChannel);
    EXPECT_EQ(processor.isStaticParameterLocked("inputChannel"), !first);
    EXPECT_EQ(tickShown(), !first);
    EXPECT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::refreshAllControls));
    EXPECT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::programChanged));

    // A second toggle returns to the first state, and the tick follows.
    editor->performOptionsMenuItem(EditorOptionsMenu::lockInputChannel);
    EXPECT_EQ(processor.isStaticParameterLocked("inputChannel"), first);
    EXPECT_EQ(tickShown(), first);
}

TEST_F(EditorFixture, DismissingTheOptionsMenuDoesNothing)
{
    openEditor();
    clearRefreshFlags();
    const bool locked = processor.isStaticParameterLocked("inputChannel");
    // 0 is what a dismissed JUCE popup menu returns, and 99 is another id outside the items this
    // file uses. Neither may raise flags, change the lock or open any dialog.
    editor->performOptionsMenuItem(0);
    editor->performOptionsMenuItem(99);
    EXPECT_FALSE(anyRefreshFlagRaised());
    EXPECT_EQ(processor.isStaticParameterLocked("inputChannel"), locked);
    for (const char* dialog : { "savePresetBrowser_", "overwritePresetComponent_", "irBrowser_", "alert_" })
        EXPECT_FALSE(control<juce::Component>(dialog).isVisible()) << dialog;
}

TEST_F(EditorFixture, AMissingUserManualIsReportedWithItsPath)
{
    // The manual's expected location; the test needs it to be absent.
    const juce::File manual = EditorOptionsMenu::userManualFile();
    ASSERT_FALSE(manual.existsAsFile());
    openEditor();
    editor->performOptionsMenuItem(EditorOptionsMenu::userManual);
    auto& alert = control<TirnelAlertComponent>("alert_");
    EXPECT_TRUE(alert.isVisible());
    // Icon type 4, with the full path quoted in the message.
    EXPECT_EQ(alert.getIconType(), 4);
    EXPECT_EQ(messageOf(alert), "User manual on: \"" + manual.getFullPathName() + "\" is not available.");
}

namespace
{
// Gives the test program another home folder, and so another documents folder, while it lives.
class TemporaryHome
{
    // Declared first, so the folder exists before ScopedHome points the home at it. Members are
    // destroyed in reverse order, so ScopedHome goes before the folder does.
    DialogTestSupport::TemporaryFolder home_;
    ScopedHome scoped_ { home_.get().getFullPathName().toStdString() };
};
}

TEST_F(EditorFixture, ManualAndPresetFolderGoToTheOpenerAsOnePathAndAreNeverRun)
{
    TemporaryHome home;
    // writeMarkingScript puts a script at the manual's path; wasRunAsProgram at the end reports
    // whether anything executed it.
    const juce::File manual = writeMarkingScript(EditorOptionsMenu::userManualFile());
    ASSERT_TRUE(manual.isAChildOf(juce::File::getSpecialLocation(juce::File::userHomeDirectory)));
    // A folder name with quotes, an apostrophe, a semicolon and a shell command, which must reach
    // the opener as one argument.
    const juce::File folder = presets.root().getChildFile("it's \"my\" presets; touch x");
    folder.createDirectory();
    processor.setPresetFolder(folder);
    // RecordingOpener records whether the opener command ran and which arguments it got.
    RecordingOpener recorder;
    openEditor();

    const struct
    {
        int item;
        juce::File opened;
    } cases[] = { { EditorOptionsMenu::userManual, manual }, { EditorOptionsMenu::goToPresetFolder, folder } };
    for (const auto& c : cases)
    {
        // The record is reset for each case. The opener runs asynchronously, so messages are
        // delivered until it has run.
        recorder.forget();
        editor->performOptionsMenuItem(c.item);
        ASSERT_TRUE(DialogTestSupport::deliverUntil([&] { return recorder.wasRun(); })) << c.item;
        // Exactly one argument: the full path, unsplit and with no added quoting.
        EXPECT_EQ(recorder.arguments(), juce::StringArray(c.opened.getFullPathName())) << c.item;
    }
    EXPECT_FALSE(wasRunAsProgram(manual));
}

TEST_F(EditorFixture, AManualOrPresetFolderThatCannotBeOpenedIsReportedWithWhatFailed)
{
    TemporaryHome home;
    const juce::File manual = EditorOptionsMenu::userManualFile();
    manual.getParentDirectory().createDirectory();
    // The manual exists, so the failures come from the opener, not from a missing file.
    manual.replaceWithText("%PDF");
    const juce::File folder = presets.root();
    const juce::String manualPath = "\"" + manual.getFullPathName() + "\"";
    const juce::String folderPath = "\"" + folder.getFullPathName() + "\"";
    const struct
    {
        int item;
        int exitStatus; // -1: there is no opener at all
        juce::String expected;
    } cases[] = {
        // xdg-open's "no method available": the manual or folder is there, nothing opens it.
        { EditorOptionsMenu::userManual, 3, "There is no application on this system to open the user manual:\n" + manualPath },
        { EditorOptionsMenu::goToPresetFolder, 3,
          "There is no application on this system to open the preset folder:\n" + folderPath },
        { EditorOptionsMenu::userManual, -1, "There is no application on this system to open the user manual:\n" + manualPath },
        { EditorOptionsMenu::goToPresetFolder, -1,
          "There is no application on this system to open the preset folder:\n" + folderPath },
        // The application it chose failed.
        { EditorOptionsMenu::userManual, 4, "The user manual could not be opened:\n" + manualPath },
        { EditorOptionsMenu::goToPresetFolder, 4, "The preset folder could not be opened:\n" + folderPath },
        // Gone by the time the opener looked.
        { EditorOptionsMenu::userManual, 2, "User manual on: " + manualPath + " is not available." },
        { EditorOptionsMenu::goToPresetFolder, 2, "Preset folder on: " + folderPath + " is not available." },
    };
    openEditor();
    auto& alert = control<TirnelAlertComponent>("alert_");
    for (const auto& c : cases)
    {
        // The opener exits with the case's status. For -1 the status passed is 0, and the command
        // is then replaced by a program name that does not exist, so no opener runs at all.
        RecordingOpener opener(std::max(c.exitStatus, 0));
        if (c.exitStatus < 0)
            DesktopOpener::setCommand("durovex-no-such-opener");
        editor->performOptionsMenuItem(c.item);
        // The alert appears only after the opener finishes, so messages are delivered until it is
        // visible.
        ASSERT_TRUE(DialogTestSupport::deliverUntil([&] { return alert.isVisible(); })) << c.expected;
        EXPECT_EQ(alert.getIconType(), 4);
        EXPECT_EQ(messageOf(alert), c.expected);
        // Each case hides the alert, so the next case must show it again.
        alert.hide();
    }
}

TEST_F(EditorFixture, OnAFirstStartGoToPresetFolderMakesTheFolderAndOpensIt)
{
    const juce::File folder = presets.root().getChildFile("Tirnel/Presets/DurovexCorvantis");
    processor.setPresetFolder(folder);
    RecordingOpener recorder;
    openEditor();
    // Go to Preset Folder creates the missing folder, then hands its path to the opener with no
    // alert.
    editor->performOptionsMenuItem(EditorOptionsMenu::goToPresetFolder);
    EXPECT_TRUE(folder.isDirectory());
    ASSERT_TRUE(DialogTestSupport::deliverUntil([&] { return recorder.wasRun(); }));
    EXPECT_EQ(recorder.arguments(), juce::StringArray(folder.getFullPathName()));
    DialogTestSupport::deliverPending();
    EXPECT_FALSE(control<juce::Component>("alert_").isVisible());

    // A folder that cannot be made (a file has its name) is reported as not there, unopened.
    const juce::File blocked = presets.root().getChildFile("blocked");
    // A plain file named blocked makes its child folder impossible to create.
    blocked.replaceWithText("x");
    processor.setPresetFolder(blocked.getChildFile("DurovexCorvantis"));
    recorder.forget();
    editor->performOptionsMenuItem(EditorOptionsMenu::goToPresetFolder);
    auto& alert = control<TirnelAlertComponent>("alert_");
    EXPECT_TRUE(alert.isVisible());
    // The failure is reported as the folder not being available, and the opener is never run.
    EXPECT_EQ(messageOf(alert), "Preset folder on: \"" + blocked.getChildFile("DurovexCorvantis").getFullPathName()
                                    + "\" is not available.");
    DialogTestSupport::deliverPending();
    EXPECT_FALSE(recorder.wasRun());
}

// ---------------------------------------------------------------------------------------------
// Impulse responses

namespace
{
// One impulse response choice: the length of its full path, the character that fills its folders,
// and whether its header is valid.
struct IrCase
{
    int pathLength;
    juce::juce_wchar folderCharacter;
    bool validHeader;
    const char* message; // empty: accepted
};

// Prints the length and the header flag for test names.
std::ostream& operator<<(std::ostream& os, const IrCase& c) { return os << c.pathLength << " " << c.validHeader; }

const char* const tooLong = "The Impulse Response file path is too long, it cannot be loaded.";
// 259 characters are accepted and 260 refused with either fill. 0xfc takes two bytes in UTF-8, so
// the 259-character path there is longer in bytes yet still accepted. The last case has a short
// path and a bad header.
const IrCase irCases[] = {
    { 120, 'd', true, "" },
    { 259, 'd', true, "" },
    { 260, 'd', true, tooLong },
    // Counted in characters, whatever their length in UTF-8 bytes.
    { 200, 0xfc, true, "" },
    { 259, 0xfc, true, "" },
    { 260, 0xfc, true, tooLong },
    { 120, 'd', false, "Unrecognised *.wav format. Please use another file." },
};
}

class EditorIrChoice : public EditorFixture, public ::testing::WithParamInterface<IrCase>
{
};

TEST_P(EditorIrChoice, AChosenFileIsCheckedBeforeTheProcessorTakesIt)
{
    const IrCase c = GetParam();
    // The path is built to the exact character count the case names.
    const juce::File file = fileWithPathLength(presets.root(), c.pathLength, c.folderCharacter);
    ASSERT_EQ(file.getFullPathName().length(), c.pathLength);
    writeWav(file, c.validHeader);
    openEditor();
    editor->timerCallback();
    clearRefreshFlags();

    auto& menu = control<TirnelIrMenu>("irMenu_");
    // The file is put into the menu as the browser would do it, then the editor is told the label
    // text changed, which is where acceptance is decided.
    menu.setIrFile(file.getFullPathName());
    editor->labelTextChanged(&menu);

    auto& alert = control<TirnelAlertComponent>("alert_");
    if (juce::String(c.message).isEmpty())
    {
        // Accepted: text parameter 0 holds the path and irPathChanged is raised.
        EXPECT_EQ(processor.getTextParameter(0), file.getFullPathName());
        EXPECT_FALSE(alert.isVisible());
        // The editor has already shown the file: the refresh leaves the menu alone.
        EXPECT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::irPathChanged));
        // Clearing the menu and then ticking shows that the refresh does not set the menu again
        // for a path the editor already showed.
        menu.setIrFile({});
        editor->timerCallback();
        EXPECT_EQ(menu.getText(), juce::String(TirnelIrMenu::prompt));
    }
    else
    {
        // Refused: the path never reaches the processor, no refresh flag is raised, and the
        // message names the file.
        EXPECT_EQ(processor.getTextParameter(0), juce::String());
        EXPECT_TRUE(alert.isVisible());
        // Named, since the menu goes back to the file that plays.
        EXPECT_EQ(messageOf(alert), "\"impulse.wav\"\n" + juce::String(c.message));
        EXPECT_FALSE(anyRefreshFlagRaised());
    }
}

INSTANTIATE_TEST_SUITE_P(PathsAndHeaders, EditorIrChoice, ::testing::ValuesIn(irCases));

TEST_F(EditorFixture, UnloadingWithNoImpulseResponseDoesNothing)
{
    openEditor();
    editor->timerCallback();
    clearRefreshFlags();
    // With no impulse response loaded, unloading raises no flag and the menu keeps its prompt.
    click("irUnloadButton_");
    EXPECT_FALSE(anyRefreshFlagRaised());
    EXPECT_EQ(control<TirnelIrMenu>("irMenu_").getText(), juce::String(TirnelIrMenu::prompt));
}

TEST_F(EditorFixture, UnloadingAnImpulseResponseEmptiesThePathAndShowsThePrompt)
{
    const juce::File file = presets.root().getChildFile("irs/room.wav");
    writeWav(file, true);
    processor.setTextParameter(0, file.getFullPathName());
    openEditor();
    // Opening shows the loaded file's base name.
    EXPECT_EQ(control<TirnelIrMenu>("irMenu_").getText(), juce::String("room"));

    // Unload empties text parameter 0, shows the prompt and raises irPathChanged.
    click("irUnloadButton_");
    EXPECT_EQ(processor.getTextParameter(0), juce::String());
    EXPECT_EQ(control<TirnelIrMenu>("irMenu_").getText(), juce::String(TirnelIrMenu::prompt));
    EXPECT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::irPathChanged));
}

// Hosts keep the state (the desktop program in its settings file), and learn of changes that no
// parameter carries only when told.
TEST_F(EditorFixture, ChangesThatNoParameterCarriesTellTheHostTheStateChanged)
{
    const juce::File room = presets.root().getChildFile("irs/room.wav");
    const juce::File hall = presets.root().getChildFile("irs/hall.wav");
    writeWav(room, true);
    writeWav(hall, true);
    processor.setTextParameter(0, room.getFullPathName());
    openEditor();
    // The browser panel is modal, which it stays only on a window that is showing.
    editor->addToDesktop(0);
    editor->setVisible(true);
    editor->timerCallback();

    // Each action has a name for the trace and the code that performs it.
    struct Action
    {
        const char* name;
        std::function<void()> act;
    };
    const Action actions[] = {
        { "copying the channel onto the other", [this] { click("presetCopyButton_"); } },
        { "locking the input channel", [this] { editor->performOptionsMenuItem(EditorOptionsMenu::lockInputChannel); } },
        { "stepping to the next impulse response", [this] { click("irIncButton_"); } },
        { "unloading the impulse response", [this] { click("irUnloadButton_"); } },
        { "choosing an impulse response in the browser", [&, this] {
              // Opens the browser, points it at room.wav, runs its timer and clicks OK, then
              // delivers the messages the choice posts.
              click("irLoadButton_");
              auto& panel = control<TirnelIrBrowser>("irBrowser_");
              panel.getBrowserComponent()->setRoot(room.getParentDirectory());
              panel.getBrowserComponent()->setFileName(room.getFileName());
              panel.timerCallback();
              dynamic_cast<juce::Button*>(editortest::findByName(panel, "OK"))->triggerClick();
              editortest::deliverMessages();
          } },
    };
    for (const Action& action : actions)
    {
        SCOPED_TRACE(action.name);
        // Each action must raise the host's state-change count, since none of these changes
        // travels as a parameter.
        const int before = host.stateChanges;
        action.act();
        EXPECT_GT(host.stateChanges, before);
    }
    // The sequence ends on room.wav: the step wrapped to hall, the unload emptied the path, and
    // the browser brought room back.
    EXPECT_EQ(processor.getTextParameter(0), room.getFullPathName());
}

TEST_F(EditorFixture, NextImpulseResponseLoadsTheFollowingFileOfTheFolderAndARefusedOneIsNotTaken)
{
    const juce::File a = presets.root().getChildFile("irs/a.wav");
    const juce::File b = presets.root().getChildFile("irs/b.wav");
    writeWav(a, true);
    // b.wav gets a bad header, so it is refused.
    writeWav(b, false);
    processor.setTextParameter(0, a.getFullPathName());
    openEditor();
    auto& menu = control<TirnelIrMenu>("irMenu_");
    ASSERT_EQ(menu.getNumItems(), 2);

    // With only two files, next lands on b in either listing order. b is refused and the menu
    // returns to a.
    click("irIncButton_");

    // Whichever order the folder lists them in, the other file is the broken one; the menu goes
    // back to the one that plays.
    EXPECT_EQ(processor.getTextParameter(0), a.getFullPathName());
    EXPECT_TRUE(control<juce::Component>("alert_").isVisible());
    EXPECT_EQ(menu.getCurrentFile(), a.getFullPathName());
    EXPECT_EQ(menu.getText(), juce::String("a"));
}

namespace
{
// A file refused by the editor, next to a.wav, a good one: its header is broken, or its path is
// too long for the loader.
struct RefusedIrCase
{
    const char* name;
    bool validHeader;
    bool viaPopup; // else by the next button
    // Whether a.wav is playing before the refused file is tried.
    bool goodOneLoaded;
    bool storable = true; // else its message names the whole path that cannot be stored
};

std::ostream& operator<<(std::ostream& os, const RefusedIrCase& c)
{
    return os << c.name << (c.viaPopup ? " popup" : " next") << (c.goodOneLoaded ? " after a" : " alone");
}

const RefusedIrCase refusedIrCases[] = {
    { "b.wav", false, false, true },
    { "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.wav", true, false, true },
    { "b.wav", false, true, true },
    { "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.wav", true, true, true },
    { "b.wav", false, true, false },
    { "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.wav", true, true, false },
    // Names the program could not store as they are: control characters, bytes that are not text.
    { "b\tc.wav", true, false, true, false },
    { "b\nc.wav", true, true, true, false },
    { "b\xc2\x85" "c.wav", true, true, false, false },
    { "b\x96" "c.wav", true, false, true, false },
    { "b\xed\xa0\x80" "c.wav", true, true, true, false },
};
}

class EditorRefusedIr : public EditorFixture, public ::testing::WithParamInterface<RefusedIrCase>
{
};

TEST_P(EditorRefusedIr, TheMenuNamesTheImpulseResponseThatPlaysAndTheMessageTheRefusedOne)
{
    const RefusedIrCase c = GetParam();
    // A folder whose path leaves room for a.wav but not for the long name.
    const juce::File folder = fileWithPathLength(presets.root(), 240, 'd').getParentDirectory();
    const juce::File a = folder.getChildFile("a.wav");
    const juce::File refused = folder.getChildFile(juce::String(juce::CharPointer_UTF8(c.name)));
    writeWav(a, true);
    writeWav(refused, c.validHeader);
    if (c.goodOneLoaded)
        processor.setTextParameter(0, a.getFullPathName());
    openEditor();
    editor->timerCallback();
    auto& menu = control<TirnelIrMenu>("irMenu_");

    // Next from a, or from nothing, reaches the refused file. The popup is used only when a.wav
    // plays; otherwise the path is set in the menu directly.
    if (!c.viaPopup)
        click("irIncButton_");
    else if (c.goodOneLoaded)
    {
        const int refusedId = itemIdOf(menu, refused);
        ASSERT_NE(refusedId, 0);
        menu.choosePopupItem(refusedId);
    }
    else
    {
        // Nothing plays: the file reaches the menu as the browser or a host would put it there.
        menu.setIrFile(refused.getFullPathName());
        editor->labelTextChanged(&menu);
    }

    auto& alert = control<TirnelAlertComponent>("alert_");
    EXPECT_TRUE(alert.isVisible());
    if (c.storable)
    {
        EXPECT_EQ(messageOf(alert), "\"" + juce::String(c.name) + "\"\n"
                                        + (c.validHeader ? tooLong : "Unrecognised *.wav format. Please use another file."));
    }
    else
    {
        EXPECT_EQ(messageOf(alert), "\"" + refused.getFullPathName()
                                        + "\"\ncannot be used: its name or path cannot be stored. Please rename or move it.");
    }
    // The processor and the menu keep a.wav when it was playing; otherwise they stay empty with
    // the prompt shown.
    EXPECT_EQ(processor.getTextParameter(0), c.goodOneLoaded ? a.getFullPathName() : juce::String());
    EXPECT_EQ(menu.getCurrentFile(), c.goodOneLoaded ? a.getFullPathName() : juce::String());
    EXPECT_EQ(menu.getText(), c.goodOneLoaded ? juce::String("a") : juce::String(TirnelIrMenu::prompt));
}

INSTANTIATE_TEST_SUITE_P(HeadersAndLengths, EditorRefusedIr, ::testing::ValuesIn(refusedIrCases));

TEST_F(EditorFixture, AStepRefusedByOneFileGoesOnFromItAtTheNextStep)
{
    const juce::File folder = presets.root().getChildFile("irs");
    for (const char* name : { "a.wav", "b.wav", "c.wav" })
        writeWav(folder.getChildFile(name), true);
    processor.setTextParameter(0, folder.getChildFile("a.wav").getFullPathName());
    openEditor();
    auto& menu = control<TirnelIrMenu>("irMenu_");
    ASSERT_EQ(menu.getNumItems(), 3);
    // Whatever order the folder lists them in, the file after a.wav is made the broken one.
    const int first = menu.getSelectedItemId();
    const juce::File broken(menu.getItemPath(first % 3 + 1));
    const juce::File third(menu.getItemPath((first + 1) % 3 + 1));
    // Overwrites the file after a.wav with a bad header. The menu was built before this, so its
    // items are unchanged.
    writeWav(broken, false);

    click("irIncButton_");
    EXPECT_EQ(menu.getText(), juce::String("a"));
    auto& alert = control<TirnelAlertComponent>("alert_");
    EXPECT_TRUE(alert.isVisible());
    alert.hide();

    // The second step goes on from the refused file and loads the third, with no alert.
    click("irIncButton_");
    EXPECT_EQ(processor.getTextParameter(0), third.getFullPathName());
    EXPECT_EQ(menu.getCurrentFile(), third.getFullPathName());
    EXPECT_FALSE(alert.isVisible());
}

namespace
{
// What happens between an impulse-response step that was refused and the next step.
enum class Detour
{
    otherFileAndBackFromThePopup,
    playingFileFromThePopup,
    playingFileFromTheBrowser,
    unloadThenPlayingFileFromTheBrowser,
    playingFileSetByTheHost,
};
}

class EditorIrDetour : public EditorFixture, public ::testing::WithParamInterface<DetourCase<Detour>>
{
protected:
    // Opens the browser, points it at the file and loads the selection directly, then ticks once.
    void loadThroughBrowser(const juce::File& file)
    {
        click("irLoadButton_");
        auto& panel = control<TirnelIrBrowser>("irBrowser_");
        panel.getBrowserComponent()->setRoot(file.getParentDirectory());
        panel.getBrowserComponent()->setFileName(file.getFileName());
        panel.loadSelectedFile();
        editor->timerCallback();
    }
};

// After a step refused a file, the next step goes on from it; after anything else was chosen or
// loaded meanwhile, the next step goes on from the file that plays and tries the refused one again.
TEST_P(EditorIrDetour, AStepAfterAnotherChoiceSkipsNothing)
{
    const DetourCase<Detour> c = GetParam();
    const juce::File irs = presets.root().getChildFile("irs");
    // a and c are good and b is broken. a plays at the start, so next reaches b, which is refused.
    const juce::File a = irs.getChildFile("a.wav"), b = irs.getChildFile("b.wav"), cFile = irs.getChildFile("c.wav");
    writeWav(a, true);
    writeWav(b, false);
    writeWav(cFile, true);
    processor.setTextParameter(0, a.getFullPathName());
    openEditor();
    // The browser is modal, which it stays only on a window that is showing.
    editor->addToDesktop(0);
    editor->setVisible(true);
    editor->timerCallback();
    auto& menu = control<TirnelIrMenu>("irMenu_");
    auto& alert = control<TirnelAlertComponent>("alert_");

    click("irIncButton_");
    ASSERT_TRUE(alert.isVisible());
    ASSERT_EQ(processor.getTextParameter(0), a.getFullPathName());
    alert.hide();

    switch (c.detour)
    {
    case Detour::otherFileAndBackFromThePopup:
        // Goes to c from the popup and back to a.
        menu.choosePopupItem(presets.itemIdIn(menu, "irs/c.wav"));
        ASSERT_EQ(processor.getTextParameter(0), cFile.getFullPathName());
        menu.choosePopupItem(presets.itemIdIn(menu, "irs/a.wav"));
        break;
    case Detour::playingFileFromThePopup:
        menu.choosePopupItem(presets.itemIdIn(menu, "irs/a.wav"));
        break;
    case Detour::playingFileFromTheBrowser:
        loadThroughBrowser(a);
        break;
    case Detour::unloadThenPlayingFileFromTheBrowser:
        click("irUnloadButton_");
        loadThroughBrowser(a);
        break;
    // The host sets the same path again and raises the flags a host change brings; one tick shows
    // it.
    case Detour::playingFileSetByTheHost:
        processor.setTextParameter(0, a.getFullPathName());
        processor.raiseRefreshFlag(RefreshFlag::refreshAllControls);
        processor.raiseRefreshFlag(RefreshFlag::irPathChanged);
        editor->timerCallback();
        break;
    }
    // Every detour ends with a playing and shown in the menu, with no alert.
    ASSERT_EQ(processor.getTextParameter(0), a.getFullPathName());
    ASSERT_EQ(menu.getCurrentFile(), a.getFullPathName());
    ASSERT_FALSE(alert.isVisible());
    if (c.repairedMeanwhile)
        writeWav(b, true);

    // Unlike the preset detours, every case here is a detour, so the step starts from a and tries
    // b again: b loads if repaired and is refused again otherwise.
    click("irIncButton_");
    if (c.repairedMeanwhile)
    {
        EXPECT_EQ(processor.getTextParameter(0), b.getFullPathName());
        EXPECT_EQ(menu.getCurrentFile(), b.getFullPathName());
        EXPECT_FALSE(alert.isVisible());
    }
    else
    {
        EXPECT_EQ(processor.getTextParameter(0), a.getFullPathName());
        EXPECT_TRUE(alert.isVisible());
        EXPECT_EQ(messageOf(alert), "\"b.wav\"\nUnrecognised *.wav format. Please use another file.");
    }
}

INSTANTIATE_TEST_SUITE_P(ChoicesLoadsAndUnloads, EditorIrDetour,
                         ::testing::ValuesIn(repairedAndStillBroken(
                             { Detour::otherFileAndBackFromThePopup, Detour::playingFileFromThePopup,
                               Detour::playingFileFromTheBrowser, Detour::unloadThenPlayingFileFromTheBrowser,
                               Detour::playingFileSetByTheHost })));

TEST_F(EditorFixture, LoadButtonOpensTheBrowserThatReportsItsPathToTheEditor)
{
    openEditor();
    click("irLoadButton_");
    EXPECT_TRUE(control<juce::Component>("irBrowser_").isVisible());
}

TEST_F(EditorFixture, AFileAcceptedInTheBrowserPlaysIsNamedAndTheNextRefreshLeavesTheMenuAlone)
{
    const juce::File room = presets.root().getChildFile("irs/Room.wav");
    const juce::File hall = presets.root().getChildFile("irs/Hall.wav");
    writeWav(room, true);
    writeWav(hall, true);
    openEditor();
    // The panel is modal, which it stays only on a window that is showing.
    editor->addToDesktop(0);
    editor->setVisible(true);
    editor->timerCallback();
    clearRefreshFlags();
    auto& menu = control<TirnelIrMenu>("irMenu_");

    click("irLoadButton_");
    auto& panel = control<TirnelIrBrowser>("irBrowser_");
    panel.getBrowserComponent()->setRoot(room.getParentDirectory());
    panel.getBrowserComponent()->setFileName(room.getFileName());
    // The panel's timer is run by hand before OK is checked to be enabled.
    panel.timerCallback();
    auto& ok = *dynamic_cast<juce::Button*>(editortest::findByName(panel, "OK"));
    ASSERT_TRUE(ok.isEnabled());
    ok.triggerClick();
    editortest::deliverMessages();

    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(processor.getTextParameter(0), room.getFullPathName());
    EXPECT_EQ(menu.getText(), juce::String("Room"));
    EXPECT_EQ(menu.getCurrentFile(), room.getFullPathName());
    // The menu already shows Room, set by the editor itself, and the flag for the path change is
    // raised.
    EXPECT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::irPathChanged));

    // The editor was told the menu is already set: its next refresh does not set it again...
    menu.setIrFile({});
    editor->timerCallback();
    EXPECT_EQ(menu.getText(), juce::String(TirnelIrMenu::prompt));

    // ...and only that one: a path set elsewhere afterwards is shown.
    processor.setTextParameter(0, hall.getFullPathName());
    processor.raiseRefreshFlag(RefreshFlag::refreshAllControls);
    processor.raiseRefreshFlag(RefreshFlag::irPathChanged);
    editor->timerCallback();
    EXPECT_EQ(menu.getText(), juce::String("Hall"));
}

TEST_F(EditorFixture, NextAndPreviousImpulseResponsesLoadTheFolderInNameOrderAndWrapAround)
{
    // Written out of order and in mixed letter case.
    const juce::File irs = presets.root().getChildFile("irs");
    // Written as c, B, a; stepping follows case-insensitive name order a, B, c.
    for (const char* name : { "c.wav", "B.WAV", "a.wav" })
        writeWav(irs.getChildFile(name), true);
    processor.setTextParameter(0, irs.getChildFile("a.wav").getFullPathName());
    openEditor();
    editor->timerCallback();
    auto& menu = control<TirnelIrMenu>("irMenu_");
    ASSERT_EQ(menu.getNumItems(), 3);

    // Each step gives the button clicked, the file expected to load and the name expected in the
    // menu. From a: next B, next c, next wraps to a, previous wraps to c.
    const struct
    {
        const char* button;
        const char* loads;
        const char* shows;
    } steps[] = { { "irIncButton_", "B.WAV", "B" },
                  { "irIncButton_", "c.wav", "c" },
                  { "irIncButton_", "a.wav", "a" },
                  { "irDecButton_", "c.wav", "c" } };
    for (const auto& step : steps)
    {
        clearRefreshFlags();
        click(step.button);
        EXPECT_EQ(processor.getTextParameter(0), irs.getChildFile(step.loads).getFullPathName()) << step.loads;
        EXPECT_EQ(menu.getText(), juce::String(step.shows));
        // White, the colour of a file that plays, and the name stays after the tick.
        EXPECT_EQ(menu.findColour(juce::Label::textColourId), juce::Colours::white) << step.loads;
        EXPECT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::irPathChanged)) << step.loads;
        editor->timerCallback();
        EXPECT_EQ(menu.getText(), juce::String(step.shows));
    }
    EXPECT_FALSE(control<juce::Component>("alert_").isVisible());
}

TEST_F(EditorFixture, NextAndPreviousStepByNumberAndNeverIntoHiddenFiles)
{
    // Unpacked from an archive made on another system: each file has a "._" companion that is
    // no impulse response at all.
    const juce::File irs = presets.root().getChildFile("irs");
    // Written out of order; files are stepped in numeric order 1, 2, 10, not character order 1,
    // 10, 2.
    for (const char* name : { "IR 10.wav", "IR 2.wav", "IR 1.wav" })
    {
        writeWav(irs.getChildFile(name), true);
        // Each "._" companion has a bad header, so stepping onto one would show an alert.
        writeWav(irs.getChildFile(juce::String("._") + name), false);
    }
    processor.setTextParameter(0, irs.getChildFile("IR 1.wav").getFullPathName());
    openEditor();
    editor->timerCallback();

    const struct
    {
        const char* button;
        const char* loads;
    } steps[] = { { "irIncButton_", "IR 2.wav" },
                  { "irIncButton_", "IR 10.wav" },
                  { "irIncButton_", "IR 1.wav" },
                  { "irDecButton_", "IR 10.wav" },
                  { "irDecButton_", "IR 2.wav" } };
    // Next gives 2, then 10, then wraps to 1; previous wraps to 10, then 2.
    for (const auto& step : steps)
    {
        click(step.button);
        EXPECT_EQ(processor.getTextParameter(0), irs.getChildFile(step.loads).getFullPathName()) << step.loads;
        EXPECT_FALSE(control<juce::Component>("alert_").isVisible()) << step.loads;
    }
}

TEST_F(EditorFixture, AFileTakenAfterAMissingOneIsNamedAsPlaying)
{
    const juce::File irs = presets.root().getChildFile("irs");
    const juce::File room = irs.getChildFile("Room.wav");
    writeWav(room, true);
    // Runs once choosing from the popup and once by next. Each pass sets a missing Gone.wav and
    // opens the editor again.
    for (const bool viaPopup : { true, false })
    {
        SCOPED_TRACE(viaPopup ? "popup" : "next");
        processor.setTextParameter(0, irs.getChildFile("Gone.wav").getFullPathName());
        openEditor();
        editor->timerCallback();
        auto& menu = control<TirnelIrMenu>("irMenu_");
        // The missing file is shown grey before anything is chosen.
        ASSERT_EQ(menu.findColour(juce::Label::textColourId), juce::Colour(0xff555555));

        // Room.wav is the only file in the folder, so it is item 1 and the target of next.
        if (viaPopup)
            menu.choosePopupItem(1);
        else
            click("irIncButton_");
        EXPECT_EQ(processor.getTextParameter(0), room.getFullPathName());
        EXPECT_EQ(menu.getText(), juce::String("Room"));
        EXPECT_EQ(menu.findColour(juce::Label::textColourId), juce::Colours::white);
        // The white colour survives the following refresh.
        editor->timerCallback();
        EXPECT_EQ(menu.findColour(juce::Label::textColourId), juce::Colours::white);
    }
}

TEST_F(EditorFixture, AboutButtonShowsTheVersion)
{
    openEditor();
    click("aboutShowButton_");
    auto& about = control<juce::Component>("aboutContainer_");
    EXPECT_TRUE(about.isVisible());
    auto* version = dynamic_cast<juce::Label*>(editortest::findByName(about, "versionLabel_"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getText(), juce::String("1.0.1 (64bit)"));
}

TEST_F(EditorFixture, TheOptionsMenuOpensAtTheFileButtonAndAnEditorClosedMeanwhileIsLeftAlone)
{
    openEditor();
    // On screen and active: a menu of a process in the background closes at once.
    editor->addToDesktop(0);
    editor->setVisible(true);
    editor->toFront(true);
    editortest::deliverMessages();
    clearRefreshFlags();
    auto& fileButton = control<juce::Button>("fileButton_");

    bool menuWasOpen = false, ran = false;
    // After 300 ms a timer dismisses every open menu and records whether one was open.
    // buttonClicked runs the menu's loop, so both flags are set when it returns.
    juce::Timer::callAfterDelay(300, [&] { ran = true; menuWasOpen = juce::PopupMenu::dismissAllActiveMenus(); });
    editor->buttonClicked(&fileButton);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(menuWasOpen);
    // A dismissed menu acts on nothing.
    EXPECT_FALSE(anyRefreshFlagRaised());

    // A host may close the editor while the menu's loop runs; nothing is done after.
    juce::Timer::callAfterDelay(300, [this] { editor.reset(); });
    // A raw pointer keeps the editor reachable for the call, since the timer resets the owning
    // pointer from inside the menu's loop.
    DurovexCorvantisAudioProcessorEditor* open = editor.get();
    open->buttonClicked(&fileButton);
    // The editor is gone, and nothing was done on its behalf.
    EXPECT_EQ(editor, nullptr);
    EXPECT_FALSE(anyRefreshFlagRaised());
}

// ---------------------------------------------------------------------------------------------
// Host automation while the editor acts

namespace
{
// A named user action, called repeatedly with a running count while the host thread writes
// parameters.
struct EditorActionCase
{
    const char* name;
    // The k-th time the user acts.
    void (*act)(DurovexCorvantisAudioProcessorEditor& editor, int k);
};

// Sets pad A to X = (k % 7) / 7 and Y = (k % 5) / 5 without notification, then calls the editor's
// pad handler directly; k = 9 gives 2/7 and 4/5.
void movePad(DurovexCorvantisAudioProcessorEditor& editor, int k)
{
    auto* pad = dynamic_cast<TirnelMicSlider2*>(editortest::findByName(editor, "micAxisDistancePadA_"));
    pad->setValueX(static_cast<float>(k % 7) / 7.0f, juce::dontSendNotification);
    pad->setValueY(static_cast<float>(k % 5) / 5.0f, juce::dontSendNotification);
    editor.micSliderValueChanged(pad);
}

// Flips the A/B toggle with a synchronous notification, so the editor switches channels inside the
// call.
void switchChannel(DurovexCorvantisAudioProcessorEditor& editor, int)
{
    auto* button = dynamic_cast<juce::Button*>(editortest::findByName(editor, "presetABButton_"));
    button->setToggleState(!button->getToggleState(), juce::sendNotificationSync);
}

const EditorActionCase editorActionCases[] = { { "micPad", movePad }, { "channelSwitch", switchChannel } };
}

TEST_F(EditorFixture, HostThreadChangesDuringAPadDragOrAChannelSwitchArePlayedOnceTheEditorIsDone)
{
    // The host's last bass and limiter changes of each round fall wherever the editor's
    // repeated action happens to be.
    openEditor();
    for (const EditorActionCase& c : editorActionCases)
    {
        SCOPED_TRACE(c.name);
        // Rounds in which the processor disagreed with the host's last values.
        int disagreeing = 0;
        std::atomic<int> actions { 0 };
        for (int round = 0; round < 20; ++round)
        {
            std::atomic<bool> hostDone { false };
            const int actionsBefore = actions.load();
            // The host goes on until the editor has acted a few times, however slowly it acts
            // (under a sanitizer one action can outlast the host's forty changes).
            std::thread automation([&] {
                // At least 40 writes per round, and more until the editor has acted three times
                // since the round began, so each round overlaps several actions.
                for (int i = 0; i < 40 || actions.load() < actionsBefore + 3; ++i)
                {
                    // Index 11 cycles from 0.1 up to 0.88 in steps of 0.02 and index 43 alternates
                    // between 0 and 1, each shifted by the round number.
                    processor.setParameter(11, 0.1f + 0.02f * static_cast<float>((round + i) % 40));
                    processor.setParameter(43, static_cast<float>((round + i) % 2));
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                }
                hostDone.store(true);
            });
            while (!hostDone.load())
                c.act(*editor, actions.fetch_add(1));
            automation.join();
            // The limiter must be fading in or active exactly when index 43 is on, and the
            // processor must play the bass value stored for index 11.
            const BypassFadeState limiter = processor.getLimiter().getFadeState();
            if ((limiter == fadingIn || limiter == active) != (processor.getParameter(43) > 0.0f)
                || !ProcessorTestSupport::playsStoredBass(processor, 44100.0, 512))
                ++disagreeing;
        }
        // 20 rounds of at least three actions each give at least 60.
        EXPECT_GE(actions.load(), 60);
        EXPECT_EQ(disagreeing, 0);
    }
}

// The host restores its state from a thread of its own, as hosts do when a project is reloaded,
// while the user switches between A and B and the audio thread plays: each re-initialises the
// modules, never while a block is processed, and whichever comes last decides what plays.
TEST_F(EditorFixture, ChannelSwitchesAgainstAHostThreadsStateRestoresStaySaneAndTheLastRequestWins)
{
    // B differs from A in model, channel, volume and sag; both at 8x.
    for (int channel : { 1, 0 })
    {
        // The loop sets channel 1 and then channel 0, so A is active last and the saved state has
        // A active.
        processor.setActiveChannel(channel);
        processor.setParameter(7, 1.0f); // oversampling
        processor.setParameter(8, 1.0f); // ampOn
        if (channel == 1)
        {
            processor.setParameter(9, 1.0f);  // ampType FV
            processor.setParameter(10, 1.0f); // ampChannel
            processor.setParameter(14, 0.8f); // ampVolume
            processor.setParameter(17, 0.6f); // ampSag
        }
    }
    processor.setCurrentProgram(0);
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    openEditor();
    // The host's listener below is told from two threads at once.
    processor.removeListener(&host);
    editor->timerCallback();

    std::atomic<int> switches { 0 };
    int lastChannel = 0;
    // An audio thread processes 512-sample blocks at 44.1 kHz throughout.
    wrapperaudio::WrapperAudioThread audio(processor, 44100.0, 512);
    std::atomic<bool> hostDone { false };
    std::thread restores([&] {
        // The fixed seed 21 makes the random pauses of 0 to 3000 microseconds the same on every
        // run.
        std::mt19937 random(21);
        // Restores go on for at least 40 rounds and until the editor has switched ten times.
        for (int round = 0; round < 40 || switches.load() < 10; ++round)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
            processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        }
        hostDone.store(true);
    });
    while (!hostDone.load())
    {
        editor->timerCallback(); // shows the channel a restore has made active
        click("presetABButton_");
        lastChannel = control<juce::Button>("presetABButton_").getToggleState() ? 1 : 0;
        switches.fetch_add(1);
        // Runs the message loop for 5 ms, so posted updates are delivered between switches.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    restores.join();
    // After settling, no audio block was non-finite, the peak stayed below 4 and the processor is
    // not suspended.
    EXPECT_TRUE(wrapperaudio::settle(processor));
    audio.stop();
    EXPECT_EQ(audio.nonFiniteBlocks(), 0) << "of " << audio.blocks();
    EXPECT_LT(audio.peak(), 4.0f);
    EXPECT_FALSE(processor.isSuspended());

    const int channel = processor.getActiveChannel();
    // The last switch wins unless a restore came after it, which leaves channel 0 because the
    // state was saved with A active.
    ASSERT_TRUE(channel == lastChannel || channel == 0) << channel;
    // A second processor built from the same state, with channel 1 activated when that is what
    // ended up playing, serves as the reference.
    DurovexCorvantisAudioProcessor fresh;
    fresh.setPresetFolder(presets.root());
    fresh.prepareToPlay(44100.0, 512);
    fresh.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    if (channel == 1)
        fresh.activateChannel(1);
    EXPECT_TRUE(wrapperaudio::settle(fresh));
    juce::MemoryBlock finalState, freshState;
    processor.getStateInformation(finalState);
    fresh.getStateInformation(freshState);
    // The two states must match byte for byte, and their rendered strokes must agree within the
    // same-setting tolerance.
    EXPECT_TRUE(finalState == freshState);
    EXPECT_LT(wrapperaudio::largestDifference(wrapperaudio::renderStroke(processor, 44100.0, 512),
                                              wrapperaudio::renderStroke(fresh, 44100.0, 512)),
              wrapperaudio::sameSettingTolerance);
}

// After the save panel closes the keyboard focus is on no control of the editor: a Return pressed
// then (the user still at the keys after typing the name) switches no channel and presses no
// button, whichever the editor would have handed the focus to.
TEST_F(EditorFixture, ReturnAfterTheSavePanelClosedActsOnNoControl)
{
    openEditor();
    editor->addToDesktop(0);
    editor->setVisible(true);
    editor->timerCallback();
    // The options button was clicked to open the panel, which gave it the focus.
    control<juce::Button>("fileButton_").grabKeyboardFocus();
    editor->performOptionsMenuItem(EditorOptionsMenu::savePresetAs);
    auto& panel = control<TirnelPresetBrowser>("savePresetBrowser_");
    ASSERT_TRUE(panel.isVisible());
    juce::TextEditor* box = nullptr;
    // Finds the file name box among the browser's direct children.
    for (auto* child : panel.getBrowserComponent()->getChildren())
        if (auto* text = dynamic_cast<juce::TextEditor*>(child))
            box = text;
    ASSERT_NE(box, nullptr);
    box->grabKeyboardFocus();
    box->setText("Typed", true);
    // A name is typed, the panel's timer is run and OK is clicked; the preset Typed.dwrp must then
    // be written.
    panel.timerCallback();
    dynamic_cast<juce::Button*>(editortest::findByName(panel, "OK"))->triggerClick();
    editortest::deliverMessages();
    ASSERT_FALSE(panel.isVisible());
    ASSERT_TRUE(presets.root().getChildFile("Typed.dwrp").existsAsFile());

    // No control of the editor may hold the focus once the panel has closed.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_TRUE(focused == nullptr || !editor->isParentOf(focused)) << focused->getName();
    const int channel = processor.getActiveChannel();
    // Return is sent through the editor's window peer, as a real key press arrives, and the
    // channel and the toggle must stay unchanged.
    editor->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    editortest::deliverMessages();
    EXPECT_EQ(processor.getActiveChannel(), channel);
    EXPECT_EQ(control<juce::Button>("presetABButton_").getToggleState(), channel != 0);
}
