#include "CabinetResponseDesigner.h"

#include <cmath>

namespace
{
constexpr double samplesPerMs = 96.0;
constexpr int coneModeCount = 24;
constexpr int rippleBandCount = 5;

double logUniform(NormalRandom& random, double lowHz, double highHz)
{
    return lowHz * std::exp(random.uniform() * std::log(highHz / lowHz));
}
} // namespace

std::uint64_t CabinetResponseDesigner::seedFor(std::uint64_t tableSeed, std::uint64_t key)
{
    std::uint64_t z = tableSeed ^ (key * 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 33)) * 0xff51afd7ed558ccdull;
    z = (z ^ (z >> 33)) * 0xc4ceb9fe1a85ec53ull;
    return z ^ (z >> 33);
}

CabinetResponseDesigner::CabinetResponseDesigner(int cabinet, int microphone, std::uint64_t tableSeed)
    : cabinet_(cabinetDescription(cabinet)),
      microphone_(microphoneDescription(microphone)),
      setSeed_(seedFor(tableSeed, static_cast<std::uint64_t>(1 + 7 * cabinet + microphone)))
{
    // The speaker's cone modes belong to the cabinet: every microphone hears the same ones.
    NormalRandom speakerRandom(seedFor(tableSeed, static_cast<std::uint64_t>(1000 + cabinet)));
    for (int i = 0; i < coneModeCount; ++i)
    {
        ConeMode mode;
        mode.hz = logUniform(speakerRandom, 900.0, 5500.0);
        mode.gainDb = 1.6 * speakerRandom.normal();
        mode.q = speakerRandom.uniform(5.0, 14.0);
        mode.radialOrder = speakerRandom.uniform(0.5, 2.5);
        coneModes_.push_back(mode);
    }

    // Each set's microphone is one particular unit, a little off its nominal curve.
    NormalRandom unitRandom(setSeed_);
    for (int i = 0; i < 2; ++i)
    {
        voicing_[i] = microphone_.voicing[i];
        voicing_[i].hz *= 1.0 + 0.03 * unitRandom.normal();
        voicing_[i].gainDb += 0.4 * unitRandom.normal();
    }
}

void CabinetResponseDesigner::beginBlock(int block)
{
    blockSeed_ = seedFor(setSeed_, static_cast<std::uint64_t>(block + 1));
    NormalRandom random(blockSeed_);
    blockRipple_.clear();
    for (int i = 0; i < rippleBandCount; ++i)
    {
        Band band;
        band.hz = logUniform(random, 150.0, 5000.0);
        band.gainDb = 0.5 * random.normal();
        band.q = random.uniform(0.8, 2.5);
        blockRipple_.push_back(band);
    }
    for (double& jitter : reflectionJitter_)
        jitter = random.normal();
}

PowerResponse CabinetResponseDesigner::directResponse(const MicrophonePosition& position) const
{
    PowerResponse response;
    addSpeaker(response, position);
    addMicrophone(response, position);
    for (const Band& band : blockRipple_)
        response.addPeak(band.hz, band.gainDb, band.q);
    return response;
}

void CabinetResponseDesigner::addSpeaker(PowerResponse& response, const MicrophonePosition& position) const
{
    // Off-centre placement matters less from a distance, where the microphone sees the whole cone.
    const double edge = position.axis * (position.far ? 0.7 : 1.0);
    response.addHighPass2(cabinet_.resonanceHz, cabinet_.resonanceQ);
    if (cabinet_.openBackHz > 0.0)
        // Close to the cone the back wave cancels less of the bass than out in the room.
        response.addHighPass1(cabinet_.openBackHz * (position.far ? 1.0 : 0.5));

    if (position.far)
        // Less than the free-field 6 dB: the room's boundaries give some of it back.
        response.addLowShelf(cabinet_.baffleStepHz, -4.5);

    for (const Band& band : cabinet_.body)
        response.addPeak(band.hz, band.gainDb * (position.far ? 0.8 : 1.0), band.q);
    // The surround and outer cone add low-mid weight towards the edge.
    if (edge > 0.0)
        response.addPeak(500.0, 2.0 * edge, 0.8);

    // The upper break-up comes from the centre of the cone and fades towards the edge.
    for (const Band& band : cabinet_.breakUp)
        response.addPeak(band.hz, band.gainDb * (band.hz > 2500.0 ? 1.0 - 0.5 * edge : 1.0), band.q);
    const double pi = 3.14159265358979323846;
    for (const ConeMode& mode : coneModes_)
        response.addPeak(mode.hz, mode.gainDb * std::cos(pi * mode.radialOrder * edge), mode.q);

    double corner = cabinet_.trebleCornerHz * (1.0 - 0.3 * edge);
    if (position.angled)
        corner *= 0.88;
    if (position.far)
        corner *= 0.94;
    response.addButterworthLowPass(corner, 7);
    // Cone mass: keeps everything above 20 kHz far down.
    response.addLowPass2(12000.0, 0.6);
}

void CabinetResponseDesigner::addMicrophone(PowerResponse& response, const MicrophonePosition& position) const
{
    response.addHighPass2(microphone_.lowCutHz, 0.7);
    if (!position.far)
        response.addLowShelf(110.0, microphone_.proximityDb);

    // An angled capsule hears the cone off its axis: less presence, less treble.
    const double presenceScale = position.angled ? 0.7 : 1.0;
    for (const Band& band : voicing_)
        response.addPeak(band.hz, band.gainDb * (band.hz > 1500.0 ? presenceScale : 1.0), band.q);
    if (microphone_.shelfDb != 0.0)
        response.addHighShelf(microphone_.shelfHz, microphone_.shelfDb);
    if (position.angled)
        response.addHighShelf(2500.0, microphone_.angledTrebleDb);
    response.addLowPass2(microphone_.topCutHz, 0.75);
}

std::vector<CabinetResponseDesigner::Reflection>
CabinetResponseDesigner::reflections(const MicrophonePosition& position) const
{
    const double rear = microphone_.rearPickup;
    const double front = 0.55 + 0.35 * rear;
    const bool openBack = cabinet_.openBackHz > 0.0;
    const double* jitter = reflectionJitter_;
    std::vector<Reflection> result;

    if (position.far)
    {
        result.push_back({cabinet_.floorDelayMs * (1.0 + 0.03 * jitter[0]) * samplesPerMs, 0.45 * front, 4000.0});
        result.push_back({6.4 * (1.0 + 0.05 * jitter[1]) * samplesPerMs, 0.22 * front, 2500.0});
        result.push_back({9.7 * (1.0 + 0.05 * jitter[2]) * samplesPerMs, 0.14 * front, 2000.0});
        if (openBack)
            // The back wave, reflected off the wall behind the cabinet, arrives inverted.
            result.push_back({3.6 * (1.0 + 0.05 * jitter[3]) * samplesPerMs, -0.32 * (0.4 + 0.6 * rear), 900.0});
        for (int i = 0; i < cabinet_.otherSpeakers; ++i)
            result.push_back({cabinet_.otherSpeakerDelayMs[i] * samplesPerMs, 0.5 - 0.12 * i, 2800.0 - 300.0 * i});
    }
    else
    {
        result.push_back({cabinet_.floorDelayMs * 1.4 * samplesPerMs, 0.035 * front, 3000.0});
        if (openBack)
            result.push_back({1.3 * (1.0 + 0.05 * jitter[3]) * samplesPerMs, -0.05 * (0.4 + 0.6 * rear), 700.0});
        for (int i = 0; i < cabinet_.otherSpeakers; ++i)
            result.push_back({(0.9 + 0.25 * i) * samplesPerMs, 0.05, 1500.0});
    }
    return result;
}

CabinetResponseDesigner::Tail CabinetResponseDesigner::tail(const MicrophonePosition& position) const
{
    const double rear = microphone_.rearPickup;
    if (position.far)
        return {5.0 * samplesPerMs, 14.0 * samplesPerMs, 0.04 * (0.5 + rear), 3000.0};
    return {3.5 * samplesPerMs, 10.0 * samplesPerMs, 0.0015 * (0.5 + rear), 2000.0};
}
