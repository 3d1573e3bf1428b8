#pragma once

// The VST 2.4 interface as JUCE's plug-in wrapper sees it: the platform's header, except that
// the two host opcodes through which the wrapper tells the host of a changed delay and of
// changed state carry their VST 2.4 numbers. Debian's fst headers number them with
// placeholders that no host knows, so those calls would never reach one. The wrapper includes
// this inside its own namespace.
#include_next <pluginterfaces/vst2.x/aeffectx.h>

constexpr AudioMasterOpcodesX durovexAudioMasterIOChanged = static_cast<AudioMasterOpcodesX>(13);
constexpr AudioMasterOpcodesX durovexAudioMasterUpdateDisplay = static_cast<AudioMasterOpcodesX>(42);
#define audioMasterIOChanged durovexAudioMasterIOChanged
#define audioMasterUpdateDisplay durovexAudioMasterUpdateDisplay
