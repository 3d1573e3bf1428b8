#pragma once

#include "CabinetCatalogue.h"
#include "MicrophonePosition.h"
#include "NormalRandom.h"
#include "PowerResponse.h"

#include <cstdint>
#include <vector>

// The acoustic model of one cabinet-and-microphone set: the magnitude of the direct sound at a
// microphone position, the reflections around it and the room tail. The set's random details
// (cone modes of the speaker, tolerances of the microphone) are drawn once from fixed seeds, so
// the twelve positions sound like one speaker heard from twelve places.
class CabinetResponseDesigner
{
public:
    struct Reflection
    {
        double delaySamples;
        double gain;
        // First-order low-pass of absorbing surfaces and off-axis radiation.
        double lowPassHz;
    };

    struct Tail
    {
        double onsetSamples;
        double decaySamples;
        // Tail energy relative to the direct sound's.
        double energyRatio;
        double lowPassHz;
    };

    CabinetResponseDesigner(int cabinet, int microphone, std::uint64_t tableSeed);

    // Prepares the block-level random details (small ripples, reflection jitter) of one block.
    void beginBlock(int block);

    // Power response of the direct sound: speaker, cabinet, microphone and the block's ripple.
    PowerResponse directResponse(const MicrophonePosition& position) const;
    std::vector<Reflection> reflections(const MicrophonePosition& position) const;
    Tail tail(const MicrophonePosition& position) const;
    std::uint64_t tailNoiseSeed() const { return blockSeed_ ^ 0x7a11ull; }

    static std::uint64_t seedFor(std::uint64_t tableSeed, std::uint64_t key);

private:
    struct ConeMode
    {
        double hz;
        double gainDb;
        double q;
        // How fast the mode's level changes across the cone (radial order).
        double radialOrder;
    };

    void addSpeaker(PowerResponse& response, const MicrophonePosition& position) const;
    void addMicrophone(PowerResponse& response, const MicrophonePosition& position) const;

    const CabinetDescription& cabinet_;
    const MicrophoneDescription& microphone_;
    std::uint64_t setSeed_;
    std::uint64_t blockSeed_ = 0;
    std::vector<ConeMode> coneModes_;
    Band voicing_[2];
    std::vector<Band> blockRipple_;
    double reflectionJitter_[4] = {};
};
