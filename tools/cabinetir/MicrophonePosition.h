#pragma once

// Where the microphone of one stored block stands: blocks 0..5 straight, 6..11 angled; within
// each half axis 0, 0.5, 1 (cone centre to edge) near, then the same far.
struct MicrophonePosition
{
    double axis;
    bool far;
    bool angled;
    // Sample at which the peak of the direct sound is placed: 40 near; far blocks keep only a
    // few samples of their extra path, so that blending near and far (distance) or neighbouring
    // axis positions cannot comb-filter below 16 kHz. Further speakers of the cabinet may still
    // add up to a later, larger peak in distant blocks.
    int directPeakSample;

    static MicrophonePosition forBlock(int block);
};
