#pragma once

#include "AmpFadeState.h"
#include "DeferredJob.h"
#include "DeferredLanding.h"
#include "DelayLine.h"
#include "FxBase.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

// What the three amplifier models share: the parameter set, the on/off fade, the channel
// crossfade and the fade to and from silence around a change of the oversampling factor. The
// stages of each model are reached through the hooks at the end, once per block or per
// re-initialisation, never per sample.
//
// Threads. The audio thread runs processStereo/processMono. Parameters may be set from any
// thread, including the host's audio thread. Re-initialising and warming up stages is heavy, so
// it is left to the deferred job, which the processor's worker runs, and every such change is
// heard at a point of the audio fixed by where it came, whatever the host's block size and pace
// (see DeferredLanding): the audio thread notes a channel switch at the start of a run and
// starts the crossfade channelSwitchDelaySeconds later, at that very sample, with the incoming
// channel loaded and warmed up by the job meanwhile. A new oversampling factor fades the model
// to silence and parks it; the job re-initialises it, and the audio thread takes it back at the
// first 100 ms of its own audio, counted from the change, at which it is parked (or, where the
// work was not done in time in playback, at a later such tick). Runs end at every such point
// and wherever a fade ends. A channel's stages are re-initialised only while the audio thread
// cannot run them: a channel that is neither playing nor fading, or any channel while the model
// is parked. Activation (setSampleRate, initialise, prepare), which hosts may run from a thread
// of their own, and the job take turns on a lock the audio thread never takes.
class AmpModelBase : public FxBase
{
public:
    AmpModelBase();
    ~AmpModelBase() override;

    void setSampleRate(float rate) override;
    void reset() override;
    void update() override;
    void processStereo(float* left, float* right, int numSamples) override;
    void processMono(float* samples, int numSamples) override;
    void setParameter(int index, float value) override;
    void updateParameter(int index) override;
    float getParameterDefault(int index) override;
    const char* getParameterName(int index) override;
    void setMaxBlockSize(int size) override;
    void prepare() override;
    void attachWorker(BackgroundWorker& worker) override { stageJob_.attach(worker); }

    // Where a model activated some time ago starts to be heard (the processor's amplifier
    // switch): the changes made since, which went to the model playing, reach it as
    // updateParameter would have brought them. Never blocks; any thread.
    void applyChangesSinceActivation();

    // The re-initialisations and channel loads left to the worker, for tests that stand in for
    // it.
    DeferredJob& deferredStageWork() { return stageJob_; }

    // Observers for the processor, the tests and the benchmarks.
    AmpFadeState getFadeState() const { return static_cast<AmpFadeState>(fadeState_.load(std::memory_order_acquire)); }
    int getCurrentChannel() const { return currentChannel_.load(std::memory_order_acquire); }
    int getActiveChannel() const { return activeChannel_.load(std::memory_order_acquire); }
    bool isCrossfading() const { return crossfading_.load(std::memory_order_acquire); }
    // A new oversampling factor waits for its re-initialisation, or a channel switch waits to
    // be heard.
    bool hasPendingWork() const;
    int getRequestedOversampling() const { return requestedOversampling_.load(std::memory_order_acquire); }
    // The exponent the channel's stages run at (both stages of a channel share it).
    virtual int getLoadedOversampling(int channel) const = 0;
    // Number of silent samples pushed through a channel before it is heard.
    int warmUpLength() const;
    int getFadeLength() const { return fadeLength_.load(std::memory_order_acquire); }
    // Samples of the model's own audio from an oversampling change to the first moment its
    // re-initialisation may be heard, and between later such moments.
    int reinitialisationTick() const;
    // Samples from the run that notes a channel switch to the start of its crossfade.
    int channelSwitchDelay() const;

    // How long after the block that brings it a channel switch starts its crossfade: time
    // enough for the worker to load and warm up a channel at 8x in playback.
    static constexpr double channelSwitchDelaySeconds = 0.05;
    // Samples by which the model delays its input at its rate, whatever the factor and whether
    // it is on or off: the delay of the oversampling filters at the highest factor the rate
    // allows. A lower factor's input, and the input passed or faded with, are delayed to match,
    // so that a change of factor or switch never moves the signal in time.
    int getDelay() const { return delay_; }
    // Audio thread: a block that goes by the model unprocessed (the plug-in switched off). The
    // model's delays take it in, so that once the model is processed again its delayed input
    // goes on from there. right may be null (mono).
    void followInput(const float* left, const float* right, int numSamples);

protected:
    // The concrete model's destructor calls this first, before its stages go.
    void detachWorker() { stageJob_.detach(); }
    // Stage hooks of the concrete model. channel is Normal or Vibrato; other values select no
    // stages and the hooks do nothing.
    virtual void setStageSampleRates(float rate) = 0;
    virtual void resetStages() = 0;
    virtual void updateStages() = 0;
    virtual void runChannelStereo(int channel, float* left, float* right, int numSamples) = 0;
    virtual void runChannelMono(int channel, float* samples, int numSamples) = 0;
    // Gives the channel's stages the exponent, then loadCoefficients (or reinitialise, which
    // first returns them to their start state).
    virtual void loadChannel(int channel, int exponent, bool fromStartState) = 0;
    virtual void warmUpChannel(int channel) = 0;
    virtual void refreshToneStack(int channel) = 0;
    // Tone controls go to both pre amplifiers, bias and sag to both power amplifiers.
    virtual void setToneControl(int index, float value) = 0;
    virtual void setPowerControl(int index, float value) = 0;

private:
    template <int Channels>
    void processBlock(float* left, float* right, int numSamples);
    // One run from position_, ending where something is due or a fade ends; returns its length
    // (numSamples only when numSamples is 0).
    template <int Channels>
    int processRun(float* left, float* right, int numSamples);
    template <int Channels>
    void runChannels(float* left, float* right, int numSamples);
    template <int Channels>
    bool mixFade(float* left, float* right, int numSamples, bool rising, bool fromInput);
    // The input, delayed by delay_, into dryBuffers_.
    template <int Channels>
    void delayInput(float* left, float* right, int numSamples);
    // The input the stages take, in place: delayed by what their factor lacks of delay_. A block
    // they do not run is only taken in.
    template <int Channels>
    void delayStageInput(float* left, float* right, int numSamples, bool stagesRun);
    template <int Channels>
    void passDelayedInput(float* left, float* right, int numSamples);

    // Sets what the parameter index controls from its stored value.
    void applyControl(int index, float value);
    void applyOnSwitch();
    void refreshCurrentToneStack();
    template <class Work>
    void asToneWriter(Work&& work);
    void releaseToneWriter(unsigned served);
    void applyOversamplingChange();
    // The deferred job's work: the parked model's re-initialisation, then a channel's load.
    void runDeferredWork();
    // Audio thread.
    void noteOversamplingChange(long long position, bool atOnce);
    void park(long long position, bool silent, bool atOnce);
    void requestReinitialisation(long long position, long long dueAt, bool atOnce);
    void noteChannelSwitch(long long position, bool atOnce);
    void requestChannelLoad(long long position, long long dueAt, bool atOnce);
    void landChannelSwitch(bool atOnce);
    // Samples until the running fade or crossfade has ended, the one that ends it included.
    int samplesUntilFadeEnds(AmpFadeState state) const;
    int samplesUntilCrossfadeEnds() const;
    // Audio thread: the first tick at or after position, counted from the latest change, and the
    // tick at which a re-initialisation asked for at position is due.
    long long nextReinitialisationTick(long long position) const;
    long long reinitialisationDue(long long position) const;
    // fromSilence: the output the channel fades in from is silence, not the passed input.
    void resetChannel(int channel, bool fromSilence);
    void allocateBuffers(int n);
    void setFadeLength(int length);
    int quarterSecond() const;
    bool reinitialisationRequested() const;
    bool isStartBlock() const;

    // The on switch: requestedOn_ as set, onTarget_ as applied by updateParameter, currentOn_
    // the target of the audio thread's running fade (audio thread, or the job while the model
    // is parked, or the activating thread).
    std::atomic<bool> requestedOn_ { true };
    std::atomic<bool> onTarget_ { true };
    bool currentOn_ = true;

    std::unique_ptr<float[]> dryBuffers_[2];
    std::unique_ptr<float[]> crossfadeBuffers_[2];

    // Set with the rate, while the model is not processed: the delay of the filters at each
    // requested factor, and the largest of them, which every path has.
    std::array<int, 4> factorDelays_ {};
    int delay_ = 0;
    // What the loaded factor lacks of delay_; set where a channel is loaded while the model is
    // parked or not processed.
    std::atomic<int> stageInputDelay_ { 0 };
    // Audio thread. A stereo block after mono ones starts the right lines from the left's.
    DelayLine passedDelay_[2];
    DelayLine stageDelay_[2];
    bool monoBefore_ = false;

    // Written by the audio thread while it runs the model, by the job only while the model is
    // parked (muted_), by activation while it is not processed.
    std::atomic<int> fadeState_ { static_cast<int>(AmpFadeState::bypassed) };
    std::atomic<int> fadeLength_ { 2048 };
    std::atomic<float> fadeStep_ { 1.0f / 2048.0f };
    float wetGain_ = 0.0f;
    float dryGain_ = 1.0f;

    // Channels: currentChannel_ is the one the model plays or fades to; the audio thread
    // changes it where a switch lands. activeChannel_ is the one on the live buffers.
    std::atomic<int> requestedChannel_ { 0 };
    std::atomic<int> currentChannel_ { -1 };
    std::atomic<int> activeChannel_ { 0 };
    // Raised by the audio thread where a switch lands, cleared where the crossfade ends.
    std::atomic<bool> crossfading_ { false };
    float oldChannelGain_ = 1.0f;
    float newChannelGain_ = 0.0f;
    // Counts channel switches asked for; the audio thread notes them (notedChannelSwitches_) at
    // the start of a run while no crossfade and no other switch is under way.
    std::atomic<unsigned> channelSwitches_ { 0 };
    std::atomic<unsigned> notedChannelSwitches_ { 0 };
    // The channel the job is to load and warm up (-1: none); set by the audio thread before it
    // asks, taken by the job.
    std::atomic<int> channelToLoad_ { -1 };
    int incomingChannel_ = -1;

    // Oversampling: each change that must re-initialise counts one request; the job services
    // the count it saw before it loaded the stages, so a change arriving during the
    // re-initialisation starts another round instead of being lost.
    std::atomic<int> requestedOversampling_ { 0 };
    std::atomic<int> appliedOversampling_ { -1 };
    // The exponent the current channel was last loaded with.
    std::atomic<int> loadedOversampling_ { 0 };
    std::atomic<unsigned> reinitRequests_ { 0 };
    std::atomic<unsigned> reinitServiced_ { 0 };
    // Raised by the audio thread when it parks (runs no stage until it takes the model back).
    std::atomic<bool> muted_ { false };
    // The parked model wants its re-initialisation: set by the audio thread, taken by the job.
    std::atomic<bool> reinitWanted_ { false };
    // Tone-stack designs have one writer at a time, the thread holding toneWriter_. A tone change
    // counts a request; if the role is free its thread refreshes the current channel, otherwise
    // the holder serves the request before it lets go, so no caller ever waits (the audio thread
    // may be one). Loading and updating channels hold the role as well, which they wait for on
    // their own thread: a change arriving meanwhile reaches the channel that is current once
    // they are done.
    std::atomic<unsigned> toneRequests_ { 0 };
    std::atomic<bool> toneWriter_ { false };
    // Whether the audio thread parked on silence (muted) or on the passed input (bypassed):
    // written before muted_ is raised, read by the job while it is.
    std::atomic<bool> parkedInSilence_ { false };
    // Audio thread only: the samples it has processed; the request count it last saw, the
    // position it saw it at, and the tick from which the parked model may be taken back.
    long long position_ = 0;
    unsigned reinitSeen_ = 0;
    long long reinitOrigin_ = 0;
    long long reinitDue_ = 0;
    bool reinitAtOnce_ = false;
    // Held by activation and the job, so that neither meets the other on the stages or the
    // fade state. Taken before toneWriter_.
    std::mutex stageWorkLock_;
    // Last: it goes first, before anything its work reaches.
    DeferredJob stageJob_ { [this] { runDeferredWork(); } };
    DeferredLanding reinitLanding_ { stageJob_ };
    DeferredLanding channelLanding_ { stageJob_ };
};
