#include "FilterKnobText.h"

#include "SkewBase81.h"

#include <cmath>

namespace FilterKnobText
{
double valueFromHz(double hz, double lowestHz, double spanHz)
{
    const double skewed = 80.0 * (hz - lowestHz) / spanHz + 1.0;

    // Far below the bottom of the range the law has no inverse; such a text means the bottom.
    if (!(skewed > 0.0))
        return 0.0;

    return std::log(skewed) / std::log(81.0);
}

juce::String hzText(double value, double lowestHz, double spanHz)
{
    // The filter's own law in its own single precision, so the readout is the very frequency
    // the filter runs at.
    const float hz = (float) lowestHz + (float) spanHz * skewBase81((float) value);
    return juce::String((double) hz, 2) + " Hz";
}
}
