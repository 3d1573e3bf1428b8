#pragma once

// Where the microphone of one stored block stands: blocks 0..5 straight, 6..11 angled; within
// each half axis 0, 0.5, 1 (cone centre to edge) near, then the same far.
struct MicrophonePosition
{
    double axis;
    bool far;
    bool angled;
    // Sample at which the block's largest magnitude is placed: 40 near, later far (the longer
    // path), up to 53.
    int peakSample;

    static MicrophonePosition forBlock(int block);
};
