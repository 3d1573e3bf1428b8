#include "OnePole.h"

#include <gtest/gtest.h>

#include <cmath>

// Fed exact silence after a signal, the output must die away without settling on a subnormal
// number (which costs a hundredfold on every later operation).
TEST(OnePoleSilence, NeverSettlesOnASubnormalValue)
{
    for (double share : { 0.001, 0.04, 0.2, 0.45 })
    {
        OnePole filter;
        filter.setSampleRate(48000.0f);
        filter.initialise();
        filter.setCutoff(static_cast<float>(share * 48000.0));
        double left = 1.0, right = -1.0;
        filter.processStereo(&left, &right);
        for (int i = 0; i < 200000; ++i)
        {
            left = 0.0;
            right = 0.0;
            filter.processStereo(&left, &right);
        }
        EXPECT_NE(std::fpclassify(left), FP_SUBNORMAL) << "cutoff at " << share << " of the rate: " << left;
        EXPECT_NE(std::fpclassify(right), FP_SUBNORMAL) << "cutoff at " << share << " of the rate: " << right;
        EXPECT_LT(std::fabs(left), 1e-30);
        EXPECT_LT(std::fabs(right), 1e-30);
    }
}
