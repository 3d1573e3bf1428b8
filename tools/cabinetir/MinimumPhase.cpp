/*
 * Turns a magnitude into a minimum-phase spectrum through the cepstrum, reusing one FFT and one
 * scratch buffer on every call.
 */
#include "MinimumPhase.h"

#include <cmath>
#include <stdexcept>

MinimumPhase::MinimumPhase(int fftSize) : fft_(fftSize), work_(static_cast<size_t>(fftSize)) {}

void MinimumPhase::spectrumFor(const std::vector<double>& magnitude,
                               std::vector<std::complex<double>>& spectrum)
{
    const int n = fft_.size();
    const int half = n / 2;
    if (static_cast<int>(magnitude.size()) != half + 1)
        throw std::invalid_argument("magnitude needs fftSize/2 + 1 bins");

    // A zero bin would give a log of minus infinity, hence the precondition that every magnitude
    // is above zero.
    for (int k = 0; k <= half; ++k)
        work_[static_cast<size_t>(k)] = std::log(magnitude[static_cast<size_t>(k)]);
    for (int k = half + 1; k < n; ++k)
        work_[static_cast<size_t>(k)] = work_[static_cast<size_t>(n - k)];

    // The log magnitude is real and even, so its cepstrum is real.
    fft_.inverse(work_.data());
    // Doubling cepstral bins 1 to half - 1 and zeroing the upper half folds the anti-causal part
    // onto the causal part. Bins 0 and half are their own mirrors and stay single.
    for (int i = 1; i < half; ++i)
        work_[static_cast<size_t>(i)] = 2.0 * work_[static_cast<size_t>(i)].real();
    work_[0] = work_[0].real();
    work_[static_cast<size_t>(half)] = work_[static_cast<size_t>(half)].real();
    for (int i = half + 1; i < n; ++i)
        work_[static_cast<size_t>(i)] = 0.0;

    fft_.forward(work_.data());
    spectrum.resize(static_cast<size_t>(n));
    // Exponentiating the complex log spectrum restores the magnitude with minimum phase.
    for (int k = 0; k < n; ++k)
        spectrum[static_cast<size_t>(k)] = std::exp(work_[static_cast<size_t>(k)]);
}
