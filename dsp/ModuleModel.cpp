/*
 * Wraps a module's block processing in an on/off switch that crossfades between its processed
 * (wet) and unprocessed (dry) signal. Each block is cut into runs whose lengths landDeferredWork
 * gives for position_, the count of samples handled or skipped. Each run reads fadeState_ once:
 * bypassed runs go to passBypassed, active runs go to the module, and fading runs go to the module
 * and are mixed with a saved dry copy. When the gains reach their ends, the state moves to active
 * or bypassed. prepare puts the switch, gains and fade length at rest before the module prepares.
 */
#include "ModuleModel.h"

#include "DspMath.h"

#include <algorithm>
#include <cstring>

// Points to the module whose prepare is running on this thread. PreparingScope restores the
// enclosing value on return, so nested prepares each see their own module.
thread_local const ModuleModel* ModuleModel::preparingModule_ = nullptr;

void ModuleModel::setMaxBlockSize(int size)
{
    FxBase::setMaxBlockSize(size);
    allocateDryBuffers(size);
}

void ModuleModel::allocateDryBuffers(int size)
{
    // A negative size gives empty buffers; both buffers start zeroed.
    const size_t n = static_cast<size_t>(size > 0 ? size : 0);
    dryLeft_.reset(new float[n]());
    dryRight_.reset(new float[n]());
}

void ModuleModel::applyOnSwitch() { applySwitch(onSwitch_.load(std::memory_order_relaxed)); }

void ModuleModel::applySwitch(bool on)
{
    // Only a change from the last applied value starts a fade. A reversal mid-fade flips the
    // direction while the gains go on from where they stand: a fade in stopped at wet 0.5 fades
    // out in about half the fade length.
    if (on == lastOnSwitch_.load(std::memory_order_relaxed))
        return;
    fadeState_.store(on ? fadingIn : fadingOut);
    lastOnSwitch_.store(on, std::memory_order_relaxed);
}

void ModuleModel::prepare()
{
    struct PreparingScope
    {
        const ModuleModel* const outer = preparingModule_;
        explicit PreparingScope(const ModuleModel* module) { preparingModule_ = module; }
        ~PreparingScope() { preparingModule_ = outer; }
    } preparing(this);

    prepareSwitch();
    const bool on = onSwitch_.load(std::memory_order_relaxed);
    lastOnSwitch_.store(on, std::memory_order_relaxed);
    fadeState_.store(on ? active : bypassed);
    wetGain_ = on ? 1.0f : 0.0f;
    dryGain_ = on ? 0.0f : 1.0f;
    // At 48 kHz this is 2048 samples with a step of 1/2048, about 43 ms.
    fadeLength_ = rampLengthForRate(sampleRate_);
    fadeStep_ = 1.0f / static_cast<float>(fadeLength_);
    prepareModule();
    updateAll();
}

int ModuleModel::beginRun(int numSamples)
{
    // Clamped to 0..numSamples; callers raise 0 to 1, so every loop moves on by at least one
    // sample.
    return std::clamp(landDeferredWork(position_, numSamples), 0, numSamples);
}

void ModuleModel::skip(int numSamples)
{
    // Moves position_ through the same runs as processing, so deferred work lands where it would
    // have, without touching any audio.
    while (numSamples > 0)
    {
        const int run = std::max(beginRun(numSamples), 1);
        position_ += run;
        numSamples -= run;
    }
}

void ModuleModel::processStereo(float* left, float* right, int numSamples)
{
    if (numSamples <= 0)
        return;
    if (numSamples > maxBlockSize_)
        setMaxBlockSize(numSamples);
    for (int done = 0; done < numSamples;)
    {
        const int run = std::max(beginRun(numSamples - done), 1);
        processRun<2>(left + done, right + done, run);
        position_ += run;
        done += run;
    }
}

void ModuleModel::processMono(float* samples, int numSamples)
{
    if (numSamples <= 0)
        return;
    if (numSamples > maxBlockSize_)
        setMaxBlockSize(numSamples);
    for (int done = 0; done < numSamples;)
    {
        const int run = std::max(beginRun(numSamples - done), 1);
        processRun<1>(samples + done, nullptr, run);
        position_ += run;
        done += run;
    }
}

template <int Channels>
void ModuleModel::processRun(float* left, float* right, int numSamples)
{
    // Read once per run, so a switch arriving meanwhile takes effect from the next run.
    const int state = fadeState_.load();
    if (state == bypassed)
    {
        passBypassed(left, right, numSamples);
        return;
    }
    if (Channels == 2)
    {
        followLeftAfterMonoBlocks();
        if (state == active)
            processBlockStereo(left, right, numSamples);
        else
            processFading<2>(left, right, numSamples, state);
    }
    else
    {
        noteMonoBlock();
        if (state == active)
            processBlockMono(left, numSamples);
        else
            processFading<1>(left, nullptr, numSamples, state);
    }
}

void ModuleModel::processWithBypassed(float* left, float* right, float* bypassLeft, float* bypassRight,
                                      int numSamples)
{
    const size_t bytes = sizeof(float) * static_cast<size_t>(numSamples);
    std::memcpy(bypassLeft, left, bytes);
    if (right != nullptr)
    {
        std::memcpy(bypassRight, right, bytes);
        processBlockStereo(left, right, numSamples);
    }
    else
    {
        processBlockMono(left, numSamples);
    }
}

template <int Channels>
void ModuleModel::processFading(float* left, float* right, int numSamples, int state)
{
    if (Channels == 2)
        processWithBypassed(left, right, dryLeft_.get(), dryRight_.get(), numSamples);
    else
        processWithBypassed(left, nullptr, dryLeft_.get(), nullptr, numSamples);

    const float* dryL = dryLeft_.get();
    const float* dryR = dryRight_.get();
    const bool in = (state == fadingIn);
    bool ended = false;
    // Fading in with fadeStep 1/1024, wet rises by 1/1024 per sample. Once it is no longer below
    // 1, it is pinned to exactly 1 and dry to 0, ended is set, and later samples of the run mix at
    // those ends.
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = dryL[i] * dryGain_ + left[i] * wetGain_;
        if (Channels == 2)
            right[i] = dryR[i] * dryGain_ + right[i] * wetGain_;

        if (in)
        {
            if (wetGain_ < 1.0f)
            {
                wetGain_ += fadeStep_;
                dryGain_ -= fadeStep_;
            }
            else
            {
                wetGain_ = 1.0f;
                dryGain_ = 0.0f;
                ended = true;
            }
        }
        else
        {
            if (dryGain_ < 1.0f)
            {
                dryGain_ += fadeStep_;
                wetGain_ -= fadeStep_;
            }
            else
            {
                dryGain_ = 1.0f;
                wetGain_ = 0.0f;
                ended = true;
            }
        }
    }

    if (ended)
    {
        // A switch request that arrived during this block has replaced the fading state;
        // it must survive, so the end of the fade only moves the state it found.
        int expected = state;
        fadeState_.compare_exchange_strong(expected, in ? active : bypassed);
    }
}
