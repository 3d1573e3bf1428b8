#include "AmpModelBase.h"

#include "AmpChannel.h"
#include "AmpModelParameter.h"
#include "DspMath.h"
#include "OversamplingBase2.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace
{
const char* const parameterNames[numAmpModelParameters] = { "onBypass", "channel", "low",      "mid",  "high",
                                                            "volume",   "brightOn", "bias", "sag",  "oversampling" };
const float parameterDefaults[numAmpModelParameters] = { 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };

// The period at which a parked model may be taken back after an oversampling change.
constexpr double reinitTickSeconds = 0.1;

// A channel's pre and power amplifier each filter the signal up and down.
constexpr int filtersPerChannel = 4;

int channelDelay(int exponent, float rate)
{
    return static_cast<int>(std::lround(filtersPerChannel * OversamplingBase2::filterDelay(exponent, rate)));
}
}

AmpModelBase::AmpModelBase() = default;

AmpModelBase::~AmpModelBase() = default;

// Activation writes the stages outside the audio thread's turn; a tone refresh from another
// thread may be designing at the same moment, so the stage work holds the tone-writer role too.
void AmpModelBase::setSampleRate(float rate)
{
    const std::lock_guard<std::mutex> lock(stageWorkLock_);
    sampleRate_ = rate;
    asToneWriter([&] { setStageSampleRates(rate); });

    for (int exponent = 0; exponent < static_cast<int>(factorDelays_.size()); ++exponent)
    {
        const int inForce = OversamplingBase2::cappedExponent(exponent, rate);
        factorDelays_[static_cast<size_t>(exponent)] = channelDelay(inForce, rate);
    }
    delay_ = std::min(*std::max_element(factorDelays_.begin(), factorDelays_.end()), DelayLine::maximumDelay);
    stageInputDelay_.store(delay_ - factorDelays_[0], std::memory_order_release);
}

void AmpModelBase::reset()
{
    const std::lock_guard<std::mutex> lock(stageWorkLock_);
    asToneWriter([&] { resetStages(); });
}

void AmpModelBase::update()
{
    const std::lock_guard<std::mutex> lock(stageWorkLock_);
    asToneWriter([&] {
        currentChannel_.store(-1, std::memory_order_release);
        appliedOversampling_.store(-1, std::memory_order_release);
        updateStages();
    });
}

// ---------------------------------------------------------------------------------------------
// Parameters

void AmpModelBase::setParameter(int index, float value)
{
    storeParameter(index, value, [this, index](float v) { applyControl(index, v); });
}

void AmpModelBase::applyControl(int index, float value)
{
    switch (index)
    {
    case ampOnBypass: requestedOn_.store(value > 0.0f, std::memory_order_release); break;
    case ampChannel: requestedChannel_.store(roundToNearestInt(value), std::memory_order_release); break;
    case ampLow:
    case ampMid:
    case ampHigh:
    case ampVolume:
    case ampBrightOn: setToneControl(index, value); break;
    case ampBias:
    case ampSag: setPowerControl(index, value); break;
    case ampOversampling:
        // Stages take the exponent when they are next loaded, on the message thread; handing it
        // over here would write it while the message thread may be capping it in place.
        requestedOversampling_.store(std::clamp(roundToNearestInt(3.0f * value), 0, 3), std::memory_order_release);
        break;
    default: break;
    }
}

void AmpModelBase::updateParameter(int index)
{
    switch (index)
    {
    case ampOnBypass: applyOnSwitch(); break;
    case ampChannel:
        if (DeferredJob::callerMayWorkAtOnce())
        {
            const std::lock_guard<std::mutex> lock(stageWorkLock_);
            switchChannel();
        }
        else
        {
            channelSwitchPending_.store(true, std::memory_order_release);
            stageJob_.request();
        }
        break;
    case ampLow:
    case ampMid:
    case ampHigh:
    case ampVolume:
    case ampBrightOn: refreshCurrentToneStack(); break;
    case ampOversampling: applyOversamplingChange(); break;
    default: break;
    }
}

float AmpModelBase::getParameterDefault(int index)
{
    return (index >= 0 && index < numAmpModelParameters) ? parameterDefaults[index] : 0.0f;
}

const char* AmpModelBase::getParameterName(int index)
{
    return (index >= 0 && index < numAmpModelParameters) ? parameterNames[index] : "";
}

void AmpModelBase::setMaxBlockSize(int size)
{
    maxBlockSize_ = size;
    allocateBuffers(size);
}

void AmpModelBase::allocateBuffers(int n)
{
    const size_t count = static_cast<size_t>(std::max(n, 0));
    for (auto* buffers : { dryBuffers_, crossfadeBuffers_ })
        for (int c = 0; c < 2; ++c)
            buffers[c].reset(new float[count]());
}

bool AmpModelBase::hasPendingWork() const
{
    return reinitialisationRequested() || muted_.load(std::memory_order_acquire)
           || channelSwitchPending_.load(std::memory_order_acquire) || stageJob_.isPending();
}

int AmpModelBase::warmUpLength() const
{
    // Multiplied in single precision: 44100 x 0.35f gives exactly 15435.
    return static_cast<int>(sampleRate_ * 0.35f);
}

// ---------------------------------------------------------------------------------------------
// Activation

void AmpModelBase::prepare()
{
    const std::lock_guard<std::mutex> lock(stageWorkLock_);
    // From the stored values, without storing them again: a value another thread stores
    // meanwhile is not put back to an older one.
    for (int i = 0; i < numAmpModelParameters; ++i)
        applyStoredParameter(i, [this, i](float v) { applyControl(i, v); });

    const int channel = requestedChannel_.load(std::memory_order_acquire);
    crossfading_.store(false, std::memory_order_release);
    channelSwitchPending_.store(false, std::memory_order_release);
    resetChannel(channel, false);
    // The delayed input starts from silence, as the stages do.
    for (int c = 0; c < 2; ++c)
    {
        passedDelay_[c].clear();
        stageDelay_[c].clear();
    }

    const bool on = requestedOn_.load(std::memory_order_acquire);
    currentOn_ = on;
    onTarget_.store(on, std::memory_order_release);
    wetGain_ = on ? 1.0f : 0.0f;
    dryGain_ = on ? 0.0f : 1.0f;
    setFadeLength(rampLengthForRate(sampleRate_));
    fadeState_.store(static_cast<int>(on ? AmpFadeState::active : AmpFadeState::bypassed), std::memory_order_release);
    const unsigned requests = reinitRequests_.load(std::memory_order_acquire);
    reinitServiced_.store(requests, std::memory_order_release);
    // The audio thread's own records: it does not process the model while it is prepared.
    reinitSeen_ = requests;
    muted_.store(false, std::memory_order_release);
}

void AmpModelBase::resetChannel(int channel, bool fromSilence)
{
    // The channel becomes current with the role held: a tone change arriving now is made once
    // it is loaded at the rate and factor in force, never before.
    asToneWriter([&] {
        activeChannel_.store(channel, std::memory_order_release);
        currentChannel_.store(channel, std::memory_order_release);
        loadChannel(channel, requestedOversampling_.load(std::memory_order_acquire), false);
        warmUpChannel(channel);
    });
    // A channel that runs no stage passes its input with the whole delay.
    const int loaded = std::clamp(getLoadedOversampling(channel), 0, static_cast<int>(factorDelays_.size()) - 1);
    stageInputDelay_.store(delay_ - factorDelays_[static_cast<size_t>(loaded)], std::memory_order_release);

    dryGain_ = 1.0f;
    wetGain_ = 0.0f;
    setFadeLength(quarterSecond());
    const bool on = requestedOn_.load(std::memory_order_acquire);
    currentOn_ = on;
    onTarget_.store(on, std::memory_order_release);
    // From silence the channel fades up from zero; from a passed-through input it crossfades
    // from that input, so that an on switch made while the change waited does not click.
    AmpFadeState next = AmpFadeState::bypassed;
    if (on)
        next = fromSilence ? AmpFadeState::fadingInFromSilence : AmpFadeState::fadingIn;
    fadeState_.store(static_cast<int>(next), std::memory_order_release);
}

// ---------------------------------------------------------------------------------------------
// Changes

template <class Work>
void AmpModelBase::asToneWriter(Work&& work)
{
    while (toneWriter_.exchange(true, std::memory_order_seq_cst))
        std::this_thread::yield();
    // The work loads from the controls stored before the requests counted so far: it serves them.
    const unsigned seen = toneRequests_.load(std::memory_order_seq_cst);
    work();
    releaseToneWriter(seen);
}

void AmpModelBase::refreshCurrentToneStack()
{
    // Never waits. The request is counted before the role is tried, and the holder looks at the
    // count after letting go (all sequentially consistent): either this thread takes the role or
    // the holder sees the request.
    toneRequests_.fetch_add(1, std::memory_order_seq_cst);
    if (toneWriter_.exchange(true, std::memory_order_seq_cst))
        return;
    const unsigned seen = toneRequests_.load(std::memory_order_seq_cst);
    refreshToneStack(currentChannel_.load(std::memory_order_acquire));
    releaseToneWriter(seen);
}

void AmpModelBase::releaseToneWriter(unsigned served)
{
    for (;;)
    {
        toneWriter_.store(false, std::memory_order_seq_cst);
        if (toneRequests_.load(std::memory_order_seq_cst) == served)
            return;
        // Requests came in while the role was held: serve them, unless a requester has taken
        // the role meanwhile and serves them itself.
        if (toneWriter_.exchange(true, std::memory_order_seq_cst))
            return;
        served = toneRequests_.load(std::memory_order_seq_cst);
        refreshToneStack(currentChannel_.load(std::memory_order_acquire));
    }
}

void AmpModelBase::applyOnSwitch()
{
    // The audio thread starts the fade at its next block; while the model is parked for a
    // re-initialisation the message thread takes the switch over instead.
    onTarget_.store(requestedOn_.load(std::memory_order_acquire), std::memory_order_release);
}

bool AmpModelBase::switchChannel()
{
    // Taken down before the request is read: a request stored after this raises it again and
    // gets its own round, where clearing it afterwards could drop the last request.
    channelSwitchPending_.exchange(false, std::memory_order_acq_rel);
    const int requested = requestedChannel_.load(std::memory_order_acquire);
    if (requested == currentChannel_.load(std::memory_order_acquire))
        return true;
    // During a crossfade both channels may be running: wait for it to end (the job retries).
    if (crossfading_.load(std::memory_order_acquire))
    {
        channelSwitchPending_.store(true, std::memory_order_release);
        stageJob_.request();
        return false;
    }

    // The audio thread now runs activeChannel_ (== currentChannel_) alone, so the requested
    // channel's stages are idle. A tone change arriving while they load and warm up is made on
    // the requested channel once it is current.
    asToneWriter([&] {
        loadChannel(requested, requestedOversampling_.load(std::memory_order_acquire), true);
        warmUpChannel(requested);

        currentChannel_.store(requested, std::memory_order_release);
        setFadeLength(rampLengthForRate(sampleRate_));
        oldChannelGain_ = 1.0f;
        newChannelGain_ = 0.0f;
        crossfading_.store(true, std::memory_order_release);
    });
    return true;
}

void AmpModelBase::applyOversamplingChange()
{
    const int requested = requestedOversampling_.load(std::memory_order_acquire);
    if (requested == appliedOversampling_.load(std::memory_order_acquire))
        return;
    appliedOversampling_.store(requested, std::memory_order_release);
    setFadeLength(quarterSecond());
    // The audio thread sees the request at its next block, fades to silence (or waits for a
    // running fade-out to end) and parks; the deferred job then re-initialises.
    reinitRequests_.fetch_add(1, std::memory_order_acq_rel);
}

bool AmpModelBase::runDeferredWork()
{
    const std::lock_guard<std::mutex> lock(stageWorkLock_);
    if (muted_.load(std::memory_order_acquire) && reinitialisationRequested())
    {
        const unsigned seen = reinitRequests_.load(std::memory_order_acquire);
        // The output is silent or passed through: a crossfade has nothing left to blend.
        if (crossfading_.load(std::memory_order_acquire))
        {
            activeChannel_.store(currentChannel_.load(std::memory_order_acquire), std::memory_order_release);
            crossfading_.store(false, std::memory_order_release);
        }
        // What the parked output is, however often the model was re-initialised meanwhile.
        resetChannel(currentChannel_.load(std::memory_order_acquire), parkedInSilence_.load(std::memory_order_relaxed));
        // Last: the audio thread takes the model back once it sees this, at the next tick.
        reinitServiced_.store(seen, std::memory_order_release);
    }
    if (channelSwitchPending_.load(std::memory_order_acquire))
        return switchChannel();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Audio thread

void AmpModelBase::processStereo(float* left, float* right, int numSamples) { processBlock<2>(left, right, numSamples); }

void AmpModelBase::processMono(float* samples, int numSamples) { processBlock<1>(samples, nullptr, numSamples); }

template <int Channels>
void AmpModelBase::processBlock(float* left, float* right, int numSamples)
{
    float* channels[2] = { left, right };
    auto clear = [&] {
        for (int c = 0; c < Channels; ++c)
            std::fill(channels[c], channels[c] + std::max(numSamples, 0), 0.0f);
    };

    if (numSamples > maxBlockSize_)
        setMaxBlockSize(numSamples);
    delayInput<Channels>(left, right, numSamples);

    const long long blockStart = position_;
    position_ += std::max(numSamples, 0);
    // A new oversampling change counts its ticks from the block that brought it.
    const unsigned requests = reinitRequests_.load(std::memory_order_acquire);
    if (requests != reinitSeen_)
    {
        reinitSeen_ = requests;
        reinitOrigin_ = blockStart;
        reinitDue_ = nextReinitialisationTick(blockStart);
        // Parked already: the worker re-initialises again for the new factor.
        if (muted_.load(std::memory_order_acquire))
            stageJob_.request();
    }

    // Parked: the deferred work owns the stages and the fade state, and may already have written
    // the state that follows; the output stays what it was when the model parked until a tick
    // finds it re-initialised.
    if (muted_.load(std::memory_order_acquire))
    {
        if (blockStart >= reinitDue_)
            stageJob_.finishIfAhead();
        if (blockStart < reinitDue_ || reinitialisationRequested())
        {
            delayStageInput<Channels>(left, right, numSamples, false);
            if (parkedInSilence_.load(std::memory_order_relaxed))
                clear();
            else
                passDelayedInput<Channels>(left, right, numSamples);
            return;
        }
        muted_.store(false, std::memory_order_release);
    }
    else
    {
        // A switch asked for from a host thread is due at once.
        stageJob_.finishIfAhead();
    }

    auto state = static_cast<AmpFadeState>(fadeState_.load(std::memory_order_relaxed));
    const bool reinitialising = reinitialisationRequested();
    if (state == AmpFadeState::muted || (reinitialising && state == AmpFadeState::bypassed))
    {
        const bool silent = state == AmpFadeState::muted;
        parkedInSilence_.store(silent, std::memory_order_relaxed);
        reinitDue_ = nextReinitialisationTick(blockStart);
        muted_.store(true, std::memory_order_release);
        stageJob_.request();
        delayStageInput<Channels>(left, right, numSamples, false);
        if (silent)
            clear();
        else
            passDelayedInput<Channels>(left, right, numSamples);
        return;
    }

    const bool on = onTarget_.load(std::memory_order_acquire);
    if (on != currentOn_)
    {
        currentOn_ = on;
        state = on ? AmpFadeState::fadingIn : AmpFadeState::fadingOut;
    }
    // A new factor: fade down from wherever the output is (never back up to full level). An
    // on fade that still mixes the input first completes, so that the input never drops out.
    if (reinitialising && (state == AmpFadeState::active || state == AmpFadeState::fadingInFromSilence))
        state = AmpFadeState::fadingOutToSilence;

    if (state == AmpFadeState::bypassed)
    {
        // Neither channel is heard, so a crossfade waiting here completes at once.
        if (crossfading_.load(std::memory_order_acquire))
        {
            activeChannel_.store(currentChannel_.load(std::memory_order_acquire), std::memory_order_release);
            crossfading_.store(false, std::memory_order_release);
        }
        fadeState_.store(static_cast<int>(state), std::memory_order_release);
        delayStageInput<Channels>(left, right, numSamples, false);
        passDelayedInput<Channels>(left, right, numSamples);
        return;
    }

    // Read only now: a re-initialisation this block finished has set the delay for its factor.
    delayStageInput<Channels>(left, right, numSamples, true);
    switch (state)
    {
    case AmpFadeState::active: runChannels<Channels>(left, right, numSamples); break;
    case AmpFadeState::fadingIn:
    case AmpFadeState::fadingInFromSilence:
        if (mixFade<Channels>(left, right, numSamples, true, state == AmpFadeState::fadingIn))
            state = AmpFadeState::active;
        break;
    case AmpFadeState::fadingOut:
        if (mixFade<Channels>(left, right, numSamples, false, true))
            state = AmpFadeState::bypassed;
        break;
    case AmpFadeState::fadingOutToSilence:
        if (mixFade<Channels>(left, right, numSamples, false, false))
            state = AmpFadeState::muted;
        break;
    default: break;
    }
    fadeState_.store(static_cast<int>(state), std::memory_order_release);
}

template <int Channels>
bool AmpModelBase::mixFade(float* left, float* right, int numSamples, bool rising, bool fromInput)
{
    // The input faded with is in dryBuffers_ already, as late as the stages' output.
    runChannels<Channels>(left, right, numSamples);

    const float step = fadeStep_.load(std::memory_order_relaxed);
    float wet = wetGain_;
    float dry = dryGain_;
    bool ended = false;
    const float* dryLeft = dryBuffers_[0].get();
    const float* dryRight = dryBuffers_[1].get();
    for (int i = 0; i < numSamples; ++i)
    {
        if (fromInput)
        {
            left[i] = dryLeft[i] * dry + left[i] * wet;
            if constexpr (Channels == 2)
                right[i] = dryRight[i] * dry + right[i] * wet;
        }
        else
        {
            // The dry signal is silence.
            left[i] = 0.0f * dry + left[i] * wet;
            if constexpr (Channels == 2)
                right[i] = 0.0f * dry + right[i] * wet;
        }
        if (rising)
        {
            if (wet < 1.0f)
            {
                wet += step;
                dry -= step;
                // 1/length is inexact for most lengths: never let a gain cross its end.
                if (dry < 0.0f)
                {
                    wet = 1.0f;
                    dry = 0.0f;
                }
            }
            else
            {
                wet = 1.0f;
                dry = 0.0f;
                ended = true;
            }
        }
        else
        {
            if (dry < 1.0f)
            {
                dry += step;
                wet -= step;
                if (wet < 0.0f)
                {
                    dry = 1.0f;
                    wet = 0.0f;
                }
            }
            else
            {
                dry = 1.0f;
                wet = 0.0f;
                ended = true;
            }
        }
    }
    wetGain_ = wet;
    dryGain_ = dry;
    return ended;
}

template <int Channels>
void AmpModelBase::delayInput(float* left, float* right, int numSamples)
{
    if constexpr (Channels == 2)
    {
        if (monoBefore_)
        {
            passedDelay_[1] = passedDelay_[0];
            stageDelay_[1] = stageDelay_[0];
        }
    }
    monoBefore_ = Channels == 1;

    float* channels[2] = { left, right };
    for (int c = 0; c < Channels; ++c)
        passedDelay_[c].process(channels[c], dryBuffers_[c].get(), numSamples, delay_);
}

template <int Channels>
void AmpModelBase::delayStageInput(float* left, float* right, int numSamples, bool stagesRun)
{
    float* channels[2] = { left, right };
    const int stageDelay = stageInputDelay_.load(std::memory_order_acquire);
    for (int c = 0; c < Channels; ++c)
    {
        if (stagesRun)
            stageDelay_[c].process(channels[c], channels[c], numSamples, stageDelay);
        else
            stageDelay_[c].push(channels[c], numSamples);
    }
}

void AmpModelBase::followInput(const float* left, const float* right, int numSamples)
{
    const float* channels[2] = { left, right != nullptr ? right : left };
    for (int c = 0; c < 2; ++c)
    {
        passedDelay_[c].push(channels[c], numSamples);
        stageDelay_[c].push(channels[c], numSamples);
    }
}

template <int Channels>
void AmpModelBase::passDelayedInput(float* left, float* right, int numSamples)
{
    float* channels[2] = { left, right };
    for (int c = 0; c < Channels; ++c)
        std::copy(dryBuffers_[c].get(), dryBuffers_[c].get() + std::max(numSamples, 0), channels[c]);
}

template <int Channels>
void AmpModelBase::runChannels(float* left, float* right, int numSamples)
{
    const int active = activeChannel_.load(std::memory_order_relaxed);
    if (!crossfading_.load(std::memory_order_acquire))
    {
        if constexpr (Channels == 2)
            runChannelStereo(active, left, right, numSamples);
        else
            runChannelMono(active, left, numSamples);
        return;
    }

    // The incoming channel runs on a copy of the input; the two are blended frame by frame.
    const int incoming = currentChannel_.load(std::memory_order_relaxed);
    float* copyLeft = crossfadeBuffers_[0].get();
    float* copyRight = crossfadeBuffers_[1].get();
    std::copy(left, left + numSamples, copyLeft);
    if constexpr (Channels == 2)
    {
        std::copy(right, right + numSamples, copyRight);
        runChannelStereo(active, left, right, numSamples);
        runChannelStereo(incoming, copyLeft, copyRight, numSamples);
    }
    else
    {
        runChannelMono(active, left, numSamples);
        runChannelMono(incoming, copyLeft, numSamples);
    }

    const float step = fadeStep_.load(std::memory_order_relaxed);
    float oldGain = oldChannelGain_;
    float newGain = newChannelGain_;
    bool ended = false;
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = left[i] * oldGain + copyLeft[i] * newGain;
        if constexpr (Channels == 2)
            right[i] = right[i] * oldGain + copyRight[i] * newGain;
        if (oldGain > 0.0f)
        {
            oldGain -= step;
            newGain += step;
            if (oldGain < 0.0f)
            {
                oldGain = 0.0f;
                newGain = 1.0f;
            }
        }
        else
        {
            oldGain = 0.0f;
            newGain = 1.0f;
            ended = true;
        }
    }
    oldChannelGain_ = oldGain;
    newChannelGain_ = newGain;
    if (ended)
    {
        activeChannel_.store(incoming, std::memory_order_release);
        crossfading_.store(false, std::memory_order_release);
    }
}

// ---------------------------------------------------------------------------------------------
// Helpers

void AmpModelBase::setFadeLength(int length)
{
    fadeStep_.store(1.0f / static_cast<float>(length), std::memory_order_relaxed);
    fadeLength_.store(length, std::memory_order_release);
}

int AmpModelBase::quarterSecond() const { return static_cast<int>(static_cast<double>(sampleRate_) * 0.25); }

bool AmpModelBase::reinitialisationRequested() const
{
    return reinitRequests_.load(std::memory_order_acquire) != reinitServiced_.load(std::memory_order_acquire);
}

int AmpModelBase::reinitialisationTick() const
{
    return std::max(1, static_cast<int>(static_cast<double>(sampleRate_) * reinitTickSeconds));
}

long long AmpModelBase::nextReinitialisationTick(long long position) const
{
    const long long tick = reinitialisationTick();
    const long long ticks = std::max(1LL, (position - reinitOrigin_ + tick - 1) / tick);
    return reinitOrigin_ + ticks * tick;
}
