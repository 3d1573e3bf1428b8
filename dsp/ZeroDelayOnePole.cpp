#include "ZeroDelayOnePole.h"

#include <cmath>

ZeroDelayOnePole::ZeroDelayOnePole()
{
    reset();
    update();
}

void ZeroDelayOnePole::reset()
{
    state_[0] = 0.0;
    state_[1] = 0.0;
}

void ZeroDelayOnePole::update()
{
    cutoff_ = 0.0f;
    tanCoefficient_ = 0.0;
    normaliser_ = 0.0;
}

void ZeroDelayOnePole::setCutoff(float hz)
{
    // A negative or NaN cutoff would make the section unstable as well: it becomes 0.
    const float limit = 0.49f * sampleRate_;
    cutoff_ = hz > 0.0f ? (hz < limit ? hz : limit) : 0.0f;
    tanCoefficient_ = std::tan(static_cast<double>(cutoff_) * M_PI / static_cast<double>(sampleRate_));
    normaliser_ = 1.0 / (tanCoefficient_ + 1.0);
}
