#pragma once

#include <cstddef>

// The editor's pictures: PNG files that the picture generator draws at build time and the
// program embeds. Each entry says the picture's size in pixels and, for strips, its frames
// (equal frames one above the other, frame 0 at the top; two-state strips hold the off or
// released frame above the on or pressed one).
enum class Picture
{
    background,           // 650 x 650, the editor's face
    inputBar,             // 650 x 30, the top bar
    outputBar,            // 650 x 30, the bottom bar
    volumeKnob,           // 26 x 1326, 51 frames: input and output volume
    inputMeter,           // 46 x 160, 10 frames
    fileButton,           // 29 x 36, 2 frames: the options menu
    previousButton,       // 14 x 32, 2 frames: previous preset, cabinet, microphone
    nextButton,           // 14 x 32, 2 frames: next preset, cabinet, microphone
    presetABButton,       // 47 x 40, 2 frames: channel A (off) or B (on)
    presetCopyAToB,       // 47 x 40, 2 frames: copy while channel A is active
    presetCopyBToA,       // 47 x 40, 2 frames: copy while channel B is active
    smallSwitch,          // 32 x 24, 2 frames: gate on, output filter on
    smallKnob,            // 15 x 765, 51 frames: gate and output-filter knobs
    cabinetPanelButton,   // 29 x 38, 2 frames: show or hide the cabinet panel
    onBypassButton,       // 21 x 42, 2 frames: the global on switch
    ampOnSwitch,          // 60 x 90, 2 frames
    ampTypeSwitch,        // 40 x 135, 3 frames: FT, FS, FV
    ampChannelSwitch,     // 40 x 90, 2 frames: Normal, Vibrato
    ampLowKnob,           // 32 x 4242, 101 frames
    ampMidKnob,           // 32 x 4242, 101 frames
    ampHighKnob,          // 33 x 4242, 101 frames
    ampVolumeKnob,        // 33 x 4242, 101 frames
    ampBrightSwitch,      // 40 x 90, 2 frames
    ampBiasKnob,          // 16 x 1717, 101 frames
    ampSagKnob,           // 16 x 1717, 101 frames
    cabinetCentreIcon,    // 28 x 35
    stereoCabinetSwitch,  // 24 x 40, 2 frames
    cabinetOnButton,      // 20 x 40, 2 frames
    selectorBackground,   // 240 x 21: behind the cabinet and microphone boxes
    micPhaseButton,       // 20 x 40, 2 frames
    micAngledButtonA,     // 20 x 40, 2 frames
    micAngledButtonB,     // 20 x 40, 2 frames
    micMixBackground,     // 292 x 21: behind the mono microphone mix slider
    sliderHandle,         // 10 x 8: handle of the horizontal sliders
    micVolPanBackgroundA, // 240 x 21: behind volume and panning of microphone A
    micVolPanBackgroundB, // 240 x 21: behind panning and volume of microphone B
    irResampleButton,     // 27 x 36, 2 frames
    irLoadButton,         // 20 x 40, 2 frames
    irUnloadButton,       // 20 x 40, 2 frames
    irPreviousButton,     // 14 x 40, 2 frames
    irNextButton,         // 14 x 40, 2 frames
    limiterButton,        // 27 x 36, 2 frames
    clipLed,              // 13 x 26, 2 frames
    dialogBackground,     // 486 x 200: message boxes and the new-folder dialog
    messageIcon,          // 50 x 50: icon type 1 and every type but 4
    messageIconType4,     // 50 x 50
    buttonStripA,         // 108 x 60, 2 frames: CANCEL
    buttonStripB,         // 108 x 60, 2 frames: OK of the preset save panel
    buttonStripC,         // 108 x 60, 2 frames: New Folder
    buttonStripD,         // 108 x 60, 2 frames: OK everywhere else
    aboutPicture,         // 460 x 381
    browserBackground,    // 640 x 480: the file panels
    browserTitleSave,     // 100 x 20
    browserTitleLoadIr,   // 100 x 20
    count
};

// Embedded PNG bytes; the address is stable for the life of the process, so it can key
// juce::ImageCache::getFromMemory.
struct PictureData
{
    const void* data = nullptr;
    std::size_t size = 0;
};

PictureData pictureData(Picture picture);

// The microphone pad strips: 325 x 8184, 33 frames of 325 x 248, one per pad (A left, B
// right), microphone type (1 to 7, the order of the microphone boxes) and angle. Any other
// type gives empty data.
PictureData micPadPictureData(bool padA, int micType, bool angled);
