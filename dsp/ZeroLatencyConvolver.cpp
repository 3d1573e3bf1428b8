#include "ZeroLatencyConvolver.h"

#include <algorithm>
#include <cstring>
#include <thread>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#include <xmmintrin.h>
#define DUROVEX_HEAD_SSE 1
#endif

namespace
{
int headTaps(bool lowRate) { return lowRate ? 64 : 128; }

// Decaying input against a long response makes denormal products, which cost x86 cores a
// hundredfold; flush them to zero for the duration of a block and restore the caller's mode.
class ScopedFlushDenormals
{
public:
#ifdef DUROVEX_HEAD_SSE
    ScopedFlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | flushToZero | denormalsAreZero); }
    ~ScopedFlushDenormals() { _mm_setcsr(saved_); }

private:
    static constexpr unsigned flushToZero = 0x8000;
    static constexpr unsigned denormalsAreZero = 0x0040;
    unsigned saved_;
#endif
};
}

ZeroLatencyConvolver::ZeroLatencyConvolver()
    : smallLow_(std::make_unique<FftConvolver>()),
      largeLow_(std::make_unique<FftConvolver>()),
      smallHigh_(std::make_unique<FftConvolver>()),
      largeHigh_(std::make_unique<FftConvolver>())
{
    smallLow_->setup(128);
    largeLow_->setup(1024);
    smallHigh_->setup(256);
    largeHigh_->setup(2048);
}

ZeroLatencyConvolver::~ZeroLatencyConvolver()
{
    for (auto* c : { smallLow_.get(), largeLow_.get(), smallHigh_.get(), largeHigh_.get() })
        c->release();
}

void ZeroLatencyConvolver::setLowRateMode(bool lowRate)
{
    if (lowRate != lowRateMode_)
    {
        lowRateMode_ = lowRate;
        reset();
    }
}

void ZeroLatencyConvolver::reset()
{
    std::fill(std::begin(lineLeft_), std::end(lineLeft_), 0.0f);
    std::fill(std::begin(lineRight_), std::end(lineRight_), 0.0f);
}

void ZeroLatencyConvolver::clear()
{
    for (auto* c : { smallLow_.get(), largeLow_.get(), smallHigh_.get(), largeHigh_.get() })
        c->reset();
    std::fill(std::begin(headLeft_), std::end(headLeft_), 0.0f);
    std::fill(std::begin(headRight_), std::end(headRight_), 0.0f);
    state_.store(idle, std::memory_order_release);
}

void ZeroLatencyConvolver::stage(const float* irLeft, const float* irRight)
{
    // Take the staging area. Another stager or a running commit holds it only briefly; the
    // audio thread never waits for us, we wait for it.
    for (;;)
    {
        int s = state_.load(std::memory_order_acquire);
        if (s != staging && s != committing && state_.compare_exchange_weak(s, staging, std::memory_order_acq_rel))
            break;
        std::this_thread::yield();
    }

    const bool lowRate = lowRateMode_;
    const int taps = headTaps(lowRate);
    for (int j = 0; j < taps; ++j)
    {
        stagedHeadLeft_[j] = irLeft[taps - 1 - j];
        stagedHeadRight_[j] = irRight[taps - 1 - j];
    }
    stagedLowRate_ = lowRate;

    FftConvolver& small = smallConvolver(lowRate);
    FftConvolver& large = largeConvolver(lowRate);
    small.loadPartitionsLeft(irLeft, taps);
    small.loadPartitionsRight(irRight, taps);
    const int largeOffset = large.getFftSize() / 2;
    large.loadPartitionsLeft(irLeft, largeOffset);
    large.loadPartitionsRight(irRight, largeOffset);

    state_.store(ready, std::memory_order_release);
}

void ZeroLatencyConvolver::commitStaged()
{
    int expected = ready;
    if (!state_.compare_exchange_strong(expected, committing, std::memory_order_acq_rel))
        return;

    // A stage made for the other regime is stale: the owner restages after a rate change.
    if (stagedLowRate_ == lowRateMode_)
    {
        std::memcpy(headLeft_, stagedHeadLeft_, sizeof(headLeft_));
        std::memcpy(headRight_, stagedHeadRight_, sizeof(headRight_));
        smallConvolver(lowRateMode_).commitPartitions();
        largeConvolver(lowRateMode_).commitPartitions();
    }
    state_.store(idle, std::memory_order_release);
}

float ZeroLatencyConvolver::headSum(const float* reversedHead, const float* window, int taps) const
{
#ifdef DUROVEX_HEAD_SSE
    __m128 acc0 = _mm_setzero_ps();
    __m128 acc1 = _mm_setzero_ps();
    for (int j = 0; j < taps; j += 8)
    {
        acc0 = _mm_add_ps(acc0, _mm_mul_ps(_mm_loadu_ps(reversedHead + j), _mm_loadu_ps(window + j)));
        acc1 = _mm_add_ps(acc1, _mm_mul_ps(_mm_loadu_ps(reversedHead + j + 4), _mm_loadu_ps(window + j + 4)));
    }
    float lanes[4];
    _mm_storeu_ps(lanes, _mm_add_ps(acc0, acc1));
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
#else
    float acc[8] = {};
    for (int j = 0; j < taps; j += 8)
        for (int l = 0; l < 8; ++l)
            acc[l] += reversedHead[j + l] * window[j + l];
    return ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
#endif
}

void ZeroLatencyConvolver::finishChunk(const float* reversedHead, const float* line, const float* large,
                                       const float* small, float* out, int numSamples, int taps) const
{
    int i = 0;
#ifdef DUROVEX_HEAD_SSE
    // Four outputs share each load of the taps. Every output keeps headSum's two accumulators
    // and its final pairing (done for all four at once after a transpose), so each comes out
    // bit for bit as headSum gives it.
    const __m128 scale = _mm_set1_ps(outputScale);
    for (; i + 4 <= numSamples; i += 4)
    {
        const float* w = line + i + 1;
        __m128 a0 = _mm_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
        __m128 b0 = a0, b1 = a0, b2 = a0, b3 = a0;
        for (int j = 0; j < taps; j += 8)
        {
            const __m128 h0 = _mm_loadu_ps(reversedHead + j), h1 = _mm_loadu_ps(reversedHead + j + 4);
            a0 = _mm_add_ps(a0, _mm_mul_ps(h0, _mm_loadu_ps(w + j)));
            b0 = _mm_add_ps(b0, _mm_mul_ps(h1, _mm_loadu_ps(w + j + 4)));
            a1 = _mm_add_ps(a1, _mm_mul_ps(h0, _mm_loadu_ps(w + j + 1)));
            b1 = _mm_add_ps(b1, _mm_mul_ps(h1, _mm_loadu_ps(w + j + 5)));
            a2 = _mm_add_ps(a2, _mm_mul_ps(h0, _mm_loadu_ps(w + j + 2)));
            b2 = _mm_add_ps(b2, _mm_mul_ps(h1, _mm_loadu_ps(w + j + 6)));
            a3 = _mm_add_ps(a3, _mm_mul_ps(h0, _mm_loadu_ps(w + j + 3)));
            b3 = _mm_add_ps(b3, _mm_mul_ps(h1, _mm_loadu_ps(w + j + 7)));
        }
        __m128 l0 = _mm_add_ps(a0, b0), l1 = _mm_add_ps(a1, b1), l2 = _mm_add_ps(a2, b2), l3 = _mm_add_ps(a3, b3);
        _MM_TRANSPOSE4_PS(l0, l1, l2, l3);
        const __m128 head = _mm_add_ps(_mm_add_ps(l0, l1), _mm_add_ps(l2, l3));
        const __m128 fft = _mm_add_ps(_mm_loadu_ps(large + i), _mm_loadu_ps(small + i));
        _mm_storeu_ps(out + i, _mm_mul_ps(_mm_add_ps(fft, head), scale));
    }
#endif
    for (; i < numSamples; ++i)
        out[i] = (large[i] + small[i] + headSum(reversedHead, line + i + 1, taps)) * outputScale;
}

void ZeroLatencyConvolver::processStereo(float* left, float* right, int numSamples)
{
    const ScopedFlushDenormals flush;

    const bool lowRate = lowRateMode_;
    const int taps = headTaps(lowRate);
    FftConvolver& small = smallConvolver(lowRate);
    FftConvolver& large = largeConvolver(lowRate);
    if (rightBehindLeft_)
    {
        // After mono blocks the right state is as old as the last stereo block. A chain that
        // runs mono plays its left output on both sides, so the right channel goes on from
        // the left channel's state: what was played fades out as a tail, and the right
        // response takes over with the new input. A few hundred kilobytes copied once.
        small.copyLeftStateToRight();
        large.copyLeftStateToRight();
        std::memcpy(lineRight_, lineLeft_, sizeof(lineRight_));
        rightBehindLeft_ = false;
    }
    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = std::min(chunkSize, numSamples - start);
        float* l = left + start;
        float* r = right + start;
        std::memcpy(lineLeft_ + taps, l, sizeof(float) * static_cast<size_t>(n));
        std::memcpy(lineRight_ + taps, r, sizeof(float) * static_cast<size_t>(n));
        small.processStereo(l, r, smallLeft_, smallRight_, n);
        large.processStereo(l, r, largeLeft_, largeRight_, n);
        finishChunk(headLeft_, lineLeft_, largeLeft_, smallLeft_, l, n, taps);
        finishChunk(headRight_, lineRight_, largeRight_, smallRight_, r, n, taps);
        std::memmove(lineLeft_, lineLeft_ + n, sizeof(float) * static_cast<size_t>(taps));
        std::memmove(lineRight_, lineRight_ + n, sizeof(float) * static_cast<size_t>(taps));
    }
}

void ZeroLatencyConvolver::processMono(float* samples, int numSamples)
{
    const ScopedFlushDenormals flush;
    rightBehindLeft_ = true;

    const bool lowRate = lowRateMode_;
    const int taps = headTaps(lowRate);
    FftConvolver& small = smallConvolver(lowRate);
    FftConvolver& large = largeConvolver(lowRate);
    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = std::min(chunkSize, numSamples - start);
        float* x = samples + start;
        std::memcpy(lineLeft_ + taps, x, sizeof(float) * static_cast<size_t>(n));
        small.processMono(x, smallLeft_, n);
        large.processMono(x, largeLeft_, n);
        finishChunk(headLeft_, lineLeft_, largeLeft_, smallLeft_, x, n, taps);
        std::memmove(lineLeft_, lineLeft_ + n, sizeof(float) * static_cast<size_t>(taps));
    }
}
