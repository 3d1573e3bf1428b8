#include "AmpModelBase.h"

#include "AmpChannel.h"
#include "AmpModelParameter.h"
#include "DspMath.h"
#include "OversamplingBase2.h"
#include "RenderPace.h"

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
        // Stages take the exponent when they are next loaded; handing it over here would write
        // it while a load may be capping it in place.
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
        // The audio thread notes it where it next runs the model.
        channelSwitches_.fetch_add(1, std::memory_order_acq_rel);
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
    return reinitialisationRequested() || muted_.load(std::memory_order_acquire) || stageJob_.isPending()
           || channelLanding_.isWaiting()
           || channelSwitches_.load(std::memory_order_acquire)
                  != notedChannelSwitches_.load(std::memory_order_acquire);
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

    // Switches asked for so far are in the channel activated now; work asked for before is
    // forgotten, as are the audio thread's records (it does not process the model meanwhile).
    notedChannelSwitches_.store(channelSwitches_.load(std::memory_order_acquire), std::memory_order_release);
    channelToLoad_.store(-1, std::memory_order_release);
    reinitWanted_.store(false, std::memory_order_release);
    channelLanding_.reset();
    reinitLanding_.reset();
    incomingChannel_ = -1;
    reinitAtOnce_ = false;
    const int channel = requestedChannel_.load(std::memory_order_acquire);
    crossfading_.store(false, std::memory_order_release);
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
        const int exponent = requestedOversampling_.load(std::memory_order_acquire);
        loadedOversampling_.store(exponent, std::memory_order_release);
        loadChannel(channel, exponent, false);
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

void AmpModelBase::applyChangesSinceActivation()
{
    applyOnSwitch();
    refreshCurrentToneStack();
    // Noted at the next run; nothing happens where the channel is the one activated.
    channelSwitches_.fetch_add(1, std::memory_order_acq_rel);
    const int requested = requestedOversampling_.load(std::memory_order_acquire);
    if (requested != loadedOversampling_.load(std::memory_order_acquire))
    {
        appliedOversampling_.store(requested, std::memory_order_release);
        reinitRequests_.fetch_add(1, std::memory_order_acq_rel);
    }
}

void AmpModelBase::applyOversamplingChange()
{
    const int requested = requestedOversampling_.load(std::memory_order_acquire);
    if (requested == appliedOversampling_.load(std::memory_order_acquire))
        return;
    appliedOversampling_.store(requested, std::memory_order_release);
    // The audio thread sees the request at its next run, fades to silence (or waits for a
    // running fade-out to end) and parks; the job then re-initialises.
    reinitRequests_.fetch_add(1, std::memory_order_acq_rel);
}

void AmpModelBase::runDeferredWork()
{
    const std::lock_guard<std::mutex> lock(stageWorkLock_);
    // A run that came first may have re-initialised for the newest factor already.
    if (reinitWanted_.exchange(false, std::memory_order_acq_rel) && muted_.load(std::memory_order_acquire)
        && reinitialisationRequested())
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
        reinitServiced_.store(seen, std::memory_order_release);
    }
    // The incoming channel is idle until its switch lands: loaded from its start state at the
    // factor in force, and warmed up.
    const int channel = channelToLoad_.exchange(-1, std::memory_order_acq_rel);
    if (channel >= 0)
        asToneWriter([&] {
            loadChannel(channel, requestedOversampling_.load(std::memory_order_acquire), true);
            warmUpChannel(channel);
        });
}

// ---------------------------------------------------------------------------------------------
// Audio thread

void AmpModelBase::processStereo(float* left, float* right, int numSamples) { processBlock<2>(left, right, numSamples); }

void AmpModelBase::processMono(float* samples, int numSamples) { processBlock<1>(samples, nullptr, numSamples); }

template <int Channels>
void AmpModelBase::processBlock(float* left, float* right, int numSamples)
{
    if (numSamples > maxBlockSize_)
        setMaxBlockSize(numSamples);
    if (numSamples <= 0)
    {
        processRun<Channels>(left, right, 0);
        return;
    }
    for (int done = 0; done < numSamples;)
    {
        const int run = processRun<Channels>(left + done, Channels == 2 ? right + done : nullptr, numSamples - done);
        done += run;
    }
}

bool AmpModelBase::isStartBlock() const
{
    const RenderPace* pace = stageJob_.pace();
    return pace != nullptr && pace->isStartBlock();
}

void AmpModelBase::noteOversamplingChange(long long position, bool atOnce)
{
    const unsigned requests = reinitRequests_.load(std::memory_order_acquire);
    if (requests == reinitSeen_)
        return;
    // A new change counts its ticks from the run that brought it; the fades around the
    // re-initialisation last a quarter of a second.
    reinitSeen_ = requests;
    reinitOrigin_ = position;
    setFadeLength(quarterSecond());
    if (muted_.load(std::memory_order_acquire))
        requestReinitialisation(position, atOnce ? position : reinitialisationDue(position), atOnce);
    else if (atOnce)
        park(position, fadeState_.load(std::memory_order_relaxed) != static_cast<int>(AmpFadeState::bypassed), true);
    // A channel loaded for a switch still to come is loaded again at the new factor.
    if (channelLanding_.isWaiting())
    {
        channelToLoad_.store(incomingChannel_, std::memory_order_release);
        channelLanding_.request(position, channelLanding_.dueAt(), channelLanding_.isAtOnce(), false);
    }
}

void AmpModelBase::park(long long position, bool silent, bool atOnce)
{
    parkedInSilence_.store(silent, std::memory_order_relaxed);
    muted_.store(true, std::memory_order_release);
    requestReinitialisation(position, atOnce ? position : reinitialisationDue(position), atOnce);
}

void AmpModelBase::requestReinitialisation(long long position, long long dueAt, bool atOnce)
{
    reinitDue_ = dueAt;
    reinitAtOnce_ = atOnce;
    reinitWanted_.store(true, std::memory_order_release);
    reinitLanding_.request(position, dueAt, atOnce);
}

void AmpModelBase::noteChannelSwitch(long long position, bool atOnce)
{
    // One switch at a time, and none while a crossfade runs: a switch asked for meanwhile is
    // noted where the one under way has ended.
    if (channelLanding_.isWaiting() || crossfading_.load(std::memory_order_acquire))
        return;
    const unsigned switches = channelSwitches_.load(std::memory_order_acquire);
    if (switches == notedChannelSwitches_.load(std::memory_order_relaxed))
        return;
    notedChannelSwitches_.store(switches, std::memory_order_release);
    const int requested = requestedChannel_.load(std::memory_order_acquire);
    if (requested == currentChannel_.load(std::memory_order_acquire))
        return;
    incomingChannel_ = requested;
    requestChannelLoad(position, atOnce ? position : position + channelSwitchDelay(), atOnce);
}

void AmpModelBase::requestChannelLoad(long long position, long long dueAt, bool atOnce)
{
    channelToLoad_.store(incomingChannel_, std::memory_order_release);
    channelLanding_.request(position, dueAt, atOnce);
}

void AmpModelBase::landChannelSwitch(bool atOnce)
{
    channelLanding_.landed();
    currentChannel_.store(incomingChannel_, std::memory_order_release);
    if (atOnce)
    {
        // As if the channel had been chosen from the start: no crossfade.
        activeChannel_.store(incomingChannel_, std::memory_order_release);
    }
    else
    {
        setFadeLength(rampLengthForRate(sampleRate_));
        oldChannelGain_ = 1.0f;
        newChannelGain_ = 0.0f;
        crossfading_.store(true, std::memory_order_release);
    }
    // The channel was loaded with the controls of its time; tone changes made since reach it now.
    refreshCurrentToneStack();
}

template <int Channels>
int AmpModelBase::processRun(float* left, float* right, int numSamples)
{
    float* channels[2] = { left, right };
    const long long position = position_;
    const bool atOnce = isStartBlock();
    noteOversamplingChange(position, atOnce);

    // Parked: the job owns the stages and the fade state, and may already have written the state
    // that follows; the output stays what it was when the model parked until a tick finds it
    // re-initialised.
    if (muted_.load(std::memory_order_acquire))
    {
        if (position >= reinitDue_)
        {
            // A change the run did not see yet is noted at the next run.
            if (reinitLanding_.isReady(position) && !reinitialisationRequested())
            {
                reinitLanding_.landed();
                muted_.store(false, std::memory_order_release);
                if (reinitAtOnce_)
                {
                    // As if the factor had been chosen from the start: no fade in.
                    const bool on = currentOn_;
                    wetGain_ = on ? 1.0f : 0.0f;
                    dryGain_ = on ? 0.0f : 1.0f;
                    fadeState_.store(static_cast<int>(on ? AmpFadeState::active : AmpFadeState::bypassed),
                                     std::memory_order_release);
                }
            }
            else if (!reinitLanding_.isReady(position))
            {
                // Not done in time in playback: the next tick.
                reinitDue_ = nextReinitialisationTick(position + 1);
                reinitLanding_.postpone(reinitDue_);
            }
        }
        if (muted_.load(std::memory_order_acquire))
        {
            const int run = numSamples == 0 ? 0 : static_cast<int>(std::min<long long>(numSamples, std::max(1LL, reinitDue_ - position)));
            delayInput<Channels>(left, right, run);
            delayStageInput<Channels>(left, right, run, false);
            if (parkedInSilence_.load(std::memory_order_relaxed))
                for (int c = 0; c < Channels; ++c)
                    std::fill(channels[c], channels[c] + run, 0.0f);
            else
                passDelayedInput<Channels>(left, right, run);
            position_ += run;
            return run;
        }
    }

    if (channelLanding_.isReady(position))
        landChannelSwitch(channelLanding_.isAtOnce());
    noteChannelSwitch(position, atOnce);
    if (channelLanding_.isAtOnce() && channelLanding_.isReady(position))
        landChannelSwitch(true);

    auto state = static_cast<AmpFadeState>(fadeState_.load(std::memory_order_relaxed));
    const bool reinitialising = reinitialisationRequested();
    if (state == AmpFadeState::muted || (reinitialising && state == AmpFadeState::bypassed))
    {
        park(position, state == AmpFadeState::muted, false);
        return processRun<Channels>(left, right, numSamples);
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

    int run = channelLanding_.samplesBefore(position, numSamples);
    if (state == AmpFadeState::bypassed)
    {
        // Neither channel is heard, so a crossfade waiting here completes at once.
        if (crossfading_.load(std::memory_order_acquire))
        {
            activeChannel_.store(currentChannel_.load(std::memory_order_acquire), std::memory_order_release);
            crossfading_.store(false, std::memory_order_release);
        }
        fadeState_.store(static_cast<int>(state), std::memory_order_release);
        delayInput<Channels>(left, right, run);
        delayStageInput<Channels>(left, right, run, false);
        passDelayedInput<Channels>(left, right, run);
        position_ += run;
        return run;
    }

    if (crossfading_.load(std::memory_order_acquire))
        run = std::min(run, samplesUntilCrossfadeEnds());
    if (state != AmpFadeState::active)
        run = std::min(run, samplesUntilFadeEnds(state));
    run = std::max(std::min(run, numSamples), std::min(numSamples, 1));
    if (run > maxBlockSize_)
        setMaxBlockSize(run);
    delayInput<Channels>(left, right, run);
    // Read only now: a re-initialisation that landed at this run has set the delay for its factor.
    delayStageInput<Channels>(left, right, run, true);

    switch (state)
    {
    case AmpFadeState::active: runChannels<Channels>(left, right, run); break;
    case AmpFadeState::fadingIn:
    case AmpFadeState::fadingInFromSilence:
        if (mixFade<Channels>(left, right, run, true, state == AmpFadeState::fadingIn))
            state = AmpFadeState::active;
        break;
    case AmpFadeState::fadingOut:
        if (mixFade<Channels>(left, right, run, false, true))
            state = AmpFadeState::bypassed;
        break;
    case AmpFadeState::fadingOutToSilence:
        if (mixFade<Channels>(left, right, run, false, false))
            state = AmpFadeState::muted;
        break;
    default: break;
    }
    fadeState_.store(static_cast<int>(state), std::memory_order_release);
    position_ += run;
    return run;
}

int AmpModelBase::samplesUntilFadeEnds(AmpFadeState state) const
{
    // The gains as mixFade moves them: the fade ends at the sample that finds its gain at the end.
    const bool rising = state == AmpFadeState::fadingIn || state == AmpFadeState::fadingInFromSilence;
    const float step = fadeStep_.load(std::memory_order_relaxed);
    float rise = rising ? wetGain_ : dryGain_;
    float fall = rising ? dryGain_ : wetGain_;
    constexpr int longest = 1 << 22;
    for (int count = 1; count < longest; ++count)
    {
        if (!(rise < 1.0f))
            return count;
        rise += step;
        fall -= step;
        if (fall < 0.0f)
            rise = 1.0f, fall = 0.0f;
    }
    return longest;
}

int AmpModelBase::samplesUntilCrossfadeEnds() const
{
    const float step = fadeStep_.load(std::memory_order_relaxed);
    float oldGain = oldChannelGain_;
    constexpr int longest = 1 << 22;
    for (int count = 1; count < longest; ++count)
    {
        if (!(oldGain > 0.0f))
            return count;
        oldGain -= step;
        if (oldGain < 0.0f)
            oldGain = 0.0f;
    }
    return longest;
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

long long AmpModelBase::reinitialisationDue(long long position) const
{
    // A quarter of a tick at least (half of one after a change's own fade), so that the worker
    // has time for it in playback however the model came to park.
    return nextReinitialisationTick(position + reinitialisationTick() / 4);
}

long long AmpModelBase::nextReinitialisationTick(long long position) const
{
    const long long tick = reinitialisationTick();
    const long long ticks = std::max(1LL, (position - reinitOrigin_ + tick - 1) / tick);
    return reinitOrigin_ + ticks * tick;
}

int AmpModelBase::channelSwitchDelay() const
{
    return std::max(1, static_cast<int>(static_cast<double>(sampleRate_) * channelSwitchDelaySeconds + 0.5));
}
