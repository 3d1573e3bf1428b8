#pragma once

#include "CabinetImpulseTable.h"

// Sets are addressed by code = 10 x cabinet + microphone + 11 (11..17, 21..27, .. 51..57).
// Every other code stands for the fallback set, code 41 (cabinet 3, microphone 0).
constexpr int fallbackCabinetCode = 41;

// The code itself when it names one of the 35 sets, otherwise the fallback code.
int validatedCabinetCode(int code);

// Code of a cabinet (0..4) and microphone (0..6); either out of range gives the fallback code,
// so a stray type can never alias another set (cabinet 0 with microphone 10 would be code 21).
int cabinetSetCode(int cabinetType, int microphoneType);

// Start of block `block` (0..11) of the set with that code, 8192 floats. Invalid codes read the
// fallback set; blocks outside 0..11 are clamped so the pointer always stays inside its set.
const float* storedCabinetImpulseResponse(int code, int block);

// Brings a 12 x 8192 copy up to date with the selected cabinet and microphone: copies the twelve
// blocks in order when `reload` is set or the selection differs from what the copy holds, then
// clears `reload` and records the selection. Returns whether it copied.
bool reloadStoredImpulseResponses(float* storedCopy, int cabinetType, int microphoneType,
                                  int& loadedCabinetType, int& loadedMicrophoneType, bool& reload);

// One microphone response of 8192 floats from the six blocks of a set (blocks 0..5 for a straight
// microphone, 6..11 for an angled one): bilinear over the recorded axis positions 0, 0.5 and 1
// and the two distances, negated when `invert` is set. Axis and distance lie in 0..1; values
// outside (or NaN, taken as 0) are clamped to the nearest recorded position.
void buildMicImpulseResponse(float* out, float axis, float distance, bool invert,
                             const float* block0, const float* block1, const float* block2,
                             const float* block3, const float* block4, const float* block5);
