/*
 * Builds, once per size, a table of forward twiddles and a bit-reversal permutation, then runs an
 * in-place radix-2 transform over them. The inverse reuses the same table with each twiddle
 * conjugated and divides every output by the size afterwards.
 */
#include "ComplexFft.h"

#include <cmath>
#include <stdexcept>
#include <utility>

ComplexFft::ComplexFft(int size) : size_(size)
{
    // Zero and one are caught by size < 2; for any larger size, size & (size - 1) is zero only
    // when a single bit is set.
    if (size < 2 || (size & (size - 1)) != 0)
        throw std::invalid_argument("FFT size must be a power of two");

    const double pi = 3.14159265358979323846;
    // Only half the circle is stored, because the largest index any stage reads is (half - 1) *
    // size / (2 * half), which stays below size / 2.
    twiddles_.resize(static_cast<size_t>(size / 2));
    for (int k = 0; k < size / 2; ++k)
    {
        const double angle = -2.0 * pi * k / size;
        twiddles_[static_cast<size_t>(k)] = {std::cos(angle), std::sin(angle)};
    }

    // bits is log2 of the size, for example 14 for 16384.
    int bits = 0;
    while ((1 << bits) < size)
        ++bits;
    bitReversed_.resize(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
    {
        int reversed = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (1 << b))
                reversed |= 1 << (bits - 1 - b);
        bitReversed_[static_cast<size_t>(i)] = reversed;
    }
}

void ComplexFft::inverse(std::complex<double>* data) const
{
    transform(data, true);
    const double scale = 1.0 / size_;
    for (int i = 0; i < size_; ++i)
        data[i] *= scale;
}

void ComplexFft::transform(std::complex<double>* data, bool inverse) const
{
    for (int i = 0; i < size_; ++i)
    {
        const int j = bitReversed_[static_cast<size_t>(i)];
        // Swapping only when i < j exchanges each pair once, since a second swap would undo the
        // first.
        if (i < j)
            std::swap(data[i], data[j]);
    }

    const double conjugate = inverse ? -1.0 : 1.0;
    for (int half = 1; half < size_; half *= 2)
    {
        // With size 8 and half 2, the step is 2, so k = 0 and 1 read twiddles 0 and 2, the angles
        // 0 and -pi/2.
        const int twiddleStep = size_ / (2 * half);
        for (int start = 0; start < size_; start += 2 * half)
        {
            for (int k = 0; k < half; ++k)
            {
                const std::complex<double>& w = twiddles_[static_cast<size_t>(k * twiddleStep)];
                const double wr = w.real();
                const double wi = conjugate * w.imag();
                std::complex<double>& a = data[start + k];
                std::complex<double>& b = data[start + k + half];
                // Written out to keep the library's NaN-safe complex multiply off the hot path.
                const double tr = b.real() * wr - b.imag() * wi;
                const double ti = b.real() * wi + b.imag() * wr;
                // b is written first because both lines must read the old value of a.
                b = {a.real() - tr, a.imag() - ti};
                a = {a.real() + tr, a.imag() + ti};
            }
        }
    }
}
