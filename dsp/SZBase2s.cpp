/*
 * Builds second-order coefficients from analogue polynomials with bilinearTermSum, normalised so
 * that the recursion runs with a0 = 1.
 */
#include "SZBase2s.h"

#include "BilinearTransform.h"

SZBase2s::SZBase2s()
{
    reset();
    update();
}

void SZBase2s::reset()
{
    left_ = History();
    right_ = History();
}

void SZBase2s::update()
{
    // Until a design is set, the section has a unit denominator and a zero numerator, so it
    // outputs zeros.
    digitalA0_ = 1.0;
    a1_ = a2_ = b0_ = b1_ = b2_ = 0.0;
}

void SZBase2s::setAnalogCoefficients(const double* denominator, const double* numerator)
{
    const double fs = static_cast<double>(sampleRate_);
    digitalA0_ = bilinearTermSum(denominator, 2, 0, fs);
    a1_ = bilinearTermSum(denominator, 2, 1, fs) / digitalA0_;
    a2_ = bilinearTermSum(denominator, 2, 2, fs) / digitalA0_;
    b0_ = bilinearTermSum(numerator, 2, 0, fs) / digitalA0_;
    b1_ = bilinearTermSum(numerator, 2, 1, fs) / digitalA0_;
    b2_ = bilinearTermSum(numerator, 2, 2, fs) / digitalA0_;
}
