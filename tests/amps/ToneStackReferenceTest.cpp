/*
 * Compares each model's analog transfer polynomials with fixed reference rows at default controls,
 * with bright off and on, and for FV also with treble at 0.2. Each stack's denominator and
 * numerator are divided by its own den[0], so overall scale drops out. After that every
 * coefficient must match its reference to a ratio within 1e-6, and reference zeros must be exactly
 * zero. In the bright-off rows the last coefficient is zero, so those checks demand that term
 * vanish exactly.
 */
#include "ToneStackTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct ReferenceRow
{
    Model model;
    Controls controls;
    std::vector<double> den;  // scaled so that den[0] = 1
    std::vector<double> num;
};

// Leaves low, mid and volume at the Controls defaults of 0.5 and sets only treble and bright.
Controls half(bool bright, float high = 0.5f)
{
    Controls c;
    c.high = high;
    c.bright = bright;
    return c;
}

const std::vector<ReferenceRow>& referenceRows()
{
    // Each vector's length must equal the model's order plus one, because expectMatches asserts
    // the sizes before comparing.
    static const std::vector<ReferenceRow> rows = {
        { Model::FT, half(false), { 1, 1.756563e-2, 1.292665e-5, 7.264245e-10, 0 },
          { 0, 7.872185e-4, 2.313884e-7, 6.693866e-11, 0 } },
        { Model::FT, half(true), { 1, 1.759630e-2, 1.346152e-5, 1.105936e-9, 2.048175e-14 },
          { 0, 7.872185e-4, 2.975158e-7, 8.637558e-11, 5.622933e-15 } },
        { Model::FS, half(false), { 1, 1.618606e-2, 9.271574e-6, 5.050431e-10, 0 },
          { 0, 1.100166e-3, 2.183937e-7, 4.653877e-11, 0 } },
        { Model::FS, half(true), { 1, 1.621733e-2, 9.769908e-6, 7.772104e-10, 1.423984e-14 },
          { 0, 1.100166e-3, 3.108091e-7, 6.488412e-11, 3.909317e-15 } },
        { Model::FV, half(false), { 1, 1.846173e-2, 2.241253e-5, 5.932771e-9, 3.010417e-13, 0 },
          { 0, 9.250354e-4, 6.191721e-7, 1.546494e-10, 1.593103e-14, 0 } },
        { Model::FV, half(true),
          { 1, 1.849000e-2, 2.292915e-5, 6.542175e-9, 4.604648e-13, 8.020055e-18 },
          { 0, 9.250354e-4, 6.968763e-7, 2.066607e-10, 2.892178e-14, 1.338227e-18 } },
        { Model::FV, half(false, 0.2f),
          { 1, 1.844726e-2, 2.218016e-5, 5.844017e-9, 2.969081e-13, 0 },
          { 0, 9.206730e-4, 4.111743e-7, 5.802722e-11, 2.546380e-15, 0 } },
        { Model::FV, half(true, 0.2f),
          { 1, 1.847565e-2, 2.269783e-5, 6.436685e-9, 4.496166e-13, 7.710573e-18 },
          { 0, 9.206730e-4, 4.885120e-7, 9.256639e-11, 7.420741e-15, 2.138992e-19 } },
    };
    return rows;
}

void expectMatches(const std::vector<double>& got, const std::vector<double>& want,
                   const char* what, int row)
{
    // ASSERT_EQ returns only from this helper, so a size mismatch stops this comparison and the
    // test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k)
    {
        // Zeros are checked apart from the rest because the relative test divides by the wanted
        // value.
        if (want[k] == 0.0)
            EXPECT_EQ(got[k], 0.0) << what << "[" << k << "] of row " << row;
        else
            EXPECT_NEAR(got[k] / want[k], 1.0, 1e-6) << what << "[" << k << "] of row " << row;
    }
}
}  // namespace

TEST(ToneStack, AnalogPolynomialsMatchTheReferenceRows)
{
    int row = 0;
    for (const ReferenceRow& r : referenceRows())
    {
        auto stack = makeToneStack(r.model);
        stack->setControls(r.controls);
        std::vector<double> den, num;
        stack->analog(den, num);
        // den[0] must be positive: zero would divide by zero, and a negative value would flip the
        // sign of every coefficient.
        ASSERT_GT(den[0], 0.0);
        const double scale = den[0];
        for (auto& x : den)
            x /= scale;
        for (auto& x : num)
            x /= scale;
        expectMatches(den, r.den, "den", row);
        expectMatches(num, r.num, "num", row);
        ++row;
    }
}
