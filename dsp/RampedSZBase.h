#pragma once

#include "DesignExchange.h"
#include "SZBase.h"

// Bilinear filter of order N whose coefficients move linearly to each new design over one
// ramp length, so that a control moved during playback does not click. Designs made on
// another thread reach the audio thread whole, at the start of its next block.
template <int N>
class RampedSZBase : public SZBase
{
public:
    static constexpr int order = N;
    static constexpr int numCoefficients = 2 * N + 1;  // a1..aN, then b0..bN

    RampedSZBase();

    void setSampleRate(float rate) override;
    void initialise() override;
    void reset() override;
    void update() override;
    void copyLeftStateToRight() override { right_ = left_; }
    // Inline: the pre amplifiers call these once per oversampled sample.
    void processStereo(double* left, double* right) override
    {
        stepRampSample();
        *left = filter(*left, left_);
        *right = filter(*right, right_);
    }
    void processMono(double* sample) override
    {
        stepRampSample();
        *sample = filter(*sample, left_);
    }
    void setAnalogCoefficients(const double* denominator, const double* numerator) override;
    // Called by the owner at the start of every block: starts the ramp to a new design.
    void stepCoefficientRamp();

    const double* getCurrentCoefficients() const { return current_; }
    const double* getTargetCoefficients() const { return target_; }
    double getDigitalA0() const { return digitalA0_; }
    int getCoefficientRampLength() const { return rampLength_; }
    bool isRamping() const { return rampPosition_ < rampLength_; }

private:
    struct Design
    {
        double coefficients[numCoefficients] = {};
    };
    struct History
    {
        double x[N] = {};
        double y[N] = {};
    };

    void stepRampSample()
    {
        if (rampPosition_ < rampLength_)
            advanceRamp();
    }
    void advanceRamp();

    double filter(double x, History& h) const
    {
        const double* a = current_;      // a1..aN
        const double* b = current_ + N;  // b0..bN
        double y = b[0] * x;
        for (int k = 0; k < N; ++k)
            y += b[k + 1] * h.x[k];
        for (int k = 0; k < N; ++k)
            y -= a[k] * h.y[k];
        y = (y - 1e-20) + 1e-20;  // flushes values below about 1e-36 to zero
        for (int k = N - 1; k > 0; --k)
        {
            h.x[k] = h.x[k - 1];
            h.y[k] = h.y[k - 1];
        }
        h.x[0] = x;
        h.y[0] = y;
        // The history keeps full precision; the output is single precision, as the blocks are.
        return static_cast<double>(static_cast<float>(y));
    }

    DesignExchange<Design> designs_;
    double digitalA0_ = 1.0;
    bool takeNextSetDirectly_ = true;

    double target_[numCoefficients] = {};
    double current_[numCoefficients] = {};
    double rampStart_[numCoefficients] = {};
    double rampIncrement_[numCoefficients] = {};
    int rampPosition_ = 0;
    int rampLength_ = 2048;
    double rampStep_ = 1.0 / 2048.0;
    History left_, right_;
};

extern template class RampedSZBase<4>;
extern template class RampedSZBase<5>;
