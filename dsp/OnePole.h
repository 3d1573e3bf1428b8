#pragma once

#include "ModuleBase.h"

// Exponential one-pole low-pass y = (1 - a) x + a y1; passes its input after update().
class OnePole final : public ModuleBase
{
public:
    void reset() override;
    void update() override;
    void copyLeftStateToRight() override { lastOutputRight_ = lastOutputLeft_; }
    void processStereo(double* left, double* right) override
    {
        *left = filter(*left, lastOutputLeft_);
        *right = filter(*right, lastOutputRight_);
    }
    void processMono(double* sample) override { *sample = filter(*sample, lastOutputLeft_); }
    // Any positive cutoff works (0 < a < 1).
    void setCutoff(float hz);
    float getCutoff() const { return cutoff_; }

private:
    inline double filter(double x, double& y1) const
    {
        double y = inputGain_ * x - feedbackCoefficient_ * y1;
        // Above a = 0.5 a decaying output would round onto a fixed subnormal value and stay.
        y = (y + 1e-20) - 1e-20;
        y1 = y;
        return y;
    }

    float cutoff_ = 0.0f;
    double inputGain_ = 1.0;
    double feedbackCoefficient_ = 0.0;
    double lastOutputLeft_ = 0.0;
    double lastOutputRight_ = 0.0;
};
