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
    struct FilterState
    {
        double x[kOrder] = {}; // x[0] is x[n-1]
        double y[kOrder] = {}; // y[0] is y[n-1]
    };

    double filter(double input, FilterState& s) const
    {
        // The numerator is symmetric, so pairs of inputs share one multiplication.
        double y = b_[0] * (input + s.x[13]) + b_[1] * (s.x[0] + s.x[12]) + b_[2] * (s.x[1] + s.x[11])
                   + b_[3] * (s.x[2] + s.x[10]) + b_[4] * (s.x[3] + s.x[9]) + b_[5] * (s.x[4] + s.x[8])
                   + b_[6] * (s.x[5] + s.x[7]) + b_[7] * s.x[6];
        double feedback = 0.0;
        for (int k = 0; k < kOrder; ++k)
            feedback += a_[k + 1] * s.y[k];
        y -= feedback;
        y = (y + 1e-20) - 1e-20;
        for (int k = kOrder - 1; k > 0; --k)
        {
            s.x[k] = s.x[k - 1];
            s.y[k] = s.y[k - 1];
        }
        s.x[0] = input;
        s.y[0] = y;
        return y;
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
