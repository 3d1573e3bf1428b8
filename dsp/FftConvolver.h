#pragma once

#include "RealFft.h"

#include <memory>
#include <vector>

// Uniformly partitioned FFT convolution, one sample per call: seven partitions of n/2 taps,
// 3.5 n taps per channel, with a latency of n/2 samples. Loaded from tap n/2 of a response
// (offset n/2), the latency cancels and the output carries taps n/2 .. 4n - 1 at their true
// positions, which is how the zero-latency arrangement uses it.
//
// Partitions are loaded into a staging area (message thread) and take effect only at
// commitPartitions (audio thread); the owner makes sure the two never overlap. Processing and
// the commit allocate nothing. After a commit the products already in the ring keep the old
// partitions, so the response changes over the next seven blocks.
class FftConvolver
{
public:
    static constexpr int numPartitions = 7;

    // n is a power of two with n/2 a multiple of 8. Allocates everything; starts silent.
    void setup(int n);
    void release();

    // Stage partitions k = 0..6 from ir[offset + k n/2 ..]; reads ir[offset .. offset + 3.5n - 1].
    void loadPartitionsLeft(const float* ir, int offset);
    void loadPartitionsRight(const float* ir, int offset);
    void commitPartitions();

    void processSampleStereo(float* left, float* right);
    // Runs the left channel only. Its hops still clear the right channel's input block, as
    // every hop does; the rest of the right channel's state stays as it was.
    void processSampleMono(float* sample);

    // The same as numSamples calls of processSample*, run by run between hop boundaries.
    // Outputs may alias their inputs.
    void processStereo(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples);
    void processMono(const float* input, float* output, int numSamples);

    // The right channel's running state (input block, products, output) becomes the left's,
    // so that it continues what the left channel plays; the responses stay as they are.
    // For a stereo call that follows mono calls. Allocates nothing.
    void copyLeftStateToRight();

    // Packed complex product of two spectra of this convolver's size; out differs from x and h.
    void multiplySpectra(const float* x, const float* h, float* out) const;

    // Zeroes every buffer, the active spectra included.
    void clearBuffers();
    void reset();

    int getFftSize() const { return fftSize_; }

private:
    struct Channel
    {
        void allocate(int n);
        void clear();

        std::vector<std::vector<float>> stagedTime, stagedSpectra, activeSpectra, productRing;
        std::vector<float> output, block, blockSpectrum, sumSpectrum;
    };

    void loadPartitions(Channel& channel, const float* ir, int offset);
    void processBlock(Channel& channel, RealFft& fft);
    void clearBlocks();
    // Wraps the read position and runs the hop that is due; returns the samples until the next one.
    int prepareRun(bool stereo);

    static constexpr int ringSize = 32;
    static constexpr int ringMask = 31;

    int fftSize_ = 0;
    int hopSize_ = 0;
    int partitionSize_ = 0;
    int lastIndex_ = -1;
    int lastHopIndex_ = -1;
    Channel left_, right_;
    std::unique_ptr<RealFft> fftLeft_, fftRight_, fftLoad_;
    int ringPosition_ = 0;
    int readPosition_ = 0;
    int inputCount_ = 0;
};
