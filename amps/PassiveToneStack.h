#pragma once

#include "PadToFilterOrder.h"
#include "RelaxedAtomic.h"

// A passive tone stack (treble, bass, middle, volume, bright) run as a ramped bilinear filter of
// the order of its base. The setters only store; refresh() designs the filter, which then moves
// to the new response over one ramp from the next block start. The controls may be stored from
// any thread; refresh has one caller at a time (the owner serialises them).
template <typename RampedFilter>
class PassiveToneStack : public RampedFilter
{
public:
    void setLow(float value) { lowControl_ = value; }
    void setMid(float value) { midControl_ = value; }
    void setHigh(float value) { highControl_ = value; }
    void setVolume(float value) { volumeControl_ = value; }
    void setBrightOn(bool on) { brightOn_ = on; }

    void refresh() override
    {
        double den[RampedFilter::order + 1];
        double num[RampedFilter::order + 1];
        computeAnalogCoefficients(den, num);
        padToFilterOrder(den, num, RampedFilter::order, static_cast<double>(this->getSampleRate()));
        this->setAnalogCoefficients(den, num);
    }

    // The network's H(s) for the stored controls, unscaled: den and num of order + 1
    // coefficients each, by ascending power of s.
    virtual void computeAnalogCoefficients(double* den, double* num) const = 0;

protected:
    RelaxedAtomic<float> lowControl_ { 0.0f };
    RelaxedAtomic<float> midControl_ { 0.0f };
    RelaxedAtomic<float> highControl_ { 0.0f };
    RelaxedAtomic<float> volumeControl_ { 0.0f };
    RelaxedAtomic<bool> brightOn_ { false };
};
