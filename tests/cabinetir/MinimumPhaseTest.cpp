/*
 * Tests MinimumPhase by giving it magnitudes taken from known filters and comparing the spectrum
 * or impulse response it yields. spectrumFor turns DC-to-Nyquist magnitudes into a full complex
 * spectrum, and the inverse of its fft turns that spectrum into the impulse response.
 */
#include "MinimumPhase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Magnitude of a polynomial in z^-1 on the FFT grid, DC to Nyquist.
std::vector<double> magnitudeOf(const std::vector<double>& coefficients, int fftSize, bool inverse)
{
    // Bins 0 to n/2 inclusive, e.g. 513 values for a 1024-point grid.
    std::vector<double> magnitude(static_cast<size_t>(fftSize / 2 + 1));
    for (int k = 0; k <= fftSize / 2; ++k)
    {
        std::complex<double> sum = 0.0;
        for (size_t i = 0; i < coefficients.size(); ++i)
            sum += coefficients[i] * std::polar(1.0, -2.0 * pi * k * static_cast<double>(i) / fftSize);
        // The inverse flag yields 1/|P|, the magnitude of the all-pole filter 1/P rather than of P
        // itself.
        magnitude[static_cast<size_t>(k)] = inverse ? 1.0 / std::abs(sum) : std::abs(sum);
    }
    return magnitude;
}

std::vector<double> responseOf(MinimumPhase& minimumPhase, const std::vector<double>& magnitude)
{
    std::vector<std::complex<double>> spectrum;
    minimumPhase.spectrumFor(magnitude, spectrum);
    minimumPhase.fft().inverse(spectrum.data());
    std::vector<double> response;
    // Only real parts are kept, because a conjugate-symmetric spectrum inverts to a real signal.
    for (const auto& v : spectrum)
        response.push_back(v.real());
    return response;
}
} // namespace

TEST(MinimumPhase, TurnsAMaximumPhaseZeroIntoItsMinimumPhaseMirror)
{
    // 1 - 2 z^-1 has its zero outside the unit circle; 2 - z^-1 has the same magnitude and its
    // zero inside.
    MinimumPhase minimumPhase(1024);
    // The only minimum-phase response with the magnitude of 1 - 2z^-1 is 2 - z^-1, so the taps
    // must be 2, -1 and then zeros.
    const auto response = responseOf(minimumPhase, magnitudeOf({1.0, -2.0}, 1024, false));
    EXPECT_NEAR(response[0], 2.0, 1e-9);
    EXPECT_NEAR(response[1], -1.0, 1e-9);
    for (size_t i = 2; i < response.size(); ++i)
        ASSERT_NEAR(response[i], 0.0, 1e-9) << i;
}

TEST(MinimumPhase, ReproducesAOnePoleDecay)
{
    MinimumPhase minimumPhase(4096);
    // 1/(1 - 0.9 z^-1) has impulse response 0.9^i, which falls below 1e-9 by i = 200, so only
    // those samples are compared.
    const auto response = responseOf(minimumPhase, magnitudeOf({1.0, -0.9}, 4096, true));
    for (int i = 0; i < 200; ++i)
        ASSERT_NEAR(response[static_cast<size_t>(i)], std::pow(0.9, i), 1e-9) << i;
}

TEST(MinimumPhase, KeepsTheMagnitudeItIsGiven)
{
    const int n = 2048;
    std::vector<double> magnitude(n / 2 + 1);
    for (int k = 0; k <= n / 2; ++k)
        magnitude[static_cast<size_t>(k)] = 1e-3 + std::exp(-std::pow((k - 300.0) / 40.0, 2)) + 0.5 * (k < 100);
    MinimumPhase minimumPhase(n);
    std::vector<std::complex<double>> spectrum;
    minimumPhase.spectrumFor(magnitude, spectrum);
    for (int k = 0; k <= n / 2; ++k)
    {
        ASSERT_NEAR(std::abs(spectrum[static_cast<size_t>(k)]), magnitude[static_cast<size_t>(k)],
                    1e-9 * magnitude[static_cast<size_t>(k)]);
        if (k > 0)
        {
            // Bin n - k must be the conjugate of bin k so the inverse is real, which also requires
            // the spectrum to hold all n bins.
            ASSERT_LT(std::abs(spectrum[static_cast<size_t>(n - k)] - std::conj(spectrum[static_cast<size_t>(k)])),
                      1e-12);
        }
    }
}
