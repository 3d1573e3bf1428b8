#pragma once

#include "PcaTableSet.h"

#include <memory>

// A two-input valve table decoded at one rate index: for every grid point k the value of set A
// then that of set B, each w0 * plane0[k] + w1 * plane1[k] + mean in single precision, as the
// reader would compute it per lookup. A lookup then reads one pair of adjacent points per grid
// row and does no arithmetic before the interpolation. Readers of the same table at the same
// rate share one decoding; it lives as long as one of them holds it.
class DecodedValveTable
{
public:
    // The decoding of sets a and b (planes of planeSize points) at rateIndex: 2 x planeSize
    // floats. Allocates and locks: message thread only, never the audio thread. Null when a
    // set has no planes.
    static std::shared_ptr<const float[]> acquire(const PcaTableSet& a, const PcaTableSet& b, int planeSize,
                                                  int rateIndex);
};
