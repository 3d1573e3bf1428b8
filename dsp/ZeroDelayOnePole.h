#pragma once

#include "ModuleBase.h"

// Zero-delay (trapezoidal) one-pole section shared by OnePoleLowpass and OnePoleHighpass.
class ZeroDelayOnePole : public ModuleBase
{
public:
    ZeroDelayOnePole();

    void reset() override;
    void update() override;
    // Computes the coefficients for the current rate. Cutoffs are held within 0..0.49 x the
    // rate: at half the rate tan() leaves the positive reals and the section blows up.
    void setCutoff(float hz);
    float getCutoff() const { return cutoff_; }

protected:
    // Returns the low-pass output v; the high-pass output is x - v.
    inline double lowpass(double x, double& state) const
    {
        const double v = (x * tanCoefficient_ + state) * normaliser_;
        const double next = (x - v) * tanCoefficient_ + v;
        state = (next - 1e-20) + 1e-20;  // flushes states below about 1e-36 to zero
        return v;
    }

    double stateLeft_ = 0.0;
    double stateRight_ = 0.0;

private:
    float cutoff_ = 0.0f;
    double tanCoefficient_ = 0.0;
    double normaliser_ = 0.0;
};
