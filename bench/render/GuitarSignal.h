#pragma once

#include <vector>

// A deterministic guitar-like test signal: plucked strings (Karplus-Strong) with decays,
// single notes and strummed chords at playing level.
namespace GuitarSignal
{
std::vector<float> synthesise(double sampleRate, double seconds, unsigned seed = 1);
}
