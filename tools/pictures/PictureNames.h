#pragma once

// The name of every picture, in the order of the Picture enumeration: the generator writes
// <name>.png, the build embeds that file as durovex_picture_<name>, and the build reads this
// list to know the files.
#define DUROVEX_PICTURES(X)                                                                                            \
    X(background) X(inputBar) X(outputBar) X(volumeKnob) X(inputMeter) X(fileButton) X(previousButton) X(nextButton)   \
    X(presetABButton) X(presetCopyAToB) X(presetCopyBToA) X(smallSwitch) X(smallKnob) X(cabinetPanelButton)            \
    X(onBypassButton) X(ampOnSwitch) X(ampTypeSwitch) X(ampChannelSwitch) X(ampLowKnob) X(ampMidKnob) X(ampHighKnob)   \
    X(ampVolumeKnob) X(ampBrightSwitch) X(ampBiasKnob) X(ampSagKnob) X(cabinetCentreIcon) X(stereoCabinetSwitch)       \
    X(cabinetOnButton) X(selectorBackground) X(micPhaseButton) X(micAngledButtonA) X(micAngledButtonB)                 \
    X(micMixBackground) X(sliderHandle) X(micVolPanBackgroundA) X(micVolPanBackgroundB) X(irResampleButton)            \
    X(irLoadButton) X(irUnloadButton) X(irPreviousButton) X(irNextButton) X(limiterButton) X(clipLed)                  \
    X(dialogBackground) X(messageIcon) X(messageIconType4) X(buttonStripA) X(buttonStripB) X(buttonStripC)             \
    X(buttonStripD) X(aboutPicture) X(browserBackground) X(browserTitleSave) X(browserTitleLoadIr)
