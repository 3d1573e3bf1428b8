#pragma once

#include <complex>
#include <vector>

// In-place iterative radix-2 FFT in double precision for the generator's spectral work
// (cepstra, band energies). Twiddles are tabulated once per size.
class ComplexFft
{
public:
    // size: a power of two, at least 2.
    explicit ComplexFft(int size);

    int size() const { return size_; }
    // X[k] = sum x[n] e^(-2 pi i k n / N).
    void forward(std::complex<double>* data) const { transform(data, false); }
    // x[n] = (1/N) sum X[k] e^(+2 pi i k n / N), so inverse(forward(x)) = x.
    void inverse(std::complex<double>* data) const;

private:
    void transform(std::complex<double>* data, bool inverse) const;

    int size_;
    std::vector<std::complex<double>> twiddles_;
    std::vector<int> bitReversed_;
};
