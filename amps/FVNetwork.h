#pragma once

// The passive tone network of the FV amplifier, as element values in ohms and farads. Its
// treble track runs from A through a fixed tap B to its lower end L, which goes to ground
// through trackEndCapacitor; the wiper W sits above or below the tap, and the track is
// described by its three segments from the top:
//
//   wiper at or above the tap:  A -- trackUpper -- W -- trackMiddle -- B -- trackLower -- L
//   wiper below the tap:        A -- trackUpper -- B -- trackMiddle -- W -- trackLower -- L
//
//   input -- trebleCapacitor -- A;  L -- trackEndCapacitor -- ground
//   input -- slopeResistor -- X;  X -- bassCapacitor -- B;  X -- middleCapacitor -- M
//   B -- bass -- M -- middle -- ground
//   W -- volumeUpper (in parallel with brightCapacitor) -- V -- volumeLower -- ground
//
// The input is an ideal source and the output is V, unloaded.
struct FVNetwork
{
    // The network at the given control values (each clamped to 0..1); the middle pot is
    // linear, the others tapered.
    static FVNetwork forControls(float low, float mid, float high, float volume, bool bright);

    double trebleCapacitor = 330e-12;
    double bassCapacitor = 100e-9;
    double middleCapacitor = 47e-9;
    double brightCapacitor = 0.0;  // 0 while the bright switch is off
    double trackEndCapacitor = 6.8e-9;
    double slopeResistor = 100e3;
    double trackUpper = 0.0;
    double trackMiddle = 0.0;
    double trackLower = 0.0;
    double bass = 0.0;
    double middle = 0.0;
    double volumeUpper = 0.0;
    double volumeLower = 0.0;
    bool wiperAboveTap = true;

    // H(s) = num(s) / den(s), six coefficients each by ascending power of s; sums of
    // products with positive signs only, and den[0] >= volumeUpper + volumeLower.
    void polynomials(double* den, double* num) const;
};
