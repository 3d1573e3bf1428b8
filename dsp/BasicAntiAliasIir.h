#pragma once

#include "AntiAliasCoefficientSets.h"

// Sixth-order anti-alias low-pass in direct form I, in the sample type's precision; the
// coefficient set follows the rate the filter runs at (antiAliasSetForRate). The two
// precisions used are AntiAliasIir (double) and AntiAliasIirFloat.
template <typename Sample>
class BasicAntiAliasIir
{
public:
    void setFilterRate(float rate) { filterRate_ = rate; }
    float getFilterRate() const { return filterRate_; }

    void chooseCoefficients()
    {
        const AntiAliasCoefficientSet& set = antiAliasSetForRate(filterRate_);
        for (int i = 0; i < 7; ++i)
            numerator_[i] = static_cast<Sample>(set.numerator[i]);
        for (int i = 0; i < 6; ++i)
            feedback_[i] = static_cast<Sample>(set.feedback[i]);
    }

    void processSample(Sample* sample)
    {
        const Sample x = *sample;
        Sample y = numerator_[0] * (x + x_[5]) + numerator_[1] * (x_[0] + x_[4]) + numerator_[2] * (x_[1] + x_[3])
                   + numerator_[3] * x_[2] + feedback_[0] * y_[0] + feedback_[1] * y_[1] + feedback_[2] * y_[2]
                   + feedback_[3] * y_[3] + feedback_[4] * y_[4] + feedback_[5] * y_[5];
        // Flushes values far below hearing to zero, so no denormals reach the recursion.
        const Sample tiny = static_cast<Sample>(1e-20);
        y = (y + tiny) - tiny;
        for (int i = 5; i > 0; --i)
        {
            x_[i] = x_[i - 1];
            y_[i] = y_[i - 1];
        }
        x_[0] = x;
        y_[0] = y;
        *sample = y;
    }

    void clear()
    {
        for (int i = 0; i < 6; ++i)
            x_[i] = y_[i] = Sample(0);
    }

    Sample getNumerator(int i) const { return numerator_[i]; }
    Sample getFeedback(int i) const { return feedback_[i]; }

private:
    float filterRate_ = 44100.0f;
    Sample numerator_[7] = {};
    Sample feedback_[6] = {};
    Sample x_[6] = {};
    Sample y_[6] = {};
};
