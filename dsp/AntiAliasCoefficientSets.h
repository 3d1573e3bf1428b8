#pragma once

// The seven anti-alias low-pass designs (sixth-order Butterworth, -3 dB at 20 kHz, unity gain
// at 0 Hz), generated at build time by tools/antialias, in ascending design rate:
// 44100, 48000, 88200, 96000, 176400, 192000, 384000 Hz.
struct AntiAliasCoefficientSet
{
    double designRate;
    double numerator[7];  // b0..b6, symmetric
    double feedback[6];   // a1..a6, added: y = sum b x + sum a y
};

constexpr int antiAliasNumSets = 7;
extern const AntiAliasCoefficientSet antiAliasCoefficientSets[antiAliasNumSets];

// The set a filter running at filterRate uses (see AntiAliasIir).
const AntiAliasCoefficientSet& antiAliasSetForRate(float filterRate);
