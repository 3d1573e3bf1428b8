#pragma once

#include "FftConvolver.h"

#include <atomic>
#include <memory>

// Convolves one or two channels with a long impulse response without latency: a direct-form
// head plus two partitioned FFT convolvers, each loaded from the tap that cancels its latency.
//
//   regime | head taps | small convolver  | large convolver    | taps
//   low    | 0..63     | n 128: 64..511   | n 1024: 512..4095  | 4096  (rates below 68 kHz)
//   high   | 0..127    | n 256: 128..1023 | n 2048: 1024..8191 | 8192
//
// The output is 0.2 x the convolution.
//
// Threads. A new response is handed from the thread that builds it to the audio thread through
// a state word: idle -> staging -> ready -> committing -> idle. stage() transforms the
// partitions and copies the head taps into a staging area and marks it ready last;
// commitStaged(), which the owner calls on the audio thread where the response is due to be
// heard, commits only a ready stage, by compare-and-swap, and never waits. A restage waits
// while a commit runs (a few microseconds of copying) and replaces a ready stage that the
// audio thread has not taken yet, so nothing half-written is ever heard. Processing and the
// commit allocate nothing.
//
// Lifecycle: everything is allocated by the constructor; the object starts silent. setRegime,
// reset and clear are for set-up time, while the audio thread does not process.
class ZeroLatencyConvolver
{
public:
    static constexpr int maxTaps = 8192;
    static constexpr float outputScale = 0.2f;

    ZeroLatencyConvolver();
    ~ZeroLatencyConvolver();

    // Low regime below 68000 Hz.
    static bool isLowRate(float sampleRate) { return sampleRate < 68000.0f; }
    void setLowRateMode(bool lowRate);
    bool isLowRateMode() const { return lowRateMode_; }
    // Taps the current regime convolves: 4096 or 8192.
    int getNumTaps() const { return lowRateMode_ ? 4096 : 8192; }

    // Clears the input history (head rings).
    void reset();
    // Silences the convolution: the active response becomes zero and any stage is dropped.
    void clear();

    // Builder thread: stages irLeft/irRight (getNumTaps() floats each, at the final rate) for
    // the current regime. Returns once the stage is complete and marked ready.
    void stage(const float* irLeft, const float* irRight);
    // True while a staged response waits for the audio thread.
    bool isCommitPending() const { return state_.load(std::memory_order_acquire) == ready; }

    // Audio thread (or the activating thread, while no block runs): the staged response, if one
    // is ready, is heard from the next sample on.
    void commitStaged();
    // Audio thread, in place.
    void processStereo(float* left, float* right, int numSamples);
    // Left channel only: uses the left response and the left state. The next stereo block
    // starts the right channel from the left channel's state (the head's input history and
    // the convolvers' running state), with the right response.
    void processMono(float* samples, int numSamples);

    enum HandOverState
    {
        idle = 0,
        staging = 1,
        ready = 2,
        committing = 3
    };

private:
    FftConvolver& smallConvolver(bool lowRate) { return lowRate ? *smallLow_ : *smallHigh_; }
    FftConvolver& largeConvolver(bool lowRate) { return lowRate ? *largeLow_ : *largeHigh_; }
    float headSum(const float* reversedHead, const float* window, int taps) const;
    // out[i] = ((large[i] + small[i]) + head sum of window line + i + 1) x outputScale.
    void finishChunk(const float* reversedHead, const float* line, const float* large, const float* small,
                     float* out, int numSamples, int taps) const;

    static constexpr int headCapacity = 128;

    std::unique_ptr<FftConvolver> smallLow_, largeLow_, smallHigh_, largeHigh_;
    bool lowRateMode_ = false;

    // Head taps in reverse order, so that they meet the input history as one contiguous run.
    float stagedHeadLeft_[headCapacity] = {};
    float stagedHeadRight_[headCapacity] = {};
    bool stagedLowRate_ = false;
    float headLeft_[headCapacity] = {};
    float headRight_[headCapacity] = {};

    // Input lines: the last head-length inputs, oldest first, then the chunk being processed,
    // so that every output's window is one contiguous run.
    static constexpr int chunkSize = 64;
    float lineLeft_[headCapacity + chunkSize] = {};
    float lineRight_[headCapacity + chunkSize] = {};
    // Chunk outputs of the two FFT convolvers.
    float smallLeft_[chunkSize] = {}, smallRight_[chunkSize] = {};
    float largeLeft_[chunkSize] = {}, largeRight_[chunkSize] = {};

    std::atomic<int> state_ { idle };
    // Audio thread: mono blocks ran since the last stereo block.
    bool rightBehindLeft_ = false;
};
