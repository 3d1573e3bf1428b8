#pragma once

// The passive tone network of the FT and FS amplifiers (treble, bass, middle, volume and
// bright), as element values in ohms and farads. Each part of a potentiometer is its own
// resistor, so a pot at either end is simply a resistance of 0.
//
//   input -- trebleCapacitor -- A -- trebleUpper -- W -- trebleLower -- B
//   input -- slopeResistor -- X;  X -- bassCapacitor -- B;  X -- middleCapacitor -- M
//   B -- bass -- M -- middle -- ground
//   W -- volumeUpper (in parallel with brightCapacitor) -- V -- volumeLower -- ground
//
// The input is an ideal source and the output is V, unloaded.
struct FTFSNetwork
{
    // The network at the given control values (each clamped to 0..1). FT and FS differ only
    // in the middle capacitor and the law of the bass pot.
    static FTFSNetwork forControls(float low, float mid, float high, float volume, bool bright,
                                   double middleCapacitor, float bassTaperBase);

    double trebleCapacitor = 250e-12;
    double bassCapacitor = 100e-9;
    double middleCapacitor = 47e-9;
    double brightCapacitor = 0.0;  // 0 while the bright switch is off
    double slopeResistor = 100e3;
    double trebleUpper = 0.0;
    double trebleLower = 0.0;
    double bass = 0.0;
    double middle = 0.0;
    double volumeUpper = 0.0;
    double volumeLower = 0.0;

    // H(s) = num(s) / den(s), five coefficients each by ascending power of s. Every
    // coefficient is a sum of products of element values with positive signs only, so it is
    // accurate to rounding and finite for every setting, and den[0] >= volumeUpper +
    // volumeLower never vanishes.
    void polynomials(double* den, double* num) const;
};
