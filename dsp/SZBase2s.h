/*
 * Runs a direct-form-I biquad on each channel with its own history, while both channels share one
 * set of normalised coefficients, so changing the design keeps both histories.
 */
#pragma once

#include "SZBase.h"

// Fixed second-order section; a new design takes effect at the next sample.
class SZBase2s : public SZBase
{
public:
    SZBase2s();

    void reset() override;
    void update() override;
    // The right channel then continues from the left channel's past samples.
    void copyLeftStateToRight() override { right_ = left_; }
    void processStereo(double* left, double* right) override
    {
        *left = filter(*left, left_);
        *right = filter(*right, right_);
    }
    void processMono(double* sample) override { *sample = filter(*sample, left_); }
    void setAnalogCoefficients(const double* denominator, const double* numerator) override;

    // The unnormalised leading digital denominator term, which every other coefficient was divided
    // by.
    double getDigitalA0() const { return digitalA0_; }

private:
    struct History
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    double filter(double x, History& h) const
    {
        double y = b0_ * x + b1_ * h.x1 + b2_ * h.x2 - a1_ * h.y1 - a2_ * h.y2;
        y = (y - 1e-20) + 1e-20;  // flushes values below about 1e-36 to zero
        h.x2 = h.x1;
        h.x1 = x;
        h.y2 = h.y1;
        h.y1 = y;
        return y;
    }

    double digitalA0_ = 1.0;
    double a1_ = 0, a2_ = 0, b0_ = 0, b1_ = 0, b2_ = 0;
    History left_, right_;
};
