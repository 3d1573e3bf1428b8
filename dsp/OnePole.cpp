/*
 * Coefficients of the one-pole low-pass: update makes it pass its input unchanged.
 */
#include "OnePole.h"

#include <cmath>

void OnePole::reset()
{
    lastOutputLeft_ = 0.0;
    lastOutputRight_ = 0.0;
}

void OnePole::update()
{
    inputGain_ = 1.0;
    feedbackCoefficient_ = 0.0;
    cutoff_ = 0.0f;
}

void OnePole::setCutoff(float hz)
{
    cutoff_ = hz;
    // The pole is exp(-2π fc / rate). For example, 1000 Hz at 48000 Hz gives a ≈ 0.877 and an
    // input gain of about 0.123; the stored feedback is negated because filter subtracts it.
    const double a = std::exp(static_cast<double>(hz) * (-2.0 * M_PI) / static_cast<double>(sampleRate_));
    feedbackCoefficient_ = -a;
    inputGain_ = 1.0 - a;
}
