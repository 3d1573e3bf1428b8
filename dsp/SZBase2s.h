#pragma once

#include "SZBase.h"

// Fixed second-order section; a new design takes effect at the next sample.
class SZBase2s : public SZBase
{
public:
    SZBase2s();

    void reset() override;
    void update() override;
    void processStereo(double* left, double* right) override;
    void processMono(double* sample) override;
    void setAnalogCoefficients(const double* denominator, const double* numerator) override;

    double getDigitalA0() const { return digitalA0_; }

private:
    struct History
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    inline double filter(double x, History& h) const;

    double digitalA0_ = 1.0;
    double a1_ = 0, a2_ = 0, b0_ = 0, b1_ = 0, b2_ = 0;
    History left_, right_;
};
