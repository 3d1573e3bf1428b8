#pragma once

#include <vector>

// A power response (|H|^2) built as a product of analogue filter prototypes: the building
// blocks of the cabinet, microphone and position shapes. Analogue shapes keep corners where they
// are named, with no warping near the top of the 96 kHz grid. Gains are set in dB; every
// transcendental is taken when a factor is added, so evaluation over thousands of bins is cheap.
class PowerResponse
{
public:
    void addHighPass1(double cornerHz);
    void addHighPass2(double cornerHz, double q);
    void addLowPass2(double cornerHz, double q);
    // Butterworth low-pass: -3 dB at the corner, -6 x order dB per octave above.
    void addButterworthLowPass(double cornerHz, int order);
    // Second-order bell: gainDb at the centre, bandwidth set by q.
    void addPeak(double centreHz, double gainDb, double q);
    // First-order shelves: gainDb well below (low shelf) or well above (high shelf) the corner.
    void addLowShelf(double cornerHz, double gainDb);
    void addHighShelf(double cornerHz, double gainDb);

    double powerAt(double hz) const;
    double decibelsAt(double hz) const;

private:
    enum class Kind
    {
        highPass1,
        highPass2,
        lowPass2,
        butterworth,
        peak,
        lowShelf,
        highShelf
    };
    struct Factor
    {
        Kind kind;
        double cornerHz;
        // q of the two-pole shapes, order of the Butterworth, linear gain of bells and shelves.
        double shape;
        double gain;
    };

    std::vector<Factor> factors_;
};
