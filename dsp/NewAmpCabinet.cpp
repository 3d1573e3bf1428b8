/*
 * Turns the module's 22 normalised parameters into a cabinet response and plays it through the
 * zero-latency convolver. setParameter clamps each value and stores it into current_ from any
 * thread. The audio thread's landDeferredWork notes a new generation, copies current_ into
 * requested_ and asks for a landing. rebuildNow then builds both microphones from the stored
 * responses under rebuildLock_, mixes them, resamples to the host rate and stages the result. The
 * staged response is heard only when commitStaged runs, either where the landing is due or at once
 * while the module is being activated.
 */
#include "NewAmpCabinet.h"

#include "AntiAliasIirFloat.h"
#include "DspMath.h"
#include "RenderPace.h"
#include "StoredCabinetImpulseResponses.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace
{
// Index order: 0 the on switch, 1 the stereo mode, 2 to 10 microphone A, 11 to 19 microphone B, 20
// the A/B mix and 21 the A/B volume; names and defaults follow it.
constexpr int numCabinetParameters = 22;
const char* const names[numCabinetParameters] = {
    "OnBypass",     "StereoOn",     "CabOnA",       "CabTypeA",    "MicTypeA",   "MicPhaseOnA",
    "MicAngledOnA", "MicAxisA",     "MicDistanceA", "MicPanningA", "MicVolumeA", "CabOnB",
    "CabTypeB",     "MicTypeB",     "MicPhaseOnB",  "MicAngledOnB", "MicAxisB",  "MicDistanceB",
    "MicPanningB",  "MicVolumeB",   "MicMixAB",     "MicVolumeAB"
};
const float defaults[numCabinetParameters] = { 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                               0.0f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                               0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };

// First index of microphone B's nine parameters; A's start at 2.
constexpr int firstIndexA = 2;
constexpr int firstIndexB = 11;

// Presets and hosts may send anything; every value of this module is normalised.
float clampNormalised(float v)
{
    if (!(v >= 0.0f))  // also catches NaN
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// Source rate of the stored responses, used as the interpolation step's numerator in
// convertToHostRate.
constexpr float storedRate = static_cast<float>(storedIrSampleRate);
}

// One microphone's settings; atomics, as hosts store them from their own threads while a
// rebuild reads them.
struct NewAmpCabinet::Microphone
{
    std::atomic<bool> cabOn { true };
    std::atomic<int> cabType { 0 };
    std::atomic<int> micType { 0 };
    std::atomic<bool> phaseOn { false };
    std::atomic<bool> angledOn { false };
    std::atomic<float> axis { 0.0f };
    std::atomic<float> distance { 0.0f };
    std::atomic<float> panning { 0.5f };
    std::atomic<float> volume { 0.5f };

    // localIndex follows the order of names within one microphone, 0 to 8; any other index is
    // ignored. Switches are on for any positive value. The types are rounded from the normalised
    // value, for example 0.6 gives cabType round(2.4) = 2 and 0.5 gives micType 3.
    void set(int localIndex, float v)
    {
        const auto relaxed = std::memory_order_relaxed;
        switch (localIndex)
        {
            case 0: cabOn.store(v > 0.0f, relaxed); break;
            case 1: cabType.store(roundToNearestInt(4.0f * v), relaxed); break;
            case 2: micType.store(roundToNearestInt(6.0f * v), relaxed); break;
            case 3: phaseOn.store(v > 0.0f, relaxed); break;
            case 4: angledOn.store(v > 0.0f, relaxed); break;
            case 5: axis.store(v, relaxed); break;
            case 6: distance.store(v, relaxed); break;
            case 7: panning.store(v, relaxed); break;
            case 8: volume.store(v, relaxed); break;
            default: break;
        }
    }

    // Each field is copied with its own relaxed load and store, one field at a time.
    void copyFrom(const Microphone& other)
    {
        const auto relaxed = std::memory_order_relaxed;
        cabOn.store(other.cabOn.load(relaxed), relaxed);
        cabType.store(other.cabType.load(relaxed), relaxed);
        micType.store(other.micType.load(relaxed), relaxed);
        phaseOn.store(other.phaseOn.load(relaxed), relaxed);
        angledOn.store(other.angledOn.load(relaxed), relaxed);
        axis.store(other.axis.load(relaxed), relaxed);
        distance.store(other.distance.load(relaxed), relaxed);
        panning.store(other.panning.load(relaxed), relaxed);
        volume.store(other.volume.load(relaxed), relaxed);
    }
};

// Everything a rebuild reads.
struct NewAmpCabinet::Settings
{
    Microphone a, b;
    std::atomic<bool> stereoOn { false };
    std::atomic<float> micMixAB { 0.5f };
    std::atomic<float> micVolumeAB { 0.5f };

    void copyFrom(const Settings& other)
    {
        const auto relaxed = std::memory_order_relaxed;
        a.copyFrom(other.a);
        b.copyFrom(other.b);
        stereoOn.store(other.stereoOn.load(relaxed), relaxed);
        micMixAB.store(other.micMixAB.load(relaxed), relaxed);
        micVolumeAB.store(other.micVolumeAB.load(relaxed), relaxed);
    }
};

// What a microphone's copy of the stored responses holds; rebuild only.
struct NewAmpCabinet::StoredCopy
{
    // -1 and reload mark the copy as holding no stored set, so the first rebuild reads one;
    // clearResponses sets reload again.
    int cabType = -1;
    int micType = -1;
    bool reload = true;
};

// The arrays are value-initialised to zero; work_ holds two halves of irLength, left then right,
// for mixMicrophones.
NewAmpCabinet::NewAmpCabinet()
    : storedIrA_(new float[static_cast<size_t>(storedIrBlocksPerSet) * irLength]()),
      storedIrB_(new float[static_cast<size_t>(storedIrBlocksPerSet) * irLength]()),
      current_(std::make_unique<Settings>()),
      requested_(std::make_unique<Settings>()),
      copyA_(std::make_unique<StoredCopy>()),
      copyB_(std::make_unique<StoredCopy>()),
      micIrA_(new float[irLength]()),
      micIrB_(new float[irLength]()),
      irLeft_(new float[irLength]()),
      irRight_(new float[irLength]()),
      work_(new float[2 * irLength]())
{
    allocateParameters(numCabinetParameters);
    setParametersToDefaults();
    convolver_.setLowRateMode(ZeroLatencyConvolver::isLowRate(sampleRate_));
    initialise();
}

NewAmpCabinet::~NewAmpCabinet() = default;

void NewAmpCabinet::setSampleRate(float rate)
{
    // The lock keeps a rebuild from reading the rate while it changes. changeDelay_ is at least
    // one sample: at 44100 Hz, 0.025 s gives lround(1102.5) = 1103.
    const std::lock_guard<std::mutex> lock(rebuildLock_);
    ModuleModel::setSampleRate(rate);
    convolver_.setLowRateMode(ZeroLatencyConvolver::isLowRate(rate));
    changeDelay_ = std::max(1, static_cast<int>(std::lround(changeDelaySeconds * rate)));
}

void NewAmpCabinet::initialise()
{
    reset();
    // A rebuild still running on the worker must not stage into a cleared convolver or find
    // its arrays zeroed halfway.
    const std::lock_guard<std::mutex> lock(rebuildLock_);
    clearResponses();
    convolver_.clear();
}

void NewAmpCabinet::reset() { convolver_.reset(); }

void NewAmpCabinet::update()
{
    const std::lock_guard<std::mutex> lock(rebuildLock_);
    clearResponses();
}

void NewAmpCabinet::clearResponses()
{
    // All four response arrays go to silence, and both reload flags make the next rebuild read the
    // stored sets again.
    for (float* a : { irLeft_.get(), irRight_.get(), micIrA_.get(), micIrB_.get() })
        std::fill(a, a + irLength, 0.0f);
    copyA_->reload = true;
    copyB_->reload = true;
}

void NewAmpCabinet::updateAll()
{
    applyOnSwitch();
    buildCabinetImpulseResponses();
}

void NewAmpCabinet::setStereoOn(bool on) { current_->stereoOn.store(on, std::memory_order_relaxed); }

void NewAmpCabinet::setParameter(int index, float value)
{
    // The clamped value reaches the lambda, which routes it by index: for example index 13 becomes
    // b.set(2), the micType of B, and index 21 sets the A/B volume.
    storeParameter(index, clampNormalised(value), [this, index](float v) {
        const auto relaxed = std::memory_order_relaxed;
        if (index == 0)
            setOnSwitch(v > 0.0f);
        else if (index == 1)
            setStereoOn(v > 0.0f);
        else if (index < firstIndexB)
            current_->a.set(index - firstIndexA, v);
        else if (index < 20)
            current_->b.set(index - firstIndexB, v);
        else if (index == 20)
            current_->micMixAB.store(v, relaxed);
        else
            current_->micVolumeAB.store(v, relaxed);
    });
}

void NewAmpCabinet::updateParameter(int index)
{
    // Only the switch merely fades; every other valid index changes the response; negative or too
    // large indices do nothing.
    if (index == 0)
        applyOnSwitch();
    else if (index > 0 && index < numCabinetParameters)
        buildCabinetImpulseResponses();
}

float NewAmpCabinet::getParameterDefault(int index)
{
    return (index >= 0 && index < numCabinetParameters) ? defaults[index] : 0.0f;
}

const char* NewAmpCabinet::getParameterName(int index)
{
    return (index >= 0 && index < numCabinetParameters) ? names[index] : "";
}

void NewAmpCabinet::buildCabinetImpulseResponses()
{
    // Outside activation only the generation moves, so many changes before the next run cost one
    // rebuild.
    if (!isActivating())
    {
        // Coalesced: the audio thread notes the newest settings where it next runs.
        generation_.fetch_add(1, std::memory_order_acq_rel);
        return;
    }
    // No block runs while the module is activated: the response is heard from the first.
    notedGeneration_.store(generation_.load(std::memory_order_acquire), std::memory_order_relaxed);
    // Matching notedGeneration_ and resetting the landing keep the audio thread from rebuilding
    // the same settings again or landing a request made before.
    landing_.reset();
    requested_->copyFrom(*current_);
    rebuildNow();
    convolver_.commitStaged();
    playsStereoMix_ = requested_->stereoOn.load(std::memory_order_relaxed);
}

int NewAmpCabinet::landDeferredWork(long long position, int numSamples)
{
    // A rebuild due at this position is committed first, so that landing_ is free before a new
    // change is looked at.
    if (landing_.isReady(position))
    {
        convolver_.commitStaged();
        playsStereoMix_ = requestedStereoMix_;
        landing_.landed();
    }
    // One rebuild under way at a time; a change made meanwhile is noted where it lands.
    const unsigned generation = generation_.load(std::memory_order_acquire);
    if (!landing_.isWaiting() && generation != notedGeneration_.load(std::memory_order_relaxed))
    {
        notedGeneration_.store(generation, std::memory_order_relaxed);
        requested_->copyFrom(*current_);
        requestedStereoMix_ = requested_->stereoOn.load(std::memory_order_relaxed);
        const RenderPace* pace = rebuildJob_.pace();
        // At the pace's start block the landing is asked for at the current position instead of
        // changeDelay_ later.
        const bool atOnce = pace != nullptr && pace->isStartBlock();
        landing_.request(position, atOnce ? position : position + changeDelay_, atOnce);
        // If the landing can be committed at this very position it is, in the same run.
        if (landing_.isReady(position))
        {
            convolver_.commitStaged();
            playsStereoMix_ = requestedStereoMix_;
            landing_.landed();
        }
    }
    // Tells the base how many of numSamples play before the next landing, so the run ends there.
    return landing_.samplesBefore(position, numSamples);
}

void NewAmpCabinet::rebuildNow()
{
    const std::lock_guard<std::mutex> lock(rebuildLock_);
    const auto relaxed = std::memory_order_relaxed;
    const Settings& settings = *requested_;
    // Both microphones go through the same steps, each with its own settings, stored-copy record,
    // stored set and output array.
    for (auto [mic, copy, stored, out] :
         { std::make_tuple(&settings.a, copyA_.get(), storedIrA_.get(), micIrA_.get()),
           std::make_tuple(&settings.b, copyB_.get(), storedIrB_.get(), micIrB_.get()) })
    {
        // The wanted types go along with the copy's record and reload flag.
        reloadStoredImpulseResponses(stored, mic->cabType.load(relaxed), mic->micType.load(relaxed), copy->cabType,
                                     copy->micType, copy->reload);
        // An angled microphone uses the six blocks that start 6 * irLength into the stored set;
        // the straight one uses the first six.
        const float* blocks = stored + (mic->angledOn.load(relaxed) ? 6 * irLength : 0);
        buildMicImpulseResponse(out, mic->axis.load(relaxed), mic->distance.load(relaxed), mic->phaseOn.load(relaxed),
                                blocks, blocks + irLength, blocks + 2 * irLength, blocks + 3 * irLength,
                                blocks + 4 * irLength, blocks + 5 * irLength);
    }

    mixMicrophones();
    // Staged only; the playing response stays until commitStaged.
    convolver_.stage(irLeft_.get(), irRight_.get());
}

void NewAmpCabinet::mixMicrophones()
{
    const auto relaxed = std::memory_order_relaxed;
    const Settings& settings = *requested_;
    const float* a = micIrA_.get();
    const float* b = micIrB_.get();
    float* workLeft = work_.get();
    float* workRight = work_.get() + irLength;

    // With neither microphone on, both are mixed as if both were on.
    bool onA = settings.a.cabOn.load(relaxed);
    bool onB = settings.b.cabOn.load(relaxed);
    if (!onA && !onB)
        onA = onB = true;

    const bool stereo = settings.stereoOn.load(relaxed);
    if (stereo)
    {
        const float panA = settings.a.panning.load(relaxed), volA = settings.a.volume.load(relaxed);
        const float panB = settings.b.panning.load(relaxed), volB = settings.b.volume.load(relaxed);
        // Panning splits each microphone's volume: pan 0.5 and volume 0.5 give 0.25 on each side,
        // and pan 0 puts all of it on the left.
        const float gainLeftA = onA ? (1.0f - panA) * volA : 0.0f;
        const float gainRightA = onA ? panA * volA : 0.0f;
        const float gainLeftB = onB ? (1.0f - panB) * volB : 0.0f;
        const float gainRightB = onB ? panB * volB : 0.0f;
        for (int i = 0; i < irLength; ++i)
        {
            workLeft[i] = gainLeftA * a[i] + gainLeftB * b[i];
            workRight[i] = gainRightA * a[i] + gainRightB * b[i];
        }
        convertToHostRate(workLeft, irLeft_.get());
        convertToHostRate(workRight, irRight_.get());
        return;
    }

    // The A/B volume doubles, so its default of 0.5 gives unity before the halving after
    // conversion.
    const float volume = 2.0f * settings.micVolumeAB.load(relaxed);
    if (onA && onB)
    {
        const float mix = settings.micMixAB.load(relaxed);
        for (int i = 0; i < irLength; ++i)
            workLeft[i] = volume * ((1.0f - mix) * a[i] + mix * b[i]);
    }
    else
    {
        const float* only = onA ? a : b;
        for (int i = 0; i < irLength; ++i)
            workLeft[i] = volume * only[i];
    }
    convertToHostRate(workLeft, irLeft_.get());
    float* left = irLeft_.get();
    // After conversion the mono response is halved and copied to the right, so both channels play
    // the same taps.
    for (int i = 0; i < irLength; ++i)
        left[i] *= 0.5f;
    std::memcpy(irRight_.get(), left, sizeof(float) * irLength);
}

// From the stored rate to the host rate: low-passed before the interpolation when the rate
// goes down, after it when it goes up, and copied when the host runs near the stored rate.
// The taps are scaled by the step so that their sum, and with it the gain at low frequencies,
// stays about the same at every rate.
void NewAmpCabinet::convertToHostRate(float* source, float* destination)
{
    const float fs = sampleRate_;
    // Between 92100 and 136200 Hz, and for a rate that is zero, negative or NaN, the taps are
    // copied unchanged.
    const bool down = fs < 92100.0f;
    const bool up = fs > 136200.0f;
    if (!(fs > 0.0f) || (!down && !up))
    {
        std::memcpy(destination, source, sizeof(float) * irLength);
        return;
    }

    AntiAliasIirFloat filter;
    filter.setFilterRate(fs);
    filter.chooseCoefficients();
    if (down)
        for (int i = 0; i < irLength; ++i)
            filter.processSample(source + i);

    // With a stored rate of 96 kHz and a host rate of 48 kHz the step is 2: output tap j reads
    // near source tap 2j and is doubled.
    const double step = static_cast<double>(storedRate) / fs;
    const float gain = static_cast<float>(step);
    // Taps past the end read as zero; p is never negative, so no index goes below zero.
    const auto at = [source](long index) { return index < irLength ? source[index] : 0.0f; };
    for (int j = 0; j < irLength; ++j)
    {
        const double p = j * step;
        const long i = static_cast<long>(std::floor(p));
        const float f = static_cast<float>(p - static_cast<double>(i));
        const float x0 = at(i), x1 = at(i + 1), x2 = at(i + 2), x3 = at(i + 3);
        // Cubic Lagrange interpolation through source taps i to i+3 at fraction f: with f = 0 it
        // returns exactly gain * source[i].
        destination[j] = gain
                         * (0.5f * f * (f - 2.0f) * (f - 3.0f) * x1 - (1.0f / 6.0f) * (f - 1.0f) * (f - 2.0f) * (f - 3.0f) * x0
                            - 0.5f * f * (f - 1.0f) * (f - 3.0f) * x2 + (1.0f / 6.0f) * f * (f - 1.0f) * (f - 2.0f) * x3);
    }

    // Going up, the filter runs on the output to remove the images the interpolation leaves.
    if (up)
        for (int j = 0; j < irLength; ++j)
            filter.processSample(destination + j);
}

void NewAmpCabinet::processBlockStereo(float* left, float* right, int numSamples)
{
    // Only the convolver runs here; the bypass crossfade around it belongs to the base.
    convolver_.processStereo(left, right, numSamples);
}

void NewAmpCabinet::processBlockMono(float* samples, int numSamples) { convolver_.processMono(samples, numSamples); }
