#pragma once

#include "ComplexFft.h"

#include <complex>
#include <vector>

// Minimum-phase spectra from magnitudes by the real cepstrum: the log magnitude is transformed,
// its anti-causal half folded onto the causal half, and the result exponentiated. The response
// then starts at once and rings out, as a loudspeaker's does, with all its energy as early as
// the magnitude allows.
class MinimumPhase
{
public:
    explicit MinimumPhase(int fftSize);

    int fftSize() const { return fft_.size(); }
    const ComplexFft& fft() const { return fft_; }

    // magnitude: fftSize/2 + 1 linear values from DC to Nyquist, each above 0. Writes the full
    // Hermitian spectrum (fftSize bins) of the minimum-phase response with that magnitude.
    void spectrumFor(const std::vector<double>& magnitude, std::vector<std::complex<double>>& spectrum);

private:
    ComplexFft fft_;
    std::vector<std::complex<double>> work_;
};
