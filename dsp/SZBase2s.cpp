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

inline double SZBase2s::filter(double x, History& h) const
{
    double y = b0_ * x + b1_ * h.x1 + b2_ * h.x2 - a1_ * h.y1 - a2_ * h.y2;
    y = (y - 1e-20) + 1e-20;  // flushes values below about 1e-36 to zero
    h.x2 = h.x1;
    h.x1 = x;
    h.y2 = h.y1;
    h.y1 = y;
    return y;
}

void SZBase2s::processStereo(double* left, double* right)
{
    *left = filter(*left, left_);
    *right = filter(*right, right_);
}

void SZBase2s::processMono(double* sample) { *sample = filter(*sample, left_); }
