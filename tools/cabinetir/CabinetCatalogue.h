#pragma once

// The five cabinets and seven microphones the table models, in the order of their set index
// (set = 7 x cabinet + microphone). Frequencies in Hz, gains in dB, times in milliseconds.

struct Band
{
    double hz;
    double gainDb;
    double q;
};

struct CabinetDescription
{
    const char* name;
    // Speaker on its baffle: the resonant low-frequency roll-off. Closed backs ring higher (Q).
    double resonanceHz;
    double resonanceQ;
    // Open backs lose bass below this to the back wave wrapping round the cabinet; 0 if closed.
    double openBackHz;
    Band body[3];
    // Cone break-up: peaks and notches of the 1.5-4.5 kHz region.
    Band breakUp[4];
    // Start of the steep treble cut, measured at the centre of the cone.
    double trebleCornerHz;
    // Below the baffle step the distant microphone loses the half-space gain the cone has near
    // its own baffle; a close microphone never sees it.
    double baffleStepHz;
    // Further speakers of the cabinet as heard from a distant microphone: extra path length.
    int otherSpeakers;
    double otherSpeakerDelayMs[3];
    // Cabinet height decides the floor bounce.
    double floorDelayMs;
};

struct MicrophoneDescription
{
    const char* name;
    // Bass lift of the close microphone (pressure gradient), rising 6 dB per octave below a few
    // hundred Hz and flattening out near 110 Hz.
    double proximityDb;
    // The capsule's own low roll-off.
    double lowCutHz;
    Band voicing[2];
    double shelfHz;
    double shelfDb;
    // The diaphragm's top roll-off.
    double topCutHz;
    // Pickup of sound from behind (cardioid about 0.3, supercardioid 0.2, figure of eight 1).
    double rearPickup;
    // Treble lost when the microphone is angled off the cone.
    double angledTrebleDb;
};

constexpr int cabinetCount = 5;
constexpr int microphoneCount = 7;

const CabinetDescription& cabinetDescription(int cabinet);
const MicrophoneDescription& microphoneDescription(int microphone);
