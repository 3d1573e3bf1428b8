#pragma once

class WavFileReader;

// Turns a WAV file the user chose into the response the user impulse-response module
// convolves with: its first two channels, optionally resampled to the host rate, cut to the
// taps the convolution covers and shaped by a Hamming-shaped window centred on the peak.
// Runs on the message thread.
class UserImpulseResponse
{
public:
    struct Result
    {
        bool loaded = false;  // false: the file was refused; the response is all zeros
        int numChannels = 1;  // 1 or 2; meaningful only when loaded
        int length = 0;       // usable taps S, 0..maxLength
        int framesRead = 0;   // frames taken from the file
    };

    // Reads path and writes maxLength taps into left and right (zeros after the usable
    // length). A one-channel file gives the same response on both sides. With resample the
    // file is converted from its own rate to hostRate (truncated to an integer). Only the
    // first two channels, and of them only the frames that can reach the kept taps, are read.
    // A file whose kept taps are not all finite and within largestTap is refused like a file
    // the reader cannot read.
    static Result build(WavFileReader& reader, const char* path, bool resample, float hostRate,
                        int maxLength, float* left, float* right);
    // Whether build accepts the file with these settings: the check before a path is handed
    // to the loader.
    static bool isUsable(const char* path, bool resample, float hostRate, int maxLength);

    // Frames of a file at fileRate that can reach the first maxLength kept taps.
    static int framesUsed(bool resample, int fileRate, float hostRate, int maxLength);
    // All taps finite and none of a magnitude above largestTap (right may be null).
    static bool hasSaneTaps(const float* left, const float* right, int length);

    // Real responses peak near 1; exports that are not normalised, and a converter's
    // overshoot, stay within a few times that. A tap of 1000 is already 60 dB above a
    // full-scale response, so anything beyond it comes from a damaged or hostile file. The
    // bound also keeps the convolution finite: 8192 taps of 1000, scaled by 0.2, give at most
    // 1.6e6 times the input.
    static constexpr float largestTap = 1000.0f;

    // The window around the first greatest peak over both channels (right may be null).
    // Skipped when the peak is the last tap, where its half-length would be zero.
    static void applyPeakWindow(float* left, float* right, int length);
    static int findPeak(const float* left, const float* right, int length);

    // Taps kept after converting frames from sourceRate to targetRate: the converter's output
    // length, at most maxLength.
    static int keptLength(int frames, int sourceRate, int targetRate, int maxLength);
    // Source frames that determine the first kept converted taps exactly.
    static int sourceFramesNeeded(int kept, int frames, int sourceRate, int targetRate);

private:
    static int resampleKept(const double* samples, int channels, int frames, int sourceRate, float hostRate,
                            int maxLength, int numChannels, float* left, float* right);
};
