/*
 * Convolves one or two channels with a response split into seven partitions of n/2 taps, by
 * overlap-add of n-point FFT blocks. Inputs fill the lower half of each channel's block. Once n/2
 * inputs have arrived, a hop transforms the block, multiplies it by every active partition
 * spectrum and parks partition k's product in a 32-slot ring. The hop k hops later picks that
 * product up and sums it with the others due then. The sum is inverse-transformed and
 * overlap-added into a circular n-sample output buffer, which is read one sample per input. setup
 * comes first; loadPartitions* stage a response that commitPartitions makes active.
 */
#include "FftConvolver.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define DUROVEX_CONVOLVER_SSE 1
#endif

namespace
{
void zero(std::vector<float>& v) { std::fill(v.begin(), v.end(), 0.0f); }

// Ring slot written for partition k: the block k blocks later reads it at offset k(k+1)/2.
constexpr int writeOffset(int k) { return (k + 1) * (k + 2) / 2 - 1; }
// Block r writes partition k at r + writeOffset(k), and block r + k reads it at r + k +
// readOffset(k): the two offsets differ by exactly k, e.g. 5 and 3 for k = 2. The largest offset,
// 27 for k = 6, stays inside the 32-slot ring.
constexpr int readOffset(int k) { return k * (k + 1) / 2; }

// dst[i] += src[i] x scale: the inverse transform's rescale taken into the overlap-add.
void addScaled(float* dst, const float* src, int count, float scale)
{
    int i = 0;
#ifdef DUROVEX_CONVOLVER_SSE
    const __m128 s = _mm_set1_ps(scale);
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(dst + i), _mm_mul_ps(_mm_loadu_ps(src + i), s)));
#endif
    // Takes the count mod 4 that the vector loop left, or all of it without SSE; a count of 0 does
    // nothing, which the wrapped overlap-add in processBlock needs.
    for (; i < count; ++i)
        dst[i] += src[i] * scale;
}
}

void FftConvolver::Channel::allocate(int n)
{
    // Each array holds n zeroed floats; loadPartitions writes only the lower n/2 of the staged
    // time arrays, so their upper half stays the zero padding of each partition.
    const auto arrays = [n](int count) {
        return std::vector<std::vector<float>>(static_cast<size_t>(count), std::vector<float>(static_cast<size_t>(n), 0.0f));
    };
    stagedTime = arrays(numPartitions);
    stagedSpectra = arrays(numPartitions);
    activeSpectra = arrays(numPartitions);
    productRing = arrays(ringSize);
    output.assign(static_cast<size_t>(n), 0.0f);
    block.assign(static_cast<size_t>(n), 0.0f);
    blockSpectrum.assign(static_cast<size_t>(n), 0.0f);
    sumSpectrum.assign(static_cast<size_t>(n), 0.0f);
}

void FftConvolver::Channel::clear()
{
    for (auto* group : { &stagedTime, &stagedSpectra, &activeSpectra, &productRing })
        for (auto& v : *group)
            zero(v);
    zero(output);
    zero(block);
    zero(blockSpectrum);
    zero(sumSpectrum);
}

// Every size and index below comes from n, so this runs before any other call. With n = 1024, hops
// and partitions are 512 samples and each channel holds 3584 taps.
void FftConvolver::setup(int n)
{
    assert(n >= 16 && (n & (n - 1)) == 0);
    fftSize_ = n;
    hopSize_ = n / 2;
    partitionSize_ = n / 2;
    lastIndex_ = n - 1;
    lastHopIndex_ = n / 2 - 1;
    left_.allocate(n);
    right_.allocate(n);
    fftLeft_ = std::make_unique<RealFft>(n);
    fftRight_ = std::make_unique<RealFft>(n);
    fftLoad_ = std::make_unique<RealFft>(n);
    ringPosition_ = 0;
    readPosition_ = 0;
    inputCount_ = 0;
    clearBuffers();
}

// fftSize_ 0 marks the convolver unset; processing needs setup again.
void FftConvolver::release()
{
    left_ = Channel();
    right_ = Channel();
    fftLeft_.reset();
    fftRight_.reset();
    fftLoad_.reset();
    fftSize_ = 0;
}

void FftConvolver::clearBuffers()
{
    left_.clear();
    right_.clear();
}

// Because clearBuffers zeroes the active and staged spectra as well, output stays silent until
// partitions are loaded and committed again.
void FftConvolver::reset()
{
    ringPosition_ = 0;
    readPosition_ = 0;
    inputCount_ = 0;
    clearBuffers();
}

void FftConvolver::clearBlocks()
{
    // The block arrays hold the unscaled inverse transform after a hop. A mono hop never
    // overwrites the right one, and a later stereo hop would transform it as input.
    zero(left_.block);
    zero(right_.block);
}

// The positions belong to the convolver and are shared by both channels, and the two spectrum
// arrays are recomputed each hop. So only the pending products, the output buffer and the partly
// filled input block need copying.
void FftConvolver::copyLeftStateToRight()
{
    for (size_t slot = 0; slot < left_.productRing.size(); ++slot)
        std::copy(left_.productRing[slot].begin(), left_.productRing[slot].end(), right_.productRing[slot].begin());
    std::copy(left_.output.begin(), left_.output.end(), right_.output.begin());
    std::copy(left_.block.begin(), left_.block.end(), right_.block.begin());
}

void FftConvolver::loadPartitionsLeft(const float* ir, int offset) { loadPartitions(left_, ir, offset); }

void FftConvolver::loadPartitionsRight(const float* ir, int offset) { loadPartitions(right_, ir, offset); }

// Partition k is the n/2 taps from ir[offset + k n/2], transformed as an n-point zero-padded array
// into its staged spectrum by fftLoad_, not by a transform the hops use. With n = 1024 and offset
// 512, partition 6 reads taps 3584 .. 4095.
void FftConvolver::loadPartitions(Channel& channel, const float* ir, int offset)
{
    const size_t bytes = sizeof(float) * static_cast<size_t>(partitionSize_);
    for (int k = 0; k < numPartitions; ++k)
    {
        float* time = channel.stagedTime[static_cast<size_t>(k)].data();
        std::memcpy(time, ir + offset + k * partitionSize_, bytes);
        fftLoad_->forward(time, channel.stagedSpectra[static_cast<size_t>(k)].data());
    }
}

void FftConvolver::commitPartitions()
{
    const size_t bytes = sizeof(float) * static_cast<size_t>(fftSize_);
    for (Channel* channel : { &left_, &right_ })
        for (int k = 0; k < numPartitions; ++k)
            std::memcpy(channel->activeSpectra[static_cast<size_t>(k)].data(),
                        channel->stagedSpectra[static_cast<size_t>(k)].data(), bytes);
}

void FftConvolver::multiplySpectra(const float* x, const float* h, float* out) const
{
    // Spectra are packed as real parts in [0, m) and imaginary parts in [m, 2m), with m = n/2, and
    // each bin gets (xr + i xi)(hr + i hi). The loop also treats slots 0 and m as one complex bin,
    // so they are overwritten afterwards with the real products taken beforehand.
    const int m = partitionSize_;
    // Bins 0 and n/2 are real and share the slots of the first group's real and imaginary parts.
    const float p0 = x[0] * h[0];
    const float pN = x[m] * h[m];
#ifdef DUROVEX_CONVOLVER_SSE
    for (int k = 0; k < m; k += 4)
    {
        const __m128 xr = _mm_loadu_ps(x + k), xi = _mm_loadu_ps(x + m + k);
        const __m128 hr = _mm_loadu_ps(h + k), hi = _mm_loadu_ps(h + m + k);
        _mm_storeu_ps(out + k, _mm_sub_ps(_mm_mul_ps(xr, hr), _mm_mul_ps(xi, hi)));
        _mm_storeu_ps(out + m + k, _mm_add_ps(_mm_mul_ps(xr, hi), _mm_mul_ps(xi, hr)));
    }
#else
    for (int k = 0; k < m; ++k)
    {
        const float xr = x[k], xi = x[m + k], hr = h[k], hi = h[m + k];
        out[k] = xr * hr - xi * hi;
        out[m + k] = xr * hi + xi * hr;
    }
#endif
    out[0] = p0;
    out[m] = pN;
}

void FftConvolver::processBlock(Channel& channel, RealFft& fft)
{
    // Runs at a hop, with exactly n/2 new inputs in the block and readPosition_ at 0 or n/2, since
    // the two positions advance together and the read position wraps at n.
    const int n = fftSize_;
    // The upper half of the block is the zero padding; the transform does not read it.
    fft.forwardZeroPadded(channel.block.data(), channel.blockSpectrum.data());

    float* sum = channel.sumSpectrum.data();
#ifdef DUROVEX_CONVOLVER_SSE
    // One pass: partitions 1..6 multiply into the ring slots later blocks read; partition 0's
    // product, read only by this block, goes straight into the sum with the products of
    // earlier blocks, added in the same order as a separate multiply-then-sum would.
    const int m = partitionSize_;
    const float* x = channel.blockSpectrum.data();
    const float* h[numPartitions];
    float* written[numPartitions];
    const float* slots[numPartitions];
    for (int k = 0; k < numPartitions; ++k)
    {
        h[k] = channel.activeSpectra[static_cast<size_t>(k)].data();
        // This pass writes partitions 1..6 at offsets 2, 5, 9, 14, 20, 27 and reads offsets 1, 3,
        // 6, 10, 15, 21, so no product stored here lands in a slot the same pass still reads.
        written[k] = channel.productRing[static_cast<size_t>((ringPosition_ + writeOffset(k)) & ringMask)].data();
        slots[k] = channel.productRing[static_cast<size_t>((ringPosition_ + readOffset(k)) & ringMask)].data();
    }
    for (int i = 0; i < m; i += 4)
    {
        const __m128 xr = _mm_loadu_ps(x + i), xi = _mm_loadu_ps(x + m + i);
        for (int k = 1; k < numPartitions; ++k)
        {
            const __m128 hr = _mm_loadu_ps(h[k] + i), hi = _mm_loadu_ps(h[k] + m + i);
            _mm_storeu_ps(written[k] + i, _mm_sub_ps(_mm_mul_ps(xr, hr), _mm_mul_ps(xi, hi)));
            _mm_storeu_ps(written[k] + m + i, _mm_add_ps(_mm_mul_ps(xr, hi), _mm_mul_ps(xi, hr)));
        }
        const __m128 hr = _mm_loadu_ps(h[0] + i), hi = _mm_loadu_ps(h[0] + m + i);
        __m128 accRe = _mm_sub_ps(_mm_mul_ps(xr, hr), _mm_mul_ps(xi, hi));
        __m128 accIm = _mm_add_ps(_mm_mul_ps(xr, hi), _mm_mul_ps(xi, hr));
        for (int k = 1; k < numPartitions; ++k)
        {
            accRe = _mm_add_ps(accRe, _mm_loadu_ps(slots[k] + i));
            accIm = _mm_add_ps(accIm, _mm_loadu_ps(slots[k] + m + i));
        }
        _mm_storeu_ps(sum + i, accRe);
        _mm_storeu_ps(sum + m + i, accIm);
    }
    // Bins 0 and n/2 are real and share the first group's slots (see multiplySpectra).
    for (const int bin : { 0, m })
    {
        for (int k = 1; k < numPartitions; ++k)
            written[k][bin] = x[bin] * h[k][bin];
        float acc = x[bin] * h[0][bin];
        for (int k = 1; k < numPartitions; ++k)
            acc += slots[k][bin];
        sum[bin] = acc;
    }
#else
    // Here partition 0's product also goes through the ring, written and read at offset 0 in the
    // same hop, so the sum below includes it.
    for (int k = 0; k < numPartitions; ++k)
    {
        const int slot = (ringPosition_ + writeOffset(k)) & ringMask;
        multiplySpectra(channel.blockSpectrum.data(), channel.activeSpectra[static_cast<size_t>(k)].data(),
                        channel.productRing[static_cast<size_t>(slot)].data());
    }
    const float* slots[numPartitions];
    for (int k = 0; k < numPartitions; ++k)
        slots[k] = channel.productRing[static_cast<size_t>((ringPosition_ + readOffset(k)) & ringMask)].data();
    for (int i = 0; i < n; ++i)
    {
        float acc = 0.0f;
        for (int k = 0; k < numPartitions; ++k)
            acc += slots[k][i];
        sum[i] = acc;
    }
#endif

    float* block = channel.block.data();
    fft.inverse(sum, block);

    // Clear the n/2 output samples that were read since the previous block, then overlap-add.
    float* output = channel.output.data();
    const int half = hopSize_;
    // With n = 16 at readPosition_ 0, the half [8, 16) read last is cleared and the whole block
    // adds onto [0, 16). At readPosition_ 8, the half [0, 8) is cleared, block[0..8) adds onto [8,
    // 16) and block[8..16) wraps onto [0, 8). In both cases the half read next gets its last
    // contribution and the cleared half its first.
    if (readPosition_ < lastHopIndex_)
    {
        std::fill(output, output + readPosition_, 0.0f);
        std::fill(output + readPosition_ + half, output + n, 0.0f);
    }
    else
    {
        std::fill(output + readPosition_ - half, output + readPosition_, 0.0f);
    }
    const int run = n - readPosition_;
    const float scale = 1.0f / static_cast<float>(n);
    addScaled(output + readPosition_, block, run, scale);
    addScaled(output, block + run, n - run, scale);
}

int FftConvolver::prepareRun(bool stereo)
{
    // The value returned is at least 1: after a hop inputCount_ is 0, otherwise it is below n/2,
    // and readPosition_ is at most n - 1 here. So the callers' loops always advance, and no run
    // crosses a hop or the buffer's end.
    if (readPosition_ > lastIndex_)
        readPosition_ = 0;
    if (inputCount_ > lastHopIndex_)
    {
        // Kept in 0..31 so the count cannot overflow; slot indices are taken mod 32 anyway.
        ringPosition_ &= ringMask;
        processBlock(left_, *fftLeft_);
        if (stereo)
            processBlock(right_, *fftRight_);
        clearBlocks();
        ++ringPosition_;
        inputCount_ = 0;
    }
    return std::min(hopSize_ - inputCount_, fftSize_ - readPosition_);
}

void FftConvolver::processStereo(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples)
{
    for (int done = 0; done < numSamples;)
    {
        // Inputs and outputs move on by run together, so inputCount_ and readPosition_ stay equal
        // mod n/2.
        const int run = std::min(prepareRun(true), numSamples - done);
        const size_t bytes = sizeof(float) * static_cast<size_t>(run);
        // Inputs are taken before outputs are written, as the sample-by-sample form does.
        std::memcpy(left_.block.data() + inputCount_, inLeft + done, bytes);
        std::memcpy(right_.block.data() + inputCount_, inRight + done, bytes);
        std::memcpy(outLeft + done, left_.output.data() + readPosition_, bytes);
        std::memcpy(outRight + done, right_.output.data() + readPosition_, bytes);
        inputCount_ += run;
        readPosition_ += run;
        done += run;
    }
}

void FftConvolver::processMono(const float* input, float* output, int numSamples)
{
    for (int done = 0; done < numSamples;)
    {
        const int run = std::min(prepareRun(false), numSamples - done);
        const size_t bytes = sizeof(float) * static_cast<size_t>(run);
        std::memcpy(left_.block.data() + inputCount_, input + done, bytes);
        std::memcpy(output + done, left_.output.data() + readPosition_, bytes);
        inputCount_ += run;
        readPosition_ += run;
        done += run;
    }
}

void FftConvolver::processSampleStereo(float* left, float* right)
{
    if (readPosition_ > lastIndex_)
        readPosition_ = 0;
    if (inputCount_ > lastHopIndex_)
    {
        ringPosition_ &= ringMask;
        processBlock(left_, *fftLeft_);
        processBlock(right_, *fftRight_);
        clearBlocks();
        ++ringPosition_;
        inputCount_ = 0;
    }
    left_.block[static_cast<size_t>(inputCount_)] = *left;
    right_.block[static_cast<size_t>(inputCount_)] = *right;
    ++inputCount_;
    *left = left_.output[static_cast<size_t>(readPosition_)];
    *right = right_.output[static_cast<size_t>(readPosition_)];
    ++readPosition_;
}

void FftConvolver::processSampleMono(float* sample)
{
    if (readPosition_ > lastIndex_)
        readPosition_ = 0;
    if (inputCount_ > lastHopIndex_)
    {
        ringPosition_ &= ringMask;
        processBlock(left_, *fftLeft_);
        clearBlocks();
        ++ringPosition_;
        inputCount_ = 0;
    }
    left_.block[static_cast<size_t>(inputCount_)] = *sample;
    ++inputCount_;
    *sample = left_.output[static_cast<size_t>(readPosition_)];
    ++readPosition_;
}
