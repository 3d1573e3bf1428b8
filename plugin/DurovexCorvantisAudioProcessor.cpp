#include "DurovexCorvantisAudioProcessor.h"

#include "DspMath.h"
#include "LatestValue.h"
#include "PresetPaths.h"
#include "ProcessorParameter.h"
#include "SafeXmlReader.h"
#include "StoredPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr int minimumWorkBufferSize = 16384;
// The longest run the chain processes at once. Hosts may announce any block size, even one
// that cannot be allocated; longer blocks are processed in runs of this length.
constexpr int maximumChunkSize = 65536;
constexpr float onGainFloor = 1.0e-15f;
constexpr float meterFloor = 2.0e-8f;
const char* const defaultPresetPath = "A Clean.dwrp";

void copySamples(float* dest, const float* source, int numSamples)
{
    std::memcpy(dest, source, sizeof(float) * static_cast<size_t>(numSamples));
}

// The file name without extension, by string operations only: hosts ask for program names
// from their own threads, where the file system has no business.
juce::String nameFromPath(const juce::String& path)
{
    const juce::String fileName = PresetPaths::fileNameOf(path);
    const int lastDot = fileName.lastIndexOfChar('.');
    return lastDot >= 0 ? fileName.substring(0, lastDot) : fileName;
}
}

DurovexCorvantisAudioProcessor::DurovexCorvantisAudioProcessor()
    : AudioProcessor(BusesProperties()
                         .withInput("Input", juce::AudioChannelSet::stereo(), true)
                         .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      router_({ &noiseGate_, &ampFT_, &ampFS_, &ampFV_, &cabinet_, &irLoader_, &limiter_, &outputFilter_ },
              irLoader_)
{
    presetFolder_.set(PresetPaths::presetFolder().getFullPathName());
    for (int i = 0; i < ParameterTable::size; ++i)
        addParameter(new ProcessorParameter(*this, i));
    staticParameters_[0].index = ParameterTable::inputChannel;
    staticParameters_[0].name = getParameterName(ParameterTable::inputChannel);
    staticParameters_[0].locked = true;
    for (auto& flag : refreshFlags_)
        flag.store(false);
    loadDefaultPrograms();
    for (int slot = 0; slot < numModuleSlots; ++slot)
        router_.module(static_cast<ModuleSlot>(slot)).attachWorker(worker_);
    ampSwitchJob_.attach(worker_);
}

DurovexCorvantisAudioProcessor::~DurovexCorvantisAudioProcessor() = default;

bool DurovexCorvantisAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const juce::AudioChannelSet input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}

// ---------------------------------------------------------------------------------------------
// Parameters

const juce::String DurovexCorvantisAudioProcessor::getParameterName(int index)
{
    return ParameterTable::isValidIndex(index) ? juce::String(ParameterTable::get(index).identifier) : juce::String();
}

float DurovexCorvantisAudioProcessor::getParameter(int index)
{
    if (!ParameterTable::isValidIndex(index))
        return 0.0f;
    return activeChannelState().values[static_cast<size_t>(index)].load();
}

const juce::String DurovexCorvantisAudioProcessor::getParameterText(int index)
{
    if (!ParameterTable::isValidIndex(index))
        return {};
    return ParameterTable::textForValue(index, value(index));
}

float DurovexCorvantisAudioProcessor::getParameterDefaultValue(int index)
{
    return ParameterTable::normalisedDefault(index);
}

void DurovexCorvantisAudioProcessor::setParameter(int index, float newValue)
{
    if (!ParameterTable::isValidIndex(index) || !std::isfinite(newValue))
        return;
    activeChannelState().values[static_cast<size_t>(index)].store(std::clamp(newValue, 0.0f, 1.0f));
    // By index: hosts may automate from their audio thread, where no string may be built.
    markParameterChanged(index);
    sendLatest(index);
    heldUpdates_.fetch_or(std::uint64_t { 1 } << index);
    // The path is never applied here: this may be the audio thread.
    applyHeldUpdates(numericUpdates);
}

void DurovexCorvantisAudioProcessor::sendLatest(int index)
{
    const auto i = static_cast<size_t>(index);
    LatestValue::apply([this, i] { return activeChannelState().values[i].load(); },
                       [this, index, i](float v) {
                           currentValues_[i].store(v);
                           router_.send(index, v);
                       });
}

void DurovexCorvantisAudioProcessor::sendLatestText()
{
    LatestValue::apply([this] { return activeChannelState().texts[0].get(); },
                       [this](const juce::String& path) {
                           currentTexts_[0].set(path);
                           // The path stays as the user set it; the loader is given it only while
                           // the file is there.
                           irLoader_.setTextParameter(0, PresetPaths::loadableIrPath(path));
                       });
}

// Single changes go to the modules without a lock, from any thread, but never while an
// activation or another bulk change has them (modulesReady_ false): they are held and applied
// once it is done, by whichever thread comes first. The counter lets a bulk change wait for
// changes already under way before it starts (all sequentially consistent: either the change
// sees the modules held, or the bulk change sees it under way).
void DurovexCorvantisAudioProcessor::applyHeldUpdates(std::uint64_t mask)
{
    updatesInFlight_.fetch_add(1);
    if (modulesReady_.load())
    {
        std::uint64_t taken = heldUpdates_.fetch_and(~mask) & mask;
        for (int index = 0; taken != 0; ++index, taken >>= 1)
        {
            if ((taken & 1) == 0)
                continue;
            if (index == textUpdateBit)
            {
                sendLatestText();
                irLoader_.applyTextParameter(0);
                raiseRefreshFlag(RefreshFlag::refreshAllControls);
                raiseRefreshFlag(RefreshFlag::irPathChanged);
            }
            else if (index != ParameterTable::ampType) // the audio thread picks it up
            {
                // The module may hold an older value an activation put there meanwhile.
                sendLatest(index);
                const int current = currentAmpType_.load();
                const RefreshFlag flag = router_.update(index, current);
                if (flag != RefreshFlag::none)
                    raiseRefreshFlag(flag);
                // During a crossfade the outgoing model still sounds and hears every change too.
                // An incoming model still to land catches up there.
                const int playing = previousAmpType_.load();
                if (playing != current)
                    router_.update(index, playing);
            }
        }
    }
    updatesInFlight_.fetch_sub(1);
}

bool DurovexCorvantisAudioProcessor::holdUpdates()
{
    const bool wasReady = modulesReady_.exchange(false);
    while (updatesInFlight_.load() != 0)
        std::this_thread::yield();
    return wasReady;
}

void DurovexCorvantisAudioProcessor::releaseUpdates()
{
    modulesReady_.store(true);
    applyHeldUpdates(allUpdates);
}

void DurovexCorvantisAudioProcessor::setModulesReady(bool ready)
{
    if (ready)
        releaseUpdates();
    else
        holdUpdates();
}

void DurovexCorvantisAudioProcessor::setMicPosition(int axisIndex, float axis, int distanceIndex, float distance)
{
    if (!ParameterTable::isValidIndex(axisIndex) || !ParameterTable::isValidIndex(distanceIndex) || !std::isfinite(axis)
        || !std::isfinite(distance))
        return;
    {
        const std::lock_guard<std::mutex> lock(activationLock_);
        // A processor that is not prepared yet has no modules to rebuild and stays not ready.
        const bool wasReady = holdUpdates();
        setParameter(axisIndex, axis);
        setParameter(distanceIndex, distance);
        // The one rebuild below serves both; other changes held meanwhile are applied after it.
        heldUpdates_.fetch_and(~((std::uint64_t { 1 } << axisIndex) | (std::uint64_t { 1 } << distanceIndex)));
        if (wasReady)
        {
            cabinet_.updateAll();
            releaseUpdates();
        }
    }
    // Outside the lock: the host may answer on this thread.
    for (int index : { axisIndex, distanceIndex })
        getParameters()[index]->sendValueChangedMessageToListeners(getParameter(index));
}

void DurovexCorvantisAudioProcessor::setParameterNotifyingHost(int index, float newValue)
{
    if (!ParameterTable::isValidIndex(index) || !std::isfinite(newValue))
        return;
    getParameters()[index]->setValueNotifyingHost(std::clamp(newValue, 0.0f, 1.0f));
}

// ---------------------------------------------------------------------------------------------
// Text parameters

void DurovexCorvantisAudioProcessor::setTextParameter(int index, juce::String text)
{
    if (index < 0 || index >= getNumTextParameters())
        return;
    activeChannelState().texts[static_cast<size_t>(index)].set(text);
    markParameterChanged(getTextParameterName(index));
    sendLatestText();
    applyTextParameter(index);
}

void DurovexCorvantisAudioProcessor::applyTextParameter(int index)
{
    if (index != 0)
        return;
    heldUpdates_.fetch_or(std::uint64_t { 1 } << textUpdateBit);
    applyHeldUpdates(allUpdates);
}

juce::String DurovexCorvantisAudioProcessor::getTextParameter(int index)
{
    if (index < 0 || index >= getNumTextParameters())
        return {};
    return activeChannelState().texts[static_cast<size_t>(index)].get();
}

juce::String DurovexCorvantisAudioProcessor::getTextParameterName(int index)
{
    return index == 0 ? juce::String("irPathText") : juce::String();
}

juce::String DurovexCorvantisAudioProcessor::getTextParameterDefault(int) { return {}; }

// ---------------------------------------------------------------------------------------------
// Programs and channels

ChannelState& DurovexCorvantisAudioProcessor::activeChannelState()
{
    ProgramState& program = programs_[static_cast<size_t>(currentProgram_.load())];
    return program.channels[static_cast<size_t>(program.activeChannel.load())];
}

const juce::String DurovexCorvantisAudioProcessor::getProgramName(int index)
{
    if (index < 0 || index >= numPrograms)
        return {};
    const ProgramState& program = programs_[static_cast<size_t>(index)];
    return nameFromPath(program.presetPath[static_cast<size_t>(program.activeChannel.load())].get());
}

// Requests overlap when hosts call from several threads, or the editor acts while a host thread
// restores: each runs whole, in turn, with the audio thread kept out until the last has ended.
template <class Change>
void DurovexCorvantisAudioProcessor::runRequest(Change&& change)
{
    std::uint64_t told = 0;
    {
        const std::lock_guard<std::mutex> lock(requestLock_);
        const ProcessingSuspension::Scope noAudio(suspension_);
        told = change();
        requestsDone_.fetch_add(1);
    }
    tellHost(told);
}

void DurovexCorvantisAudioProcessor::tellHost(std::uint64_t indices)
{
    // A request that ends while this one tells may have been told values read before it wrote
    // them: tell again, so that whoever tells last has read the last request's values.
    LatestValue::apply([this] { return requestsDone_.load(); },
                       [this, indices](unsigned) {
                           for (int i = 0; i < ParameterTable::size; ++i)
                               if (((indices >> i) & 1) != 0)
                                   getParameters()[i]->sendValueChangedMessageToListeners(getParameter(i));
                       });
}

void DurovexCorvantisAudioProcessor::setCurrentProgram(int index)
{
    if (index < 0 || index >= numPrograms)
        return;
    runRequest([this, index] { return selectProgram(index); });
}

std::uint64_t DurovexCorvantisAudioProcessor::selectProgram(int index)
{
    currentProgram_.store(index);
    const std::uint64_t told = activateCurrentSetting();
    raiseRefreshFlag(RefreshFlag::refreshAllControls);
    raiseRefreshFlag(RefreshFlag::activeChannelChanged);
    raiseRefreshFlag(RefreshFlag::programChanged);
    return told;
}

std::uint64_t DurovexCorvantisAudioProcessor::activateCurrentSetting()
{
    holdUpdates();
    for (int i = 0; i < ParameterTable::size; ++i)
        setParameter(i, activeChannelState().values[static_cast<size_t>(i)].load());
    for (int i = 0; i < getNumTextParameters(); ++i)
    {
        const juce::String text = activeChannelState().texts[static_cast<size_t>(i)].get();
        setTextParameter(i, text);
    }
    applyProgramToModules();
    return numericUpdates;
}

juce::String DurovexCorvantisAudioProcessor::getCurrentPresetPath()
{
    ProgramState& program = programs_[static_cast<size_t>(currentProgram_.load())];
    return program.presetPath[static_cast<size_t>(program.activeChannel.load())].get();
}

void DurovexCorvantisAudioProcessor::setCurrentPresetPath(const juce::String& path)
{
    ProgramState& program = programs_[static_cast<size_t>(currentProgram_.load())];
    program.presetPath[static_cast<size_t>(program.activeChannel.load())].set(path);
}

juce::String DurovexCorvantisAudioProcessor::getPresetPath(int channel)
{
    if (channel != 0 && channel != 1)
        return {};
    return programs_[static_cast<size_t>(currentProgram_.load())].presetPath[static_cast<size_t>(channel)].get();
}

juce::String DurovexCorvantisAudioProcessor::getIrPath() { return activeChannelState().texts[0].get(); }

void DurovexCorvantisAudioProcessor::setIrPath(const juce::String& path)
{
    activeChannelState().texts[0].set(path);
    setTextParameter(0, path);
}

int DurovexCorvantisAudioProcessor::getActiveChannel()
{
    return programs_[static_cast<size_t>(currentProgram_.load())].activeChannel.load();
}

void DurovexCorvantisAudioProcessor::setActiveChannel(int channel)
{
    if (channel == 0 || channel == 1)
        programs_[static_cast<size_t>(currentProgram_.load())].activeChannel.store(channel);
}

void DurovexCorvantisAudioProcessor::activateChannel(int channel)
{
    if (channel != 0 && channel != 1)
        return;
    runRequest([this, channel] {
        setActiveChannel(channel);
        return activateCurrentSetting();
    });
}

void DurovexCorvantisAudioProcessor::copyChannel(int fromChannel, int toChannel)
{
    if ((fromChannel != 0 && fromChannel != 1) || (toChannel != 0 && toChannel != 1) || fromChannel == toChannel)
        return;
    // Not into a program a request is reading or writing.
    const std::lock_guard<std::mutex> lock(requestLock_);
    ProgramState& program = programs_[static_cast<size_t>(currentProgram_.load())];
    program.channels[static_cast<size_t>(toChannel)] = program.channels[static_cast<size_t>(fromChannel)];
}

bool DurovexCorvantisAudioProcessor::isStaticParameterLocked(const juce::String& name) const
{
    for (const StaticParameter& p : staticParameters_)
        if (p.name == name)
            return p.locked;
    return false;
}

void DurovexCorvantisAudioProcessor::setStaticParameterLocked(const juce::String& name, bool locked)
{
    for (StaticParameter& p : staticParameters_)
        if (p.name == name)
            p.locked = locked;
}

void DurovexCorvantisAudioProcessor::markParameterChanged(int index)
{
    for (const StaticParameter& p : staticParameters_)
    {
        if (p.index == index)
        {
            refreshFlags_[static_cast<size_t>(RefreshFlag::refreshAllControls)].store(!p.locked);
            return;
        }
    }
    raiseRefreshFlag(RefreshFlag::refreshAllControls);
}

void DurovexCorvantisAudioProcessor::markParameterChanged(const juce::String& name)
{
    for (const StaticParameter& p : staticParameters_)
    {
        if (p.name == name)
        {
            // A locked static parameter does not make the editor reload its controls.
            refreshFlags_[static_cast<size_t>(RefreshFlag::refreshAllControls)].store(!p.locked);
            return;
        }
    }
    raiseRefreshFlag(RefreshFlag::refreshAllControls);
}

void DurovexCorvantisAudioProcessor::loadDefaultPrograms()
{
    currentProgram_.store(0);
    for (ProgramState& program : programs_)
    {
        program.activeChannel.store(0);
        for (size_t c = 0; c < 2; ++c)
        {
            program.presetPath[c].set(defaultPresetPath);
            for (int i = 0; i < ParameterTable::size; ++i)
                program.channels[c].values[static_cast<size_t>(i)].store(getParameterDefaultValue(i));
            for (int i = 0; i < ChannelState::numTexts; ++i)
                program.channels[c].texts[static_cast<size_t>(i)].set(getTextParameterDefault(i));
        }
    }
    for (int i = 0; i < ParameterTable::size; ++i)
        currentValues_[static_cast<size_t>(i)].store(getParameterDefaultValue(i));
    for (int i = 0; i < ChannelState::numTexts; ++i)
        currentTexts_[static_cast<size_t>(i)].set(getTextParameterDefault(i));
}

// ---------------------------------------------------------------------------------------------
// Editor flags

bool DurovexCorvantisAudioProcessor::isRefreshFlagRaised(RefreshFlag flag) const
{
    return flag != RefreshFlag::none && refreshFlags_[static_cast<size_t>(flag)].load();
}

void DurovexCorvantisAudioProcessor::raiseRefreshFlag(RefreshFlag flag)
{
    if (flag != RefreshFlag::none)
        refreshFlags_[static_cast<size_t>(flag)].store(true);
}

void DurovexCorvantisAudioProcessor::clearRefreshFlag(RefreshFlag flag)
{
    if (flag != RefreshFlag::none)
        refreshFlags_[static_cast<size_t>(flag)].store(false);
}

// ---------------------------------------------------------------------------------------------
// Module activation

void DurovexCorvantisAudioProcessor::applyProgramToModules()
{
    if (!isPrepared_.load())
        return;
    const ProcessingSuspension::Scope noAudio(suspension_);
    const std::lock_guard<std::mutex> lock(activationLock_);
    for (RefreshFlag f : { RefreshFlag::refreshAllControls, RefreshFlag::cabinetAChanged, RefreshFlag::cabinetBChanged,
                           RefreshFlag::stereoCabChanged, RefreshFlag::micAChanged, RefreshFlag::micBChanged,
                           RefreshFlag::irPathChanged })
        raiseRefreshFlag(f);
    prepareModules(false);
}

void DurovexCorvantisAudioProcessor::prepareModules(bool allAmpModels)
{
    // Changes held until now are in the values read below; any that arrive from here on are
    // applied once the modules are ready again.
    holdUpdates();
    heldUpdates_.store(0);
    float values[ParameterTable::size];
    for (int i = 0; i < ParameterTable::size; ++i)
        values[i] = value(i);

    onState_ = values[ParameterTable::onBypass] > 0.0f;
    onRamp_.settle(onState_ ? 1.0f : 0.0f, rampLength_);
    inputGain_.settle(2.0f * values[ParameterTable::inputVolume], rampLength_);
    inputMeterLevel_.store(0.0f);

    router_.activate(ModuleSlot::noiseGate, values, {});

    const int type = choice(ParameterTable::ampType);
    currentAmpType_.store(type);
    previousAmpType_.store(type);
    ampCrossfadeActive_.store(false);
    ampSwitchTarget_.store(-1);
    ampSwitchLanding_.reset();
    ampFadeGain_ = 1.0f;
    ampFadeStep_ = 0.0f;
    for (int t = 0; t < 3; ++t)
        if (allAmpModels || t == type)
            router_.activate(static_cast<ModuleSlot>(static_cast<int>(ModuleSlot::ampFT) + t), values, {});

    outputGain_.settle(2.0f * values[ParameterTable::outputVolume], rampLength_);
    clipHold_ = 1.0f;
    clipLedOn_.store(0.0f);

    router_.activate(ModuleSlot::cabinet, values, {});
    // A file that has appeared since the path was set is loaded now.
    router_.activate(ModuleSlot::irLoader, values, PresetPaths::loadableIrPath(currentTexts_[0].get()));
    router_.activate(ModuleSlot::outputFilter, values, {});
    router_.activate(ModuleSlot::limiter, values, {});

    releaseUpdates();
}

// ---------------------------------------------------------------------------------------------
// Audio

void DurovexCorvantisAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    // A host that announces no usable rate gets the common one rather than infinite ramps.
    const float rate = (std::isfinite(sampleRate) && sampleRate > 0.0) ? static_cast<float>(sampleRate) : 44100.0f;
    // Hosts are to stop processing first; one that does not meets silence, not half-sized buffers.
    const ProcessingSuspension::Scope noAudio(suspension_);
    const std::lock_guard<std::mutex> lock(activationLock_);
    // No single change reaches a module while it is re-sized and re-rated.
    holdUpdates();
    rampLength_ = rampLengthForRate(rate);
    rampStep_ = 1.0f / static_cast<float>(rampLength_);

    // A host that announces no block size gets a common one; longer blocks are split anyway.
    chunkSize_ = samplesPerBlock > 0 ? std::min(samplesPerBlock, maximumChunkSize) : 512;
    workBufferSize_ = std::max(chunkSize_, minimumWorkBufferSize);
    for (auto* buffer : { &dryInputLeft_, &dryInputRight_, &ampFadeLeft_, &ampFadeRight_ })
        buffer->reset(new float[static_cast<size_t>(workBufferSize_)]());

    inputMeterLevel_.store(0.0f);
    meterDecay_ = std::exp(-1000.0f / (200.0f * rate));
    secondsPerSample_ = 1.0f / rate;
    preparedRate_ = rate;
    ampSwitchDelay_ = static_cast<int>(0.05 * static_cast<double>(rate));

    for (FxBase* module : std::initializer_list<FxBase*> { &noiseGate_, &ampFT_, &ampFS_, &ampFV_, &cabinet_,
                                                           &irLoader_, &outputFilter_, &limiter_ })
    {
        module->setMaxBlockSize(chunkSize_);
        module->setSampleRate(rate);
    }

    // Every path through the processor keeps the amplifier slot's delay (the same at every
    // oversampling factor) and the limiter's look-ahead, switched on or off.
    ampDelay_ = ampFT_.getDelay();
    for (DelayLine& line : dryDelay_)
        line.clear();
    setLatencySamples(ampDelay_ + limiter_.getDelay());
    prepareModules(true);
    worker_.pace().restart();
    isPrepared_.store(true);
}

void DurovexCorvantisAudioProcessor::releaseResources()
{
    const ProcessingSuspension::Scope noAudio(suspension_);
    const std::lock_guard<std::mutex> lock(activationLock_);
    dryInputLeft_.reset();
    dryInputRight_.reset();
    ampFadeLeft_.reset();
    ampFadeRight_.reset();
    workBufferSize_ = 0;
    chunkSize_ = 0;
}

void DurovexCorvantisAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The valve envelopes sink into denormals in silence; hosts do not all flush them for us.
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    if (!isPrepared_.load())
        return;
    worker_.pace().blockStarts(numSamples, preparedRate_, isNonRealtime(), transport());

    if (isSuspended())
    {
        const int channels = std::min(getTotalNumOutputChannels(), buffer.getNumChannels());
        for (int c = 0; c < channels; ++c)
            buffer.clear(c, 0, numSamples);
        return;
    }

    // Some hosts process after releaseResources: the work buffers are gone, so the input
    // passes through untouched.
    if (dryInputLeft_ == nullptr)
    {
        passThrough(buffer, 0, numSamples);
        return;
    }

    for (int start = 0; start < numSamples; start += chunkSize_)
        processChunk(buffer, start, std::min(chunkSize_, numSamples - start));
}

RenderPace::Transport DurovexCorvantisAudioProcessor::transport()
{
    RenderPace::Transport t;
    if (juce::AudioPlayHead* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            t.known = true;
            t.playing = position->getIsPlaying();
            t.position = position->getTimeInSamples().orFallback(0);
        }
    }
    return t;
}

void DurovexCorvantisAudioProcessor::processChunk(juce::AudioBuffer<float>& buffer, int start, int n)
{
    for (int done = 0; done < n;)
    {
        int run = advanceAmpSwitch(n - done);
        // Where the cabinet or the impulse response takes a new response, the chain itself may
        // change (a stereo mix, a stereo file): both are heard from that sample on.
        run = std::min(run, cabinet_.beginRun(run));
        run = std::min(run, irLoader_.beginRun(run));
        run = std::max(run, 1);
        processRun(buffer, start + done, run);
        done += run;
    }
}

void DurovexCorvantisAudioProcessor::passThrough(juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    // The input keeps the amplifier slot's and the limiter's delay, which the host compensates.
    const int channels = buffer.getNumChannels();
    if (channels == 0)
        return;
    float* left = buffer.getWritePointer(0, start);
    const bool stereo = getTotalNumInputChannels() > 1 && channels > 1;
    // The models playing resume from the input that went by, as the dry signal does (the others
    // may be being activated meanwhile).
    const float* right = stereo ? buffer.getReadPointer(1, start) : nullptr;
    auto follow = [&](int type) {
        static_cast<AmpModelBase&>(router_.ampModel(type)).followInput(left, right, numSamples);
    };
    follow(previousAmpType_.load(std::memory_order_relaxed));
    if (ampCrossfadeActive_.load(std::memory_order_acquire))
        follow(currentAmpType_.load(std::memory_order_relaxed));
    if (stereo)
    {
        float* writeRight = buffer.getWritePointer(1, start);
        delayDry(left, writeRight, numSamples);
        limiter_.delayStereo(left, writeRight, numSamples);
        return;
    }
    delayDry(left, nullptr, numSamples);
    limiter_.delayMono(left, numSamples);
    if (getTotalNumInputChannels() == 1 && channels > 1)
        for (int c = 1; c < std::min(getTotalNumOutputChannels(), channels); ++c)
            buffer.copyFrom(c, start, buffer, 0, start, numSamples);
}

void DurovexCorvantisAudioProcessor::delayDry(float* left, float* right, int numSamples)
{
    dryDelay_[0].process(left, left, numSamples, ampDelay_);
    // A mono signal leaves the right line following the left, as the chain's right copies it.
    if (right != nullptr)
        dryDelay_[1].process(right, right, numSamples, ampDelay_);
    else
        dryDelay_[1] = dryDelay_[0];
}

void DurovexCorvantisAudioProcessor::updateMeterDecayOnly(int numSamples)
{
    float level = inputMeterLevel_.load();
    for (int i = 0; i < numSamples; ++i)
    {
        level *= meterDecay_;
        if (level < meterFloor)
            level = 0.0f;
    }
    inputMeterLevel_.store(level);
}

void DurovexCorvantisAudioProcessor::processRun(juce::AudioBuffer<float>& buffer, int start, int n)
{
    const int numChannels = buffer.getNumChannels();
    if (numChannels == 0 || n <= 0)
        return;
    const bool inputIsStereo = getTotalNumInputChannels() > 1 && numChannels > 1;
    const bool outputIsStereo = getTotalNumOutputChannels() > 1 && numChannels > 1;
    float* left = buffer.getWritePointer(0, start);
    float* right = (inputIsStereo || outputIsStereo) ? buffer.getWritePointer(1, start) : nullptr;
    const int length = rampLength_;
    audioPosition_ += n;

    // Global on switch: once faded fully to dry, nothing runs.
    onState_ = value(ParameterTable::onBypass) > 0.0f;
    if (!onState_)
    {
        if (onRamp_.value() > onGainFloor)
        {
            updateMeterDecayOnly(n);
        }
        else
        {
            inputMeterLevel_.store(0.0f);
            clipHold_ = 1.0f;
            clipLedOn_.store(0.0f);
            passThrough(buffer, start, n);
            // Their deferred work keeps to the processor's time.
            cabinet_.skip(n);
            irLoader_.skip(n);
            return;
        }
    }

    // Input mode.
    float* dryLeft = dryInputLeft_.get();
    float* dryRight = dryInputRight_.get();
    bool stereoChain = false;
    const int mode = choice(ParameterTable::inputChannel);
    if (mode == 3 && inputIsStereo)
    {
        copySamples(dryLeft, left, n);
        copySamples(dryRight, right, n);
        delayDry(dryLeft, dryRight, n);
        noiseGate_.processStereo(left, right, n);
        stereoChain = true;
    }
    else
    {
        if (mode == 2 && inputIsStereo)
        {
            for (int i = 0; i < n; ++i)
                left[i] = (left[i] + right[i]) * 0.5f;
        }
        else if (mode == 1)
        {
            if (inputIsStereo)
                copySamples(left, right, n);
            else
                std::fill(left, left + n, 0.0f);
        }
        copySamples(dryLeft, left, n);
        copySamples(dryRight, left, n);
        delayDry(dryLeft, dryRight, n);
        noiseGate_.processMono(left, n);
    }

    // Input gain and meter.
    inputGain_.setTarget(2.0f * value(ParameterTable::inputVolume), rampStep_);
    float level = inputMeterLevel_.load();
    for (int i = 0; i < n; ++i)
    {
        const float gain = inputGain_.next(length);
        left[i] *= gain;
        float peak = std::fabs(left[i]);
        if (stereoChain)
        {
            if (outputIsStereo)
                right[i] *= gain;
            peak = std::max(peak, std::fabs(right[i]));
        }
        peak = std::min(peak, 1.0f);
        if (peak > level)
        {
            level = peak;
        }
        else
        {
            level *= meterDecay_;
            if (level < meterFloor)
                level = 0.0f;
        }
    }
    inputMeterLevel_.store(level);

    // Amplifier, with the crossfade from the outgoing to the incoming model.
    float* fadeLeft = ampFadeLeft_.get();
    float* fadeRight = ampFadeRight_.get();
    const bool crossfading = ampCrossfadeActive_.load(std::memory_order_acquire);
    if (crossfading)
    {
        copySamples(fadeLeft, left, n);
        if (stereoChain)
            copySamples(fadeRight, right, n);
    }
    FxBase& outgoing = router_.ampModel(previousAmpType_.load(std::memory_order_relaxed));
    if (stereoChain)
        outgoing.processStereo(left, right, n);
    else
        outgoing.processMono(left, n);
    if (crossfading)
    {
        const int incomingType = currentAmpType_.load(std::memory_order_relaxed);
        FxBase& incoming = router_.ampModel(incomingType);
        if (stereoChain)
            incoming.processStereo(fadeLeft, fadeRight, n);
        else
            incoming.processMono(fadeLeft, n);
        bool ended = false;
        for (int i = 0; i < n; ++i)
        {
            if (ampFadeGain_ > onGainFloor)
            {
                ampFadeGain_ += ampFadeStep_;
                if (ampFadeGain_ <= onGainFloor)
                {
                    ampFadeGain_ = 0.0f;
                    ended = true;
                }
            }
            left[i] = ampFadeGain_ * left[i] + (1.0f - ampFadeGain_) * fadeLeft[i];
            if (stereoChain)
                right[i] = ampFadeGain_ * right[i] + (1.0f - ampFadeGain_) * fadeRight[i];
        }
        if (ended)
        {
            previousAmpType_.store(incomingType, std::memory_order_relaxed);
            ampCrossfadeActive_.store(false, std::memory_order_release);
        }
    }

    // Stereo cabinet from a mono chain, from where the cabinet plays its stereo mix.
    if (!stereoChain && outputIsStereo && cabinet_.playsStereoMix())
    {
        copySamples(right, left, n);
        stereoChain = true;
    }

    if (value(ParameterTable::cabOnA) > 0.0f || value(ParameterTable::cabOnB) > 0.0f)
    {
        if (stereoChain)
            cabinet_.processStereo(left, right, n);
        else
            cabinet_.processMono(left, n);
    }
    else
    {
        cabinet_.skip(n);
    }

    // A stereo impulse response makes the chain stereo.
    if (!stereoChain && outputIsStereo && irLoader_.getNumIrChannels() >= 2)
    {
        copySamples(right, left, n);
        stereoChain = true;
    }
    if (stereoChain)
    {
        irLoader_.processStereo(left, right, n);
        outputFilter_.processStereo(left, right, n);
    }
    else
    {
        irLoader_.processMono(left, n);
        outputFilter_.processMono(left, n);
    }

    // Global on crossfade and output gain, with clip detection.
    onRamp_.setTarget(onState_ ? 1.0f : 0.0f, rampStep_);
    outputGain_.setTarget(2.0f * value(ParameterTable::outputVolume), rampStep_);
    for (int i = 0; i < n; ++i)
    {
        float on = onRamp_.next(length);
        if (on > 1.0f)
            on = 1.0f;
        else if (on < onGainFloor)
            on = 0.0f;
        onRamp_.setValue(on);
        const float outputGain = outputGain_.next(length);
        left[i] = left[i] * outputGain * on + (1.0f - on) * dryLeft[i];
        bool clipped = std::fabs(left[i]) > 1.0f;
        if (stereoChain)
        {
            right[i] = right[i] * outputGain * on + (1.0f - on) * dryRight[i];
            clipped = clipped || std::fabs(right[i]) > 1.0f;
        }
        if (clipped)
            clipHold_ = 0.0f;
    }

    // The indicator stays lit for a second after the last clipped sample, counted in the
    // samples actually processed: hosts that send shorter blocks than they announced (or
    // announce none) would otherwise hold it longer, or for ever.
    if (value(ParameterTable::limiterOn) > 0.0f)
    {
        clipLedOn_.store(0.0f);
    }
    else if (clipHold_ < 1.0f)
    {
        clipLedOn_.store(1.0f);
        clipHold_ += static_cast<float>(n) * secondsPerSample_;
    }
    else
    {
        clipLedOn_.store(0.0f);
    }

    if (stereoChain)
    {
        limiter_.processStereo(left, right, n);
    }
    else
    {
        limiter_.processMono(left, n);
        if (outputIsStereo)
            copySamples(right, left, n);
    }
}

// ---------------------------------------------------------------------------------------------
// Amplifier switch

int DurovexCorvantisAudioProcessor::advanceAmpSwitch(int numSamples)
{
    const long long position = audioPosition_;
    if (!ampCrossfadeActive_.load(std::memory_order_acquire) && ampSwitchLanding_.isReady(position))
        landAmpSwitch(ampSwitchLanding_.isAtOnce());

    const bool crossfading = ampCrossfadeActive_.load(std::memory_order_acquire);
    const int playing = previousAmpType_.load(std::memory_order_relaxed);
    // The model heard once a running crossfade has ended.
    const int heard = crossfading ? currentAmpType_.load(std::memory_order_relaxed) : playing;
    const long long crossfadeEnd = crossfading ? position + samplesUntilAmpCrossfadeEnds() : position;
    const int wanted = choice(ParameterTable::ampType);
    // A switch still to come gives way to a newer choice.
    if (ampSwitchLanding_.isWaiting() && ampSwitchTarget_.load() != wanted)
        ampSwitchLanding_.cancel();
    // The model a crossfade fades out is activated again only once it no longer plays.
    if (!ampSwitchLanding_.isWaiting() && wanted != heard && !(crossfading && wanted == playing))
    {
        ampSwitchTarget_.store(wanted);
        for (int i = 0; i < ParameterTable::size; ++i)
            if (ParameterTable::get(i).owner == ParameterOwner::amplifiers)
                ampSwitchValues_[static_cast<size_t>(ParameterTable::get(i).localIndex)].store(
                    ParameterTable::valueSentToModule(i, value(i)));
        const bool atOnce = !crossfading && worker_.pace().isStartBlock();
        ampSwitchLanding_.request(position, atOnce ? position : std::max(position + ampSwitchDelay_, crossfadeEnd),
                                  atOnce);
        if (atOnce && ampSwitchLanding_.isReady(position))
            landAmpSwitch(true);
    }
    int run = ampSwitchLanding_.samplesBefore(position, numSamples);
    if (ampCrossfadeActive_.load(std::memory_order_relaxed))
        run = std::min(run, samplesUntilAmpCrossfadeEnds());
    return run;
}

void DurovexCorvantisAudioProcessor::landAmpSwitch(bool atOnce)
{
    ampSwitchLanding_.landed();
    const int target = ampSwitchTarget_.load();
    ampSwitchTarget_.store(-1);
    // Changes made since the switch was asked for reach the model now.
    FxBase& incoming = router_.ampModel(target);
    sendAmpValues(incoming, false);
    dynamic_cast<AmpModelBase&>(incoming).applyChangesSinceActivation();
    currentAmpType_.store(target);
    if (atOnce)
    {
        // As if the type had been chosen from the start: no crossfade.
        previousAmpType_.store(target, std::memory_order_relaxed);
        return;
    }
    ampFadeGain_ = 1.0f;
    ampFadeStep_ = -rampStep_;
    ampCrossfadeActive_.store(true, std::memory_order_release);
}

int DurovexCorvantisAudioProcessor::samplesUntilAmpCrossfadeEnds() const
{
    // The gain as the crossfade moves it: it ends at the sample that takes the gain to zero.
    float gain = ampFadeGain_;
    constexpr int longest = 1 << 22;
    for (int count = 1; count < longest; ++count)
    {
        if (!(gain > onGainFloor))
            return count;
        gain += ampFadeStep_;
        if (gain <= onGainFloor)
            return count;
    }
    return longest;
}

void DurovexCorvantisAudioProcessor::prepareIncomingAmp()
{
    const std::lock_guard<std::mutex> lock(activationLock_);
    // The audio thread asks only for a model it does not play, and changes go only to the
    // models it plays: they never meet this one here, and are not held back meanwhile (when
    // they are heard must not depend on when the worker runs).
    const int target = ampSwitchTarget_.load();
    if (target < 0 || !isPrepared_.load())
        return;
    FxBase& incoming = router_.ampModel(target);
    incoming.initialise();
    sendAmpValues(incoming, true);
    incoming.prepare();
}

void DurovexCorvantisAudioProcessor::sendAmpValues(FxBase& model, bool asRequested)
{
    for (int i = 0; i < ParameterTable::size; ++i)
    {
        const ParameterDefinition& p = ParameterTable::get(i);
        if (p.owner != ParameterOwner::amplifiers)
            continue;
        const auto local = static_cast<size_t>(p.localIndex);
        model.setParameter(p.localIndex, asRequested ? ampSwitchValues_[local].load()
                                                     : ParameterTable::valueSentToModule(i, value(i)));
    }
}

// ---------------------------------------------------------------------------------------------
// Preset and state XML

namespace
{
const char* const rootTag = "tirnelPatch";
const char* const propertiesTag = "Properties";
const char* const staticPropertiesTag = "StaticParameterProperties";
const char* const productId = "com.tirnel.DuroveCorvantis";

bool isNamed(const juce::XmlElement& element, const char* name) { return element.getTagName().equalsIgnoreCase(name); }

// Element children only: text between elements would shift the positions the format uses.
std::vector<const juce::XmlElement*> elementChildren(const juce::XmlElement& parent)
{
    std::vector<const juce::XmlElement*> children;
    for (const auto* child : parent.getChildIterator())
        if (!child->isTextElement())
            children.push_back(child);
    return children;
}

const juce::XmlElement* findProperties(const juce::XmlElement& root)
{
    for (const auto* child : elementChildren(root))
        if (isNamed(*child, propertiesTag))
            return child;
    return nullptr;
}

// What the writer stores of a path: the path itself, or nothing when it breaks the rule every
// reader applies, so that whatever is written is read back whole.
juce::String storablePresetPath(const juce::String& path) { return StoredPath::isKeepable(path) ? path : juce::String(); }

// A channel index from outside: anything but 0 or 1 selects channel A.
int channelFrom(const juce::String& text)
{
    const int channel = text.getIntValue();
    return (channel == 0 || channel == 1) ? channel : 0;
}

// A decimal number, as the writer and a careful hand edit write one.
bool isDecimalNumber(const juce::String& text)
{
    auto p = text.getCharPointer();
    if (*p == '-' || *p == '+')
        ++p;
    int digits = 0;
    for (; juce::CharacterFunctions::isDigit(*p); ++p)
        ++digits;
    if (*p == '.')
        for (++p; juce::CharacterFunctions::isDigit(*p); ++p)
            ++digits;
    if (digits == 0)
        return false;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        if (!juce::CharacterFunctions::isDigit(*p))
            return false;
        while (juce::CharacterFunctions::isDigit(*p))
            ++p;
    }
    return p.isEmpty();
}

// Whether a stored value reads as the writer writes it: a switch "true" or "false", a number in
// the parameter's range, a whole one for a choice. Anything else is read all the same, changed.
bool readsAsWritten(const ParameterDefinition& p, const juce::String& text)
{
    const juce::String t = text.trim();
    if (p.steps == 0)
        return t == "true" || t == "false";
    if (!isDecimalNumber(t))
        return false;
    const double number = t.getDoubleValue();
    return std::isfinite(number) && number >= 0.0 && number <= p.steps
           && (!p.isChoice || number == std::floor(number));
}

// One line for a value changed to be read: its name, where it is and the text stored (the start
// of it, when long).
juce::String describeChangedValue(const juce::String& name, int program, int channel, const juce::String& text)
{
    const juce::String shown = text.length() > 40 ? text.substring(0, 40) + "..." : text;
    return name + " \"" + shown + "\" (program " + juce::String(program + 1) + ", channel "
           + (channel == 0 ? "A" : "B") + ")";
}
}

void DurovexCorvantisAudioProcessor::writeHead(juce::XmlElement& root, juce::XmlElement*& properties)
{
    root.setAttribute("version", "1.0");
    root.createNewChildElement("DeviceName")->addTextElement(getName());
    properties = root.createNewChildElement(propertiesTag);
    properties->setAttribute("deviceProductID", productId);
    properties->setAttribute("deviceVersion", "1.0.1");
    properties->setAttribute("presetVersion", "1.0");
}

void DurovexCorvantisAudioProcessor::writeChannelValues(juce::XmlElement& parent, int program, int channel)
{
    const ChannelState& state = programs_[static_cast<size_t>(program)].channels[static_cast<size_t>(channel)];
    for (int i = 0; i < ParameterTable::size; ++i)
    {
        const float v = state.values[static_cast<size_t>(i)].load();
        auto* element = parent.createNewChildElement("Value");
        element->setAttribute("property", getParameterName(i));
        if (ParameterTable::get(i).steps == 0)
        {
            element->setAttribute("type", "boolean");
            element->addTextElement(v > 0.0f ? "true" : "false");
        }
        else
        {
            element->setAttribute("type", "number");
            element->addTextElement(ParameterTable::textForValue(i, v));
        }
    }
    for (int i = 0; i < ChannelState::numTexts; ++i)
    {
        auto* element = parent.createNewChildElement("Text");
        element->setAttribute("property", getTextParameterName(i));
        element->setAttribute("type", "text");
        element->addTextElement(PresetPaths::keepableIrPath(state.texts[static_cast<size_t>(i)].get()));
    }
}

void DurovexCorvantisAudioProcessor::writeStaticParameters(juce::XmlElement& root)
{
    auto* section = root.createNewChildElement(staticPropertiesTag);
    for (const StaticParameter& p : staticParameters_)
    {
        auto* element = section->createNewChildElement("Value");
        element->setAttribute("property", p.name);
        element->setAttribute("type", "boolean");
        element->addTextElement(p.locked ? "true" : "false");
    }
}

std::unique_ptr<juce::XmlElement> DurovexCorvantisAudioProcessor::createStateXml(bool presetOnly)
{
    // A host may save on one thread while it restores a bank on another: what is written is the
    // state before or after that restore, never a mix of the two.
    const std::lock_guard<std::mutex> lock(requestLock_);
    auto root = std::make_unique<juce::XmlElement>(rootTag);
    juce::XmlElement* properties = nullptr;
    writeHead(*root, properties);
    const int current = currentProgram_.load();
    if (presetOnly)
    {
        writeChannelValues(*properties, current, getActiveChannel());
        return root;
    }
    properties->setAttribute("activePreset", current);
    for (int p = 0; p < numPrograms; ++p)
    {
        auto* preset = properties->createNewChildElement("Preset");
        preset->setAttribute("preset", p);
        preset->setAttribute("activeChannel", programs_[static_cast<size_t>(p)].activeChannel.load());
        for (int c = 0; c < 2; ++c)
        {
            auto* channel = preset->createNewChildElement("Channel");
            channel->setAttribute("channel", c);
            channel->setAttribute("presetPath", storablePresetPath(programs_[static_cast<size_t>(p)].presetPath[static_cast<size_t>(c)].get()));
            writeChannelValues(*channel, p, c);
        }
    }
    writeStaticParameters(*root);
    return root;
}

std::unique_ptr<juce::XmlElement> DurovexCorvantisAudioProcessor::createProgramXml()
{
    const std::lock_guard<std::mutex> lock(requestLock_);
    auto root = std::make_unique<juce::XmlElement>(rootTag);
    juce::XmlElement* properties = nullptr;
    writeHead(*root, properties);
    const int current = currentProgram_.load();
    properties->setAttribute("activeChannel", getActiveChannel());
    for (int c = 0; c < 2; ++c)
    {
        auto* channel = properties->createNewChildElement("Channel");
        channel->setAttribute("channel", c);
        channel->setAttribute("presetPath", storablePresetPath(programs_[static_cast<size_t>(current)].presetPath[static_cast<size_t>(c)].get()));
        writeChannelValues(*channel, current, c);
    }
    writeStaticParameters(*root);
    return root;
}

void DurovexCorvantisAudioProcessor::findElementTarget(const juce::XmlElement& element, int& index, int& textIndex)
{
    index = textIndex = -1;
    const juce::String name = element.getAttributeValue(0);
    for (int i = 0; i < ParameterTable::size && index < 0; ++i)
        if (name == ParameterTable::get(i).identifier)
            index = i;
    for (int i = 0; i < getNumTextParameters() && index < 0 && textIndex < 0; ++i)
        if (name == getTextParameterName(i))
            textIndex = i;
}

bool DurovexCorvantisAudioProcessor::readElementValue(const juce::XmlElement& element, int index, float& result)
{
    const ParameterDefinition& p = ParameterTable::get(index);
    const juce::String text = element.getAllSubText();
    if (p.steps == 0)
    {
        result = text.trim() == "true" ? 1.0f : 0.0f;
        return true;
    }
    const double number = text.getDoubleValue();
    const double v = p.isChoice ? number / (static_cast<double>(p.steps) + 0.000001) : number / p.steps;
    // A value that is not finite keeps the current one; others are held to the normalised range.
    if (!std::isfinite(v))
        return false;
    result = static_cast<float>(std::clamp(v, 0.0, 1.0));
    return true;
}

const juce::XmlElement* DurovexCorvantisAudioProcessor::readChannelValues(const juce::XmlElement& channelElement,
                                                                         int program, int channel,
                                                                         juce::StringArray* changedValues)
{
    ChannelState& state = programs_[static_cast<size_t>(program)].channels[static_cast<size_t>(channel)];
    const juce::XmlElement* irText = nullptr;
    for (const auto* element : elementChildren(channelElement))
    {
        int index = -1, textIndex = -1;
        findElementTarget(*element, index, textIndex);
        float v = 0.0f;
        if (index >= 0 && changedValues != nullptr && !readsAsWritten(ParameterTable::get(index), element->getAllSubText()))
            changedValues->add(describeChangedValue(getParameterName(index), program, channel, element->getAllSubText()));
        if (index >= 0 && readElementValue(*element, index, v))
            state.values[static_cast<size_t>(index)].store(v);
        else if (textIndex == 0)
            irText = element;
    }
    return irText;
}

void DurovexCorvantisAudioProcessor::storeReadPaths(const ReadPaths& paths, int program, int channel)
{
    ProgramState& state = programs_[static_cast<size_t>(program)];
    if (paths.channel != nullptr)
        state.presetPath[static_cast<size_t>(channel)].set(
            PresetPaths::sanitisePresetPath(paths.channel->getAttributeValue(1), getPresetFolder()));
    if (paths.irText != nullptr)
        state.channels[static_cast<size_t>(channel)].texts[0].set(PresetPaths::keepableIrPath(paths.irText->getAllSubText()));
}

std::uint64_t DurovexCorvantisAudioProcessor::applyPresetValues(const juce::XmlElement& properties)
{
    std::uint64_t set = 0;
    const juce::XmlElement* irText = nullptr;
    for (const auto* element : elementChildren(properties))
    {
        int index = -1, textIndex = -1;
        findElementTarget(*element, index, textIndex);
        float v = 0.0f;
        if (index >= 0)
        {
            if (isStaticParameterLocked(getParameterName(index)) || !readElementValue(*element, index, v))
                continue;
            setParameter(index, v);
            set |= std::uint64_t { 1 } << index;
        }
        else if (textIndex == 0)
        {
            irText = element;
        }
    }
    if (irText != nullptr)
    {
        const juce::String path = irText->getAllSubText();
        const juce::String kept = PresetPaths::keepableIrPath(path);
        refusedIrPath_.set(kept == path ? juce::String() : path);
        setTextParameter(0, kept);
    }
    return set;
}

void DurovexCorvantisAudioProcessor::readStaticParameters(const juce::XmlElement& section)
{
    for (const auto* element : elementChildren(section))
        for (StaticParameter& p : staticParameters_)
            if (p.name == element->getAttributeValue(0))
                p.locked = element->getAllSubText().trim() == "true";
}

int DurovexCorvantisAudioProcessor::readStateXml(std::unique_ptr<juce::XmlElement> xml, bool isPresetFile,
                                                juce::StringArray* changedValues)
{
    if (xml == nullptr)
        return readFailed;

    if (isPresetFile)
    {
        if (!isNamed(*xml, rootTag))
            return readFailed;
        const juce::XmlElement* properties = findProperties(*xml);
        if (properties == nullptr)
            return readFailed;
        if (properties->getAttributeValue(0) != productId)
            return presetOfAnotherProduct;
        refusedIrPath_.set({});
        // A file of another shape (a full state chosen as a preset) names no parameter here.
        bool holdsValues = false;
        for (const auto* element : elementChildren(*properties))
        {
            int index = -1, textIndex = -1;
            findElementTarget(*element, index, textIndex);
            holdsValues = holdsValues || index >= 0 || textIndex >= 0;
        }
        if (!holdsValues)
            return readFailed;

        runRequest([this, properties] {
            holdUpdates();
            const std::uint64_t set = applyPresetValues(*properties);
            applyProgramToModules();
            return set;
        });
        return properties->getAttributeValue(2).getDoubleValue() > 1.0 ? presetFromNewerVersion : presetLoaded;
    }

    if (!isNamed(*xml, rootTag))
        return stateRead;
    runRequest([this, &xml, changedValues] { return readPrograms(*xml, changedValues); });
    return stateRead;
}

std::uint64_t DurovexCorvantisAudioProcessor::readPrograms(const juce::XmlElement& root,
                                                           juce::StringArray* changedValues)
{
    int rememberedProgram = 0, rememberedChannel = 0;
    std::array<std::array<ReadPaths, 2>, numPrograms> paths {};
    for (const auto* section : elementChildren(root))
    {
        if (isNamed(*section, propertiesTag))
        {
            const int activePreset = section->getAttributeValue(3).getIntValue();
            int i = 0;
            for (const auto* programElement : elementChildren(*section))
            {
                if (i >= numPrograms)
                    break;
                ProgramState& program = programs_[static_cast<size_t>(i)];
                const int active = channelFrom(programElement->getAttributeValue(1));
                program.activeChannel.store(active);
                int j = 0;
                for (const auto* channelElement : elementChildren(*programElement))
                {
                    if (j >= 2)
                        break;
                    paths[static_cast<size_t>(i)][static_cast<size_t>(j)].read(
                        *channelElement, readChannelValues(*channelElement, i, j, changedValues));
                    if (i == activePreset && j == active)
                    {
                        rememberedProgram = i;
                        rememberedChannel = j;
                    }
                    ++j;
                }
                ++i;
            }
        }
        else if (isNamed(*section, staticPropertiesTag))
        {
            readStaticParameters(*section);
        }
    }
    for (int i = 0; i < numPrograms; ++i)
        for (int j = 0; j < 2; ++j)
            storeReadPaths(paths[static_cast<size_t>(i)][static_cast<size_t>(j)], i, j);
    currentProgram_.store(rememberedProgram);
    programs_[static_cast<size_t>(rememberedProgram)].activeChannel.store(rememberedChannel);
    return selectProgram(rememberedProgram);
}

bool DurovexCorvantisAudioProcessor::readProgramXml(std::unique_ptr<juce::XmlElement> xml)
{
    if (xml == nullptr || !isNamed(*xml, rootTag))
        return false;
    runRequest([this, &xml] { return readCurrentProgram(*xml); });
    return true;
}

std::uint64_t DurovexCorvantisAudioProcessor::readCurrentProgram(const juce::XmlElement& root)
{
    const int current = currentProgram_.load();
    ProgramState& program = programs_[static_cast<size_t>(current)];
    std::array<ReadPaths, 2> paths {};
    for (const auto* section : elementChildren(root))
    {
        if (isNamed(*section, propertiesTag))
        {
            program.activeChannel.store(channelFrom(section->getAttributeValue(3)));
            int j = 0;
            for (const auto* channelElement : elementChildren(*section))
            {
                if (j >= 2)
                    break;
                paths[static_cast<size_t>(j)].read(*channelElement, readChannelValues(*channelElement, current, j));
                ++j;
            }
        }
        else if (isNamed(*section, staticPropertiesTag))
        {
            readStaticParameters(*section);
        }
    }
    for (int j = 0; j < 2; ++j)
        storeReadPaths(paths[static_cast<size_t>(j)], current, j);
    return selectProgram(current);
}

bool DurovexCorvantisAudioProcessor::isPresetModified(std::unique_ptr<juce::XmlElement> xml)
{
    if (xml == nullptr || !isNamed(*xml, rootTag))
        return false;
    for (const auto* section : elementChildren(*xml))
    {
        if (!isNamed(*section, propertiesTag))
            continue;
        for (const auto* element : elementChildren(*section))
        {
            int index = -1, textIndex = -1;
            findElementTarget(*element, index, textIndex);
            if (index >= 0)
            {
                if (isStaticParameterLocked(getParameterName(index)))
                    continue;
                const ParameterDefinition& p = ParameterTable::get(index);
                const float current = getParameter(index);
                const juce::String text = element->getAllSubText();
                if (p.steps == 0)
                {
                    if ((current > 0.0f) != (text.trim() == "true"))
                        return true;
                }
                else if (p.isChoice)
                {
                    // A choice sounds the same anywhere on its entry: compare entries, so that a
                    // value set off the grid by a host does not show a just-saved preset as changed.
                    const double entry = text.getDoubleValue();
                    if (!(std::fabs(ParameterTable::choiceEntry(index, current) - entry) < 0.00001))
                        return true;
                }
                else
                {
                    const double stored = text.getDoubleValue() / p.steps;
                    if (!(std::fabs(current - stored) < 0.00001))
                        return true;
                }
            }
            else if (textIndex >= 0)
            {
                // The text ends the comparison, whatever follows it.
                return element->getAllSubText() != getTextParameter(textIndex);
            }
        }
    }
    return false;
}

void DurovexCorvantisAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    copyXmlToBinary(*createStateXml(false), destData);
}

void DurovexCorvantisAudioProcessor::getCurrentProgramStateInformation(juce::MemoryBlock& destData)
{
    copyXmlToBinary(*createProgramXml(), destData);
}

void DurovexCorvantisAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    restoreState(data, sizeInBytes);
}

// Each call decodes into its own document: hosts may restore from two threads at once.
bool DurovexCorvantisAudioProcessor::restoreState(const void* data, int sizeInBytes, juce::StringArray* changedValues)
{
    auto xml = SafeXmlReader::parseStateBlob(data, sizeInBytes);
    if (xml == nullptr)
        return false;
    readStateXml(std::move(xml), false, changedValues);
    return true;
}

void DurovexCorvantisAudioProcessor::setCurrentProgramStateInformation(const void* data, int sizeInBytes)
{
    auto xml = SafeXmlReader::parseStateBlob(data, sizeInBytes);
    if (xml != nullptr)
        readProgramXml(std::move(xml));
}
