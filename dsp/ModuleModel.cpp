#include "ModuleModel.h"

#include "DspMath.h"

#include <cstring>

thread_local const ModuleModel* ModuleModel::preparingModule_ = nullptr;

void ModuleModel::setMaxBlockSize(int size)
{
    FxBase::setMaxBlockSize(size);
    allocateDryBuffers(size);
}

void ModuleModel::allocateDryBuffers(int size)
{
    const size_t n = static_cast<size_t>(size > 0 ? size : 0);
    dryLeft_.reset(new float[n]());
    dryRight_.reset(new float[n]());
}

void ModuleModel::applyOnSwitch()
{
    const bool on = onSwitch_.load(std::memory_order_relaxed);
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
    fadeLength_ = rampLengthForRate(sampleRate_);
    fadeStep_ = 1.0f / static_cast<float>(fadeLength_);
    prepareModule();
    updateAll();
}

void ModuleModel::processStereo(float* left, float* right, int numSamples)
{
    if (numSamples <= 0)
        return;
    if (numSamples > maxBlockSize_)
        setMaxBlockSize(numSamples);

    const int state = fadeState_.load();
    if (state == bypassed)
    {
        passBypassed(left, right, numSamples);
        return;
    }
    followLeftAfterMonoBlocks();
    if (state == active)
        processBlockStereo(left, right, numSamples);
    else
        processFading<2>(left, right, numSamples, state);
}

void ModuleModel::processMono(float* samples, int numSamples)
{
    if (numSamples <= 0)
        return;
    if (numSamples > maxBlockSize_)
        setMaxBlockSize(numSamples);

    const int state = fadeState_.load();
    if (state == bypassed)
    {
        passBypassed(samples, nullptr, numSamples);
        return;
    }
    noteMonoBlock();
    if (state == active)
        processBlockMono(samples, numSamples);
    else
        processFading<1>(samples, nullptr, numSamples, state);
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
