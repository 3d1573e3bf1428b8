#include "CabinetTableGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace
{
// Long enough that the cepstrum does not alias and the tail fits without wrapping round.
constexpr int fftSize = 16384;
// Floor of the designed magnitude (-140 dB): the logarithm needs a value above zero at DC.
constexpr double magnitudeFloor = 1e-7;
constexpr double pi = 3.14159265358979323846;

// Frequency response of a first-order low-pass, 1 / (1 + j f / fc).
std::complex<double> lowPass1(double hz, double cornerHz)
{
    return 1.0 / std::complex<double>(1.0, hz / cornerHz);
}
} // namespace

CabinetTableGenerator::CabinetTableGenerator()
    : minimumPhase_(fftSize),
      magnitude_(fftSize / 2 + 1),
      direct_(fftSize),
      total_(fftSize),
      noise_(fftSize),
      work_(fftSize)
{
}

void CabinetTableGenerator::generateTable(float* out)
{
    for (int set = 0; set < setCount; ++set)
        generateSet(set, out + static_cast<size_t>(set) * setLength);
}

void CabinetTableGenerator::generateSet(int set, float* out)
{
    if (set < 0 || set >= setCount)
        throw std::out_of_range("set index");
    CabinetResponseDesigner designer(set / 7, set % 7, tableSeed);
    for (int block = 0; block < blocksPerSet; ++block)
    {
        designer.beginBlock(block);
        generateBlock(designer, MicrophonePosition::forBlock(block), out + block * blockLength);
    }
}

void CabinetTableGenerator::generateBlock(const CabinetResponseDesigner& designer,
                                          const MicrophonePosition& position, float* out)
{
    designMagnitude(designer.directResponse(position));
    minimumPhase_.spectrumFor(magnitude_, direct_);
    addReflections(designer, position);
    addTail(designer, position);

    // Real response: DC and Nyquist real, the upper half mirrored.
    const int half = fftSize / 2;
    total_[0] = total_[0].real();
    total_[static_cast<size_t>(half)] = total_[static_cast<size_t>(half)].real();
    for (int k = half + 1; k < fftSize; ++k)
        total_[static_cast<size_t>(k)] = std::conj(total_[static_cast<size_t>(fftSize - k)]);
    minimumPhase_.fft().inverse(total_.data());

    placeAndNormalise(position, out);
}

void CabinetTableGenerator::designMagnitude(const PowerResponse& response)
{
    const int half = fftSize / 2;
    const double binHz = static_cast<double>(sampleRate) / fftSize;
    std::vector<double> power(static_cast<size_t>(half + 1));
    double loudest = 0.0;
    for (int k = 0; k <= half; ++k)
    {
        power[static_cast<size_t>(k)] = response.powerAt(k * binHz);
        loudest = std::max(loudest, power[static_cast<size_t>(k)]);
    }
    for (int k = 0; k <= half; ++k)
    {
        // The speaker and microphone roll-offs put zeros at DC, whose cepstra decay so slowly that
        // they alias and smear the bass phase. A bass floor 80 dB down, far under anything
        // audible and gone above a few kHz, keeps the log spectrum smooth.
        const double x = k * binHz / 2000.0;
        const double bassFloor = 1e-8 * loudest / (1.0 + x * x * x * x);
        magnitude_[static_cast<size_t>(k)] =
            std::max(std::sqrt(power[static_cast<size_t>(k)] + bassFloor), magnitudeFloor);
    }
}

void CabinetTableGenerator::addReflections(const CabinetResponseDesigner& designer,
                                           const MicrophonePosition& position)
{
    // Reflections are delayed, absorbed copies of the direct sound. Their delay phasors are
    // stepped from bin to bin rather than taken from sin and cos at every bin.
    const auto reflections = designer.reflections(position);
    std::vector<std::complex<double>> phasors(reflections.size(), 1.0);
    std::vector<std::complex<double>> steps;
    for (const auto& reflection : reflections)
    {
        const double phase = -2.0 * pi * reflection.delaySamples / fftSize;
        steps.emplace_back(std::cos(phase), std::sin(phase));
    }
    const double binHz = static_cast<double>(sampleRate) / fftSize;
    for (int k = 0; k <= fftSize / 2; ++k)
    {
        std::complex<double> path = 1.0;
        for (size_t r = 0; r < reflections.size(); ++r)
        {
            path += reflections[r].gain * lowPass1(k * binHz, reflections[r].lowPassHz) * phasors[r];
            phasors[r] *= steps[r];
        }
        total_[static_cast<size_t>(k)] = direct_[static_cast<size_t>(k)] * path;
    }
}

void CabinetTableGenerator::placeAndNormalise(const MicrophonePosition& position, float* out)
{
    // The direct sound alone decides the alignment; reflections and further speakers follow it.
    work_ = direct_;
    minimumPhase_.fft().inverse(work_.data());
    const int shift = position.directPeakSample - largestMagnitudeIndex(work_, blockLength);
    if (shift < 0)
        throw std::runtime_error("direct sound peaks too late");

    const int peakIndex = largestMagnitudeIndex(total_, blockLength - shift);
    const int peakSample = peakIndex + shift;
    if (peakSample < earliestPeak || peakSample > latestPeak)
        throw std::runtime_error("block peaks at sample " + std::to_string(peakSample));

    const double peak = total_[static_cast<size_t>(peakIndex)].real();
    const double scale = peakMagnitude / std::abs(peak);
    for (int i = 0; i < blockLength; ++i)
    {
        const float value = i < shift ? 0.0f : static_cast<float>(total_[static_cast<size_t>(i - shift)].real() * scale);
        // No subnormal taps: they would slow a convolution that does not flush them.
        out[i] = std::abs(value) < std::numeric_limits<float>::min() ? 0.0f : value;
    }
    // Exact by construction, whatever the rounding of the scaled peak.
    out[peakSample] = peak < 0.0 ? -peakMagnitude : peakMagnitude;
    for (int i = 0; i < blockLength; ++i)
        if (std::abs(out[i]) > peakMagnitude || (i < peakSample && std::abs(out[i]) == peakMagnitude))
            throw std::runtime_error("second peak at sample " + std::to_string(i));
}

int CabinetTableGenerator::largestMagnitudeIndex(const std::vector<std::complex<double>>& response, int count)
{
    int index = 0;
    for (int i = 1; i < count; ++i)
        if (std::abs(response[static_cast<size_t>(i)].real()) > std::abs(response[static_cast<size_t>(index)].real()))
            index = i;
    return index;
}

void CabinetTableGenerator::addTail(const CabinetResponseDesigner& designer, const MicrophonePosition& position)
{
    const auto shape = designer.tail(position);
    NormalRandom random(designer.tailNoiseSeed());
    std::fill(noise_.begin(), noise_.end(), std::complex<double>());
    for (int i = 0; i < blockLength; ++i)
    {
        const double t = i - shape.onsetSamples;
        if (t < 0.0)
            continue;
        // One-millisecond swell into an exponential decay.
        const double envelope = (1.0 - std::exp(-t / 96.0)) * std::exp(-t / shape.decaySamples);
        noise_[static_cast<size_t>(i)] = envelope * random.normal();
    }
    minimumPhase_.fft().forward(noise_.data());

    // The room hears the cabinet's own sound, duller; scale its energy against the direct sound.
    const int half = fftSize / 2;
    const double binHz = static_cast<double>(sampleRate) / fftSize;
    double directEnergy = 0.0;
    double tailEnergy = 0.0;
    for (int k = 0; k <= half; ++k)
    {
        const double weight = (k == 0 || k == half) ? 1.0 : 2.0;
        auto& tail = noise_[static_cast<size_t>(k)];
        tail *= direct_[static_cast<size_t>(k)] * lowPass1(k * binHz, shape.lowPassHz);
        directEnergy += weight * std::norm(direct_[static_cast<size_t>(k)]);
        tailEnergy += weight * std::norm(tail);
    }
    const double gain = std::sqrt(shape.energyRatio * directEnergy / tailEnergy);
    for (int k = 0; k <= half; ++k)
        total_[static_cast<size_t>(k)] += gain * noise_[static_cast<size_t>(k)];
}
