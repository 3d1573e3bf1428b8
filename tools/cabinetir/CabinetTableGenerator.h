#pragma once

#include "CabinetResponseDesigner.h"
#include "MinimumPhase.h"

#include <complex>
#include <cstdint>
#include <vector>

// Synthesises the stored cabinet responses: 35 sets (set = 7 x cabinet + microphone) of twelve
// 8192-sample blocks at 96 kHz. Each block is the minimum-phase direct sound of its position
// plus reflections and a room tail, placed so that the direct sound peaks on the position's peak
// sample, and scaled so that the block's largest magnitude is exactly 0.966, found between
// samples 35 and 53. The output depends only on this code and the fixed seed.
class CabinetTableGenerator
{
public:
    static constexpr int sampleRate = 96000;
    static constexpr int blockLength = 8192;
    static constexpr int blocksPerSet = 12;
    static constexpr int setCount = 35;
    static constexpr int setLength = blocksPerSet * blockLength;
    static constexpr float peakMagnitude = 0.966f;
    static constexpr int earliestPeak = 35;
    static constexpr int latestPeak = 53;
    static constexpr std::uint64_t tableSeed = 0x4475726f76657843ull;

    CabinetTableGenerator();

    // Writes the twelve blocks of one set (setLength floats).
    void generateSet(int set, float* out);
    // Writes all sets in set order (setCount x setLength floats).
    void generateTable(float* out);

private:
    void generateBlock(const CabinetResponseDesigner& designer, const MicrophonePosition& position,
                       float* out);
    void designMagnitude(const PowerResponse& response);
    void addReflections(const CabinetResponseDesigner& designer, const MicrophonePosition& position);
    void addTail(const CabinetResponseDesigner& designer, const MicrophonePosition& position);
    void placeAndNormalise(const MicrophonePosition& position, float* out);
    // Index of the largest |real part| among the first count samples; the first one on ties.
    static int largestMagnitudeIndex(const std::vector<std::complex<double>>& response, int count);

    MinimumPhase minimumPhase_;
    std::vector<double> magnitude_;
    std::vector<std::complex<double>> direct_;
    std::vector<std::complex<double>> total_;
    std::vector<std::complex<double>> noise_;
    std::vector<std::complex<double>> work_;
};
