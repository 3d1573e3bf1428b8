#include "ZeroDelayOnePole.h"

#include <cmath>

ZeroDelayOnePole::ZeroDelayOnePole()
{
    reset();
    update();
}

void ZeroDelayOnePole::reset()
{
    stateLeft_ = 0.0;
    stateRight_ = 0.0;
}

void ZeroDelayOnePole::update()
{
    cutoff_ = 0.0f;
    tanCoefficient_ = 0.0;
    normaliser_ = 0.0;
}

void ZeroDelayOnePole::setCutoff(float hz)
{
    const float limit = 0.49f * sampleRate_;
    cutoff_ = hz < limit ? hz : limit;
    tanCoefficient_ = std::tan(static_cast<double>(cutoff_) * M_PI / static_cast<double>(sampleRate_));
    normaliser_ = 1.0 / (tanCoefficient_ + 1.0);
}
