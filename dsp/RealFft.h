#pragma once

#include <memory>

// Radix-2 FFT of real signals of power-of-two length n (4 or more), unscaled both ways.
//
// Spectra are packed into n floats: element 0 holds bin 0, elements 1..n/2-1 the real parts of
// bins 1..n/2-1, element n/2 bin n/2, and element n/2 + k the imaginary part of bin k, with
// X[k] = sum x[t] e^(-2 pi i k t / n). The complex product of two such spectra is the spectrum
// of the circular convolution, so convolvers can multiply them bin by bin.
//
// All memory is allocated by the constructor; the transforms allocate nothing. One object
// holds a work buffer, so it must not be used by two threads at once.
class RealFft
{
public:
    explicit RealFft(int n);

    // n real samples to a packed spectrum; the input is left unchanged.
    void forward(const float* input, float* spectrum);
    // The same for an input whose upper half is zero, as in zero-padded convolution: reads only
    // input[0 .. n/2 - 1] and skips the additions of zeros. n is 8 or more.
    void forwardZeroPadded(const float* input, float* spectrum);
    // A packed spectrum to n real samples, n times the signal; the input is left unchanged.
    void inverse(const float* spectrum, float* output);
    // Multiplies n samples in place by 1/n, undoing the scale of inverse().
    void rescale(float* data) const;

    int size() const { return n_; }

private:
    void complexPasses(float* re, float* im, bool inverseDirection) const;
    // Passes of half-length 4 and up.
    void laterPasses(float* re, float* im, bool inverseDirection) const;
    void foldForward(float* spectrum) const;

    int n_;
    int half_;  // length of the complex transform that does the work
    std::unique_ptr<int[]> bitReverse_;
    // Twiddles e^(-2 pi i j / (2h)) of every pass with h >= 4, pass after pass.
    std::unique_ptr<float[]> passCos_;
    std::unique_ptr<float[]> passSin_;
    // e^(-2 pi i k / n) for k = 0..n/4, which fold the half-length transform into a real one.
    std::unique_ptr<float[]> foldCos_;
    std::unique_ptr<float[]> foldSin_;
    std::unique_ptr<float[]> workRe_;
    std::unique_ptr<float[]> workIm_;
};
