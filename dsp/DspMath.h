#pragma once

// Float to the nearest integer with halves rounded up, towards positive infinity
// (2.5 -> 3, -2.5 -> -2). std::lround and juce::roundToInt round halves differently.
int roundToNearestInt(float x);

// Length in samples of every crossfade and coefficient ramp: a power of two that keeps the
// duration near 23-46 ms across the supported rates.
int rampLengthForRate(float sampleRate);
