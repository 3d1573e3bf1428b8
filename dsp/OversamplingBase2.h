#pragma once

// Oversampling support mixed into every valve stage: the factor in force (the requested one
// capped by the host rate), the oversampled rate, and four instances (interpolation and
// decimation, left and right) of one 14th-order linear-phase-numerator IIR low-pass per
// factor. The stage drives the zero-stuffing and the per-sample loop itself.
class OversamplingBase2
{
public:
    static constexpr int kOrder = 14;

    OversamplingBase2();
    virtual ~OversamplingBase2() = default;

    virtual void resetAll();
    virtual void clearFilterStates();
    // Stores the request (0 = 1x .. 3 = 8x); it takes effect at the next loadCoefficients.
    virtual void setOversamplingExponent(int exponent);
    // Caps the requested exponent in place by the host rate and derives the oversampled rate.
    virtual void updateOversampledRate();
    // Loads the filter for the requested exponent and starts it from silence. Stages override
    // this and call the base body as one of their steps.
    virtual void loadCoefficients();

    void setSampleRate(float rate) { baseRate_ = rate; }

    void upFilterStereo(double* left, double* right)
    {
        if (!enabled_)
            return;
        *left = filter(*left, upLeft_);
        *right = filter(*right, upRight_);
    }
    void upFilterMono(double* sample)
    {
        if (enabled_)
            *sample = filter(*sample, upLeft_);
    }
    void downFilterStereo(double* left, double* right)
    {
        if (!enabled_)
            return;
        *left = filter(*left, downLeft_);
        *right = filter(*right, downRight_);
    }
    void downFilterMono(double* sample)
    {
        if (enabled_)
            *sample = filter(*sample, downLeft_);
    }

    int getOversamplingExponent() const { return exponent_; }
    int getLoadedExponent() const { return loadedExponent_; }
    bool isEnabled() const { return enabled_; }
    float getOversampledRate() const { return oversampledRate_; }
    float getBaseRate() const { return baseRate_; }

    // The coefficient set of an exponent 1..3 (a[0] and b[0] first), for tests and analysis.
    static const double* numeratorFor(int exponent);
    static const double* denominatorFor(int exponent);

protected:
    // Histories are stored twice in a row, so the last kOrder values are always contiguous
    // from `position` (newest first) and a new sample is written, not shifted in.
    struct FilterState
    {
        double x[2 * kOrder] = {};
        double y[2 * kOrder] = {};
        int position = 0;
    };

    double filter(double input, FilterState& s) const
    {
        const double* x = s.x + s.position; // x[k] is x[n-1-k]
        const double* y = s.y + s.position; // y[k] is y[n-1-k]
        // The numerator is symmetric, so pairs of inputs share one multiplication. The sums
        // run as trees, and the terms of the newest input and output come last: the
        // recursion from one output to the next then costs a few operations, not thirty.
        const double older = ((b_[1] * (x[0] + x[12]) + b_[2] * (x[1] + x[11]))
                              + (b_[3] * (x[2] + x[10]) + b_[4] * (x[3] + x[9])))
                             + ((b_[5] * (x[4] + x[8]) + b_[6] * (x[5] + x[7])) + b_[7] * x[6]);
        const double feedback = ((a_[2] * y[1] + a_[3] * y[2]) + (a_[4] * y[3] + a_[5] * y[4]))
                                + ((a_[6] * y[5] + a_[7] * y[6]) + (a_[8] * y[7] + a_[9] * y[8]))
                                + (((a_[10] * y[9] + a_[11] * y[10]) + (a_[12] * y[11] + a_[13] * y[12]))
                                   + a_[14] * y[13]);
        double out = (older - feedback) + b_[0] * (input + x[13]);
        out -= a_[1] * y[0];
        out = (out + 1e-20) - 1e-20;
        const int next = s.position == 0 ? kOrder - 1 : s.position - 1;
        s.x[next] = input;
        s.x[next + kOrder] = input;
        s.y[next] = out;
        s.y[next + kOrder] = out;
        s.position = next;
        return out;
    }

    int exponent_ = 0;
    int loadedExponent_ = 0;
    bool enabled_ = false;
    float baseRate_ = 44100.0f; // the stage sets the real host rate through setSampleRate
    float oversampledRate_ = 44100.0f;
    double b_[kOrder + 1] = {};
    double a_[kOrder + 1] = {};

private:
    FilterState upLeft_, upRight_, downLeft_, downRight_;
};
