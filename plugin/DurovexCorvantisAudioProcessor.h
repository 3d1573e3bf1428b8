#pragma once

#include "AmpModelParameter.h"
#include "BackgroundWorker.h"
#include "DeferredJob.h"
#include "DeferredLanding.h"
#include "DelayLine.h"
#include "FS.h"
#include "FT.h"
#include "FV.h"
#include "GuardedString.h"
#include "LinearRamp.h"
#include "ModuleRouter.h"
#include "NewAmpCabinet.h"
#include "NewAmpIRLoader.h"
#include "NewAmpLimiter.h"
#include "NoiseGate.h"
#include "OutputFilter.h"
#include "ParameterTable.h"
#include "ProcessingSuspension.h"
#include "ProgramState.h"
#include "RefreshFlag.h"
#include "RelaxedAtomic.h"
#include "TextParameterModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// The one audio processor: the signal chain, the 44 parameters and the text parameter,
// twelve programs of two channels, and the values the editor polls.
class DurovexCorvantisAudioProcessor : public juce::AudioProcessor,
                                       public TextParameterModel
{
public:
    static constexpr int numPrograms = 12;

    DurovexCorvantisAudioProcessor();
    ~DurovexCorvantisAudioProcessor() override;

    // --- host interface
    const juce::String getName() const override { return "Durovex Corvantis"; }
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    using AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }
    // Defined with the editor (gui/), whose library the processor's links.
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override { return currentProgram_.load(); }
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation(const void* data, int sizeInBytes) override;
    // setStateInformation, telling whether the state was read (false: refused, nothing changed).
    // Values that do not read as the writer writes them (not a number, out of range) are
    // changed to be read; changedValues, when given, gets one line for each, naming it.
    bool restoreState(const void* data, int sizeInBytes, juce::StringArray* changedValues = nullptr);

    const juce::String getInputChannelName(int channelIndex) const override { return juce::String(channelIndex + 1); }
    const juce::String getOutputChannelName(int channelIndex) const override { return juce::String(channelIndex + 1); }
    bool isInputChannelStereoPair(int) const override { return true; }
    bool isOutputChannelStereoPair(int) const override { return true; }

    // --- parameters by index: the one path for the host, the editor, programs and presets
    int getNumParameters() override { return ParameterTable::size; }
    const juce::String getParameterName(int index) override;
    // The value of the current program's active channel.
    float getParameter(int index) override;
    // The text of the value last set.
    const juce::String getParameterText(int index) override;
    float getParameterDefaultValue(int index) override;
    // Stores the value and sends it to its module; values that are not finite are ignored,
    // others clamped to 0..1.
    void setParameter(int index, float value) override;
    // Sets the value through the host's parameter object so that the host records it.
    void setParameterNotifyingHost(int index, float value);

    // --- text parameters
    void setTextParameter(int index, juce::String text) override;
    void applyTextParameter(int index) override;
    juce::String getTextParameter(int index) override;
    juce::String getTextParameterName(int index) override;
    juce::String getTextParameterDefault(int index) override;
    int getNumTextParameters() override { return ChannelState::numTexts; }

    // --- programs and channels
    juce::String getCurrentPresetPath();
    void setCurrentPresetPath(const juce::String& path);
    juce::String getPresetPath(int channel);
    juce::String getIrPath();
    void setIrPath(const juce::String& path);
    int getActiveChannel();
    // Only stores the channel.
    void setActiveChannel(int channel);
    // The editor's A/B switch: makes the channel the current program's active one and brings its
    // values to the modules and to the host, as one request (see requestLock_).
    void activateChannel(int channel);
    void copyChannel(int fromChannel, int toChannel);
    bool isStaticParameterLocked(const juce::String& name) const;
    void setStaticParameterLocked(const juce::String& name, bool locked);
    void markParameterChanged(const juce::String& name);
    void loadDefaultPrograms();
    // Pushes every value of the current setting into the modules (after a bulk change), with
    // processing suspended meanwhile.
    void applyProgramToModules();

    // --- preset and state XML
    enum ReadStatus
    {
        readFailed = 0,
        presetLoaded = 1,
        presetOfAnotherProduct = 2,
        presetFromNewerVersion = 4,
        stateRead = 5
    };
    // The preset file shape (the active channel) when presetOnly, else the full state.
    std::unique_ptr<juce::XmlElement> createStateXml(bool presetOnly);
    // The current program's two channels.
    std::unique_ptr<juce::XmlElement> createProgramXml();
    // For the full state, changedValues as for restoreState.
    int readStateXml(std::unique_ptr<juce::XmlElement> xml, bool isPresetFile,
                     juce::StringArray* changedValues = nullptr);
    bool readProgramXml(std::unique_ptr<juce::XmlElement> xml);
    // True when the preset differs from the current program's active channel.
    bool isPresetModified(std::unique_ptr<juce::XmlElement> xml);
    // The impulse-response path that the preset read last named and the path rule refused (the
    // path was cleared); empty when it named none or one that was kept.
    juce::String getRefusedIrPath() const { return refusedIrPath_.get(); }
    // The folder that stored preset paths are relative to, and that they must stay inside.
    juce::File getPresetFolder() const { return juce::File(presetFolder_.get()); }
    void setPresetFolder(const juce::File& folder) { presetFolder_.set(folder.getFullPathName()); }

    // --- what the editor polls and sets
    bool isRefreshFlagRaised(RefreshFlag flag) const;
    void raiseRefreshFlag(RefreshFlag flag);
    void clearRefreshFlag(RefreshFlag flag);
    bool areModulesReady() const { return modulesReady_.load(); }
    // False holds single changes back from the modules (after any that are under way); true
    // applies, with the latest stored values, every change that was held back.
    void setModulesReady(bool ready);
    // The editor's microphone pad: both values reach the cabinet before it rebuilds its
    // responses, once, and the host hears both.
    void setMicPosition(int axisIndex, float axis, int distanceIndex, float distance);
    bool isCabinetPanelVisible() const { return cabinetPanelVisible_.load(); }
    void setCabinetPanelVisible(bool visible) { cabinetPanelVisible_.store(visible); }
    float getInputMeterLevel() const { return inputMeterLevel_.load(); }
    float getClipLedOn() const { return clipLedOn_.load(); }

    // --- amplifier switch: a new type starts its crossfade this many samples (50 ms of audio)
    // after the block that brought it, or after the end of a running crossfade.
    int getAmpSwitchDelay() const { return ampSwitchDelay_; }
    int getCurrentAmpType() const { return currentAmpType_.load(); }
    bool isAmpCrossfadeActive() const { return ampCrossfadeActive_.load(); }
    int getRampLength() const { return rampLength_; }

    // The modules, for the editor's direct actions (microphone pads) and for inspection.
    NoiseGate& getNoiseGate() { return noiseGate_; }
    FxBase& getAmpModel(int ampType) { return router_.ampModel(ampType); }
    NewAmpCabinet& getCabinet() { return cabinet_; }
    NewAmpIRLoader& getIrLoader() { return irLoader_; }
    NewAmpLimiter& getLimiter() { return limiter_; }
    OutputFilter& getOutputFilter() { return outputFilter_; }
    // The thread that does the deferred work, and the render's pace it keeps.
    BackgroundWorker& getWorker() { return worker_; }

private:
    struct StaticParameter
    {
        int index = -1;
        juce::String name;
        // Read by hosts saving state on their own threads.
        RelaxedAtomic<bool> locked { true };
    };

    ChannelState& activeChannelState();
    // Runs change, which returns the parameters (bits) whose values the host is to be told, as
    // one request with processing suspended; then tells the host.
    template <class Change>
    void runRequest(Change&& change);
    // Tells the host the current values of the parameters (bits), once more for every request
    // that ends meanwhile.
    void tellHost(std::uint64_t indices);
    // Request bodies: make the program current, or send the active channel's values to the
    // modules and activate them; both return the parameters to tell.
    std::uint64_t selectProgram(int index);
    std::uint64_t activateCurrentSetting();
    void markParameterChanged(int index);
    // Carries the active channel's value (or path) into currentValues_ (currentTexts_) and
    // the modules; the latest one when other threads store at the same time.
    void sendLatest(int index);
    void sendLatestText();
    // Applies the held changes among mask while the modules are ready.
    void applyHeldUpdates(std::uint64_t mask);
    // Returns whether the modules were ready.
    bool holdUpdates();
    void releaseUpdates();
    // The caller holds activationLock_.
    void prepareModules(bool allAmpModels);
    // Audio thread, at the start of each run: starts the crossfade of an amplifier switch where
    // it is due and notes a new type; returns how many of numSamples play before the next
    // point of the switch (where one is due, or a crossfade ends).
    int advanceAmpSwitch(int numSamples);
    void landAmpSwitch(bool atOnce);
    // Sends the model the amplifier values stored now, or those of ampSwitchValues_.
    void sendAmpValues(FxBase& model, bool asRequested);
    int samplesUntilAmpCrossfadeEnds() const;
    // The deferred job's work: activates the incoming model.
    void prepareIncomingAmp();
    // The play head's transport, for the render's pace.
    RenderPace::Transport transport();
    // A chunk is processed in runs that end wherever deferred work lands.
    void processChunk(juce::AudioBuffer<float>& buffer, int start, int numSamples);
    void processRun(juce::AudioBuffer<float>& buffer, int start, int numSamples);
    void passThrough(juce::AudioBuffer<float>& buffer, int start, int numSamples);
    // The unprocessed signal, in place, as late as the amplifier slot makes the processed one.
    void delayDry(float* left, float* right, int numSamples);
    float value(int index) const { return currentValues_[static_cast<size_t>(index)].load(); }
    int choice(int index) const { return ParameterTable::choiceEntry(index, value(index)); }
    void updateMeterDecayOnly(int numSamples);

    void writeHead(juce::XmlElement& root, juce::XmlElement*& properties);
    void writeChannelValues(juce::XmlElement& parent, int program, int channel);
    void writeStaticParameters(juce::XmlElement& root);
    // The paths of a channel as the elements read last name them. They are checked once, when
    // the whole state is read: a "~user" path costs a look-up in the system's user database,
    // and a state may name a channel any number of times.
    struct ReadPaths
    {
        const juce::XmlElement* channel = nullptr;
        const juce::XmlElement* irText = nullptr;
        void read(const juce::XmlElement& channelElement, const juce::XmlElement* text)
        {
            channel = &channelElement;
            irText = text != nullptr ? text : irText;
        }
    };
    // Stores the values; returns the last element naming the impulse-response path, if any.
    // Names the values changed to be read in changedValues, when given.
    const juce::XmlElement* readChannelValues(const juce::XmlElement& channelElement, int program, int channel,
                                              juce::StringArray* changedValues = nullptr);
    void storeReadPaths(const ReadPaths& paths, int program, int channel);
    // Returns the parameters (bits) it set.
    std::uint64_t applyPresetValues(const juce::XmlElement& properties);
    // Request bodies of the full-state and current-program readers.
    std::uint64_t readPrograms(const juce::XmlElement& root, juce::StringArray* changedValues);
    std::uint64_t readCurrentProgram(const juce::XmlElement& root);
    void readStaticParameters(const juce::XmlElement& section);
    // The parameter (index >= 0) or text parameter (textIndex >= 0) an element names.
    void findElementTarget(const juce::XmlElement& element, int& index, int& textIndex);
    bool readElementValue(const juce::XmlElement& element, int index, float& result);

    std::atomic<int> currentProgram_ { 0 };
    std::array<ProgramState, numPrograms> programs_;
    std::array<RelaxedAtomic<float>, ParameterTable::size> currentValues_ {};
    std::array<StaticParameter, 1> staticParameters_;
    std::array<GuardedString, ChannelState::numTexts> currentTexts_;

    // Does the modules' deferred work and keeps the render's pace. Before the modules, so that
    // it outlives their jobs.
    BackgroundWorker worker_;
    NoiseGate noiseGate_;
    FT ampFT_;
    FS ampFS_;
    FV ampFV_;
    NewAmpCabinet cabinet_;
    NewAmpIRLoader irLoader_;
    NewAmpLimiter limiter_;
    OutputFilter outputFilter_;
    ModuleRouter router_;

    int rampLength_ = 0;
    float rampStep_ = 0.0f;
    RelaxedAtomic<float> inputMeterLevel_ { 0.0f };
    float meterDecay_ = 0.0f;
    RelaxedAtomic<float> clipLedOn_ { 0.0f };
    float clipHold_ = 0.0f;
    float secondsPerSample_ = 0.0f;
    std::atomic<bool> modulesReady_ { false };

    // Requests (a program change, a state or preset load, the A/B switch, a channel copy) take
    // turns on this lock, hosts calling from several threads at once: each runs whole on the
    // values it wrote, and the one that runs last decides what plays. The host is told the new
    // values after it is released, as the host may answer on the same thread. Saving the state
    // or a preset takes it too, so that it writes what was before or after a request. Single
    // changes and the audio thread never take it. Taken before the suspension's and
    // activationLock_.
    std::mutex requestLock_;
    // Requests ended, so that telling the host can see whether a later one has changed what it told.
    std::atomic<unsigned> requestsDone_ { 0 };
    // Every bulk change and activation keeps the audio thread out of the modules through this.
    ProcessingSuspension suspension_ { *this };

    // Activation (prepareToPlay, and a program, preset, state or channel change), the amplifier
    // switch and the microphone pad take turns on this lock; hosts may activate from a thread
    // of their own while the message thread runs the timer and the editor. Single changes and
    // the audio thread never take it.
    std::mutex activationLock_;
    // Single changes stored while the modules were held, to be applied once they are ready: bit
    // i for parameter i, textUpdateBit for the impulse-response path. Whoever applies them
    // applies the values stored last, so an activation's older snapshot never has the last word.
    static constexpr int textUpdateBit = ParameterTable::size;
    static_assert(textUpdateBit < 64, "one bit per parameter and one for the path");
    static constexpr std::uint64_t numericUpdates = (std::uint64_t { 1 } << textUpdateBit) - 1;
    static constexpr std::uint64_t allUpdates = numericUpdates | (std::uint64_t { 1 } << textUpdateBit);
    std::atomic<std::uint64_t> heldUpdates_ { 0 };
    // Threads applying single changes right now; holding the modules waits until none is.
    std::atomic<int> updatesInFlight_ { 0 };

    // Work buffers, allocated by prepareToPlay; chunkSize_ is the longest run the chain
    // processes at once, so that no module meets a block longer than it was prepared for.
    std::unique_ptr<float[]> dryInputLeft_, dryInputRight_, ampFadeLeft_, ampFadeRight_;
    int workBufferSize_ = 0;
    int chunkSize_ = 0;
    // Set by prepareToPlay: the amplifier models' delay, which every path through the
    // amplifier slot has, and the dry signal's lines (for the on crossfade and the pass-through).
    int ampDelay_ = 0;
    DelayLine dryDelay_[2];

    bool onState_ = false;
    LinearRamp onRamp_, inputGain_, outputGain_;

    // The amplifier switch. The audio thread notes a new type, asks the deferred job to activate
    // the incoming model (ampSwitchTarget_), and where the switch is due makes that model current
    // and starts the crossfade (raises ampCrossfadeActive_, release); it ends the crossfade and
    // clears it. currentAmpType_ is the model that changes go to; previousAmpType_ the one
    // playing.
    std::atomic<int> previousAmpType_ { 0 };
    std::atomic<int> currentAmpType_ { 0 };
    std::atomic<bool> ampCrossfadeActive_ { false };
    std::atomic<int> ampSwitchTarget_ { -1 };
    // The amplifier values as they were where the switch was asked for: the job activates the
    // incoming model with these, whatever is stored meanwhile, so that every render of a switch
    // is the same; the values stored since reach the model where it lands.
    std::array<RelaxedAtomic<float>, numAmpModelParameters> ampSwitchValues_ {};
    float ampFadeGain_ = 0.0f;
    float ampFadeStep_ = 0.0f;
    int ampSwitchDelay_ = 2205;
    // Audio thread: the samples handed to the chain since preparation.
    long long audioPosition_ = 0;

    std::atomic<bool> isPrepared_ { false };
    std::atomic<bool> cabinetPanelVisible_ { true };
    std::array<std::atomic<bool>, static_cast<size_t>(RefreshFlag::count)> refreshFlags_ {};
    float preparedRate_ = 44100.0f;
    // Full path; the state readers use it on host threads.
    GuardedString presetFolder_;
    GuardedString refusedIrPath_;

    // Last: it goes first, before anything its work reaches.
    DeferredJob ampSwitchJob_ { [this] { prepareIncomingAmp(); } };
    DeferredLanding ampSwitchLanding_ { ampSwitchJob_ };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DurovexCorvantisAudioProcessor)
};
