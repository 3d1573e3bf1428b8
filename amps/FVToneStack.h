#pragma once

#include "ModSZBase5y.h"

// The FV amplifier's passive tone stack (treble with a tapped track, bass, middle, volume,
// bright) as a ramped fifth-order filter. The setters only store; refresh() designs the
// filter, which then moves to the new response over one ramp from the next block start.
class FVToneStack : public ModSZBase5y
{
public:
    FVToneStack();

    void setLow(float value) { lowControl_ = value; }
    void setMid(float value) { midControl_ = value; }
    void setHigh(float value) { highControl_ = value; }
    void setVolume(float value) { volumeControl_ = value; }
    void setBrightOn(bool on) { brightOn_ = on; }

    void refresh() override;

    // The network's H(s) for the stored controls, unscaled: den and num of six coefficients
    // each, by ascending power of s.
    void computeAnalogCoefficients(double* den, double* num) const;

private:
    float lowControl_ = 0.0f;
    float midControl_ = 0.0f;
    float highControl_ = 0.0f;
    float volumeControl_ = 0.0f;
    bool brightOn_ = false;
};
