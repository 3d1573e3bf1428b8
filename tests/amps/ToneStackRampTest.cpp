#include "ToneStackTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A moved control reaches the audio thread as a ramp: nothing changes until the next block
// starts, then the coefficients move linearly and arrive exactly after one ramp length.

TEST(ToneStack, ChangingAControlWithoutRefreshLeavesTheResponseUnchanged)
{
    for (Model model : { Model::FT, Model::FS, Model::FV })
    {
        auto stack = makeToneStack(model);
        stack->setControls(Controls {});
        stack->refresh();
        const auto before = stack->currentCoefficients();
        stack->setControls(Controls { 0.9f, 0.1f, 0.8f, 0.2f, true });
        stack->stepCoefficientRamp();
        double x = 0.5;
        for (int n = 0; n < 3000; ++n)
            stack->processMono(&x);
        EXPECT_EQ(stack->currentCoefficients(), before) << modelName(model);
    }
}

TEST(ToneStack, NewSettingIsReachedAfterOneRampLengthFromTheNextBlock)
{
    struct Case
    {
        float rate;
        int rampLength;
    };
    for (Model model : { Model::FT, Model::FS, Model::FV })
        for (const Case& c : { Case { 44100.0f, 2048 }, Case { 96000.0f, 4096 },
                               Case { 176400.0f, 8192 } })
        {
            auto stack = makeToneStack(model);
            stack->setSampleRate(c.rate);
            ASSERT_EQ(stack->rampLength(), c.rampLength);
            stack->setControls(Controls {});
            stack->refresh();
            stack->stepCoefficientRamp();  // takes the first design: nothing to ramp
            const auto start = stack->currentCoefficients();

            stack->setControls(Controls { 0.5f, 0.5f, 0.9f, 0.5f, true });
            stack->refresh();
            double left = 0.1, right = -0.1;
            stack->processStereo(&left, &right);  // still in the old block
            EXPECT_EQ(stack->currentCoefficients(), start);

            stack->stepCoefficientRamp();
            const auto target = stack->targetCoefficients();
            ASSERT_NE(target, start);
            for (int n = 1; n < c.rampLength; ++n)
                stack->processStereo(&left, &right);
            const auto nearlyThere = stack->currentCoefficients();
            EXPECT_NE(nearlyThere, target) << modelName(model) << " " << c.rate;
            // One step short of the end, each coefficient is (L - 1) / L of the way.
            const double fraction = (c.rampLength - 1.0) / c.rampLength;
            for (size_t k = 0; k < target.size(); ++k)
                EXPECT_NEAR(nearlyThere[k], start[k] + fraction * (target[k] - start[k]),
                            1e-9 * (std::abs(start[k]) + std::abs(target[k])))
                    << modelName(model) << " coefficient " << k;
            stack->processStereo(&left, &right);
            EXPECT_EQ(stack->currentCoefficients(), target) << modelName(model) << " " << c.rate;
        }
}
