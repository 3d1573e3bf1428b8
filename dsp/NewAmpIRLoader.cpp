#include "NewAmpIRLoader.h"

#include "RenderPace.h"
#include "StoredPath.h"

#include "ZeroLatencyConvolver.h"
#include "UserImpulseResponse.h"


#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr int longestResponse = 8192;
}  // namespace

NewAmpIRLoader::NewAmpIRLoader()
    : irLeft_(new float[longestResponse]()),
      irRight_(new float[longestResponse]()),
      convolution_(std::make_unique<ZeroLatencyConvolver>())
{
    NewAmpIRLoader::setSampleRate(sampleRate_);
    setTextParameter(0, getTextParameterDefault(0));
    initialise();
}

NewAmpIRLoader::~NewAmpIRLoader() = default;

void NewAmpIRLoader::setSampleRate(float rate)
{
    const std::lock_guard<std::mutex> lock(loadLock_);
    ModuleModel::setSampleRate(rate);
    lowRateMode_ = ZeroLatencyConvolver::isLowRate(rate);
    convolution_->setLowRateMode(lowRateMode_);
    maxIrLength_ = convolution_->getNumTaps();
    loadDelay_ = std::max(1, static_cast<int>(std::lround(loadDelaySeconds * rate)));
}

void NewAmpIRLoader::initialise()
{
    reset();
    update();
}

void NewAmpIRLoader::reset()
{
    convolution_->reset();
}

void NewAmpIRLoader::update()
{
    // A load still running on the worker must not stage into a cleared convolver or find its
    // arrays zeroed halfway.
    const std::lock_guard<std::mutex> lock(loadLock_);
    numIrChannels_.store(1, std::memory_order_relaxed);
    loadedChannels_.store(1, std::memory_order_relaxed);
    std::memset(irLeft_.get(), 0, sizeof(float) * longestResponse);
    std::memset(irRight_.get(), 0, sizeof(float) * longestResponse);
    convolution_->clear();
}

void NewAmpIRLoader::updateAll()
{
    applyPathSwitch();
}

void NewAmpIRLoader::setParameter(int index, float value)
{
    if (index == 0)
        autoResampleOn_.store(value > 0.0f, std::memory_order_relaxed);
}

void NewAmpIRLoader::updateParameter(int index)
{
    // Resampling or not changes the response, so the file is read again.
    if (index == 0)
        applyPathSwitch();
}

float NewAmpIRLoader::getParameterDefault(int) { return 0.0f; }

const char* NewAmpIRLoader::getParameterName(int index) { return index == 0 ? "autoResampleOn" : ""; }

void NewAmpIRLoader::setTextParameter(int index, juce::String text)
{
    if (index != 0)
        return;
    // Paths come from presets and host state too. One that does not fit is refused whole:
    // cut at a byte limit it could name another file, or split a UTF-8 sequence.
    const std::string bytes = text.toStdString();
    const std::lock_guard<std::mutex> lock(pathLock_);
    if (!StoredPath::isKeepable(text) || bytes.size() >= static_cast<size_t>(maxPathBytes))
        irPath_[0] = '\0';
    else
        std::memcpy(irPath_, bytes.c_str(), bytes.size() + 1);
    setOnSwitch(irPath_[0] != '\0');
}

void NewAmpIRLoader::applyTextParameter(int index)
{
    if (index == 0)
        applyPathSwitch();
}

juce::String NewAmpIRLoader::getTextParameter(int index)
{
    if (index != 0)
        return {};
    const std::lock_guard<std::mutex> lock(pathLock_);
    return juce::String::fromUTF8(irPath_);
}

juce::String NewAmpIRLoader::getTextParameterName(int index)
{
    return index == 0 ? juce::String("irPathText") : juce::String();
}

juce::String NewAmpIRLoader::getTextParameterDefault(int) { return {}; }

void NewAmpIRLoader::prepareSwitch()
{
    const std::lock_guard<std::mutex> lock(pathLock_);
    setOnSwitch(irPath_[0] != '\0');
}

void NewAmpIRLoader::applyPathSwitch()
{
    if (!isActivating())
    {
        // Coalesced: the audio thread notes the newest path and setting where it next runs.
        generation_.fetch_add(1, std::memory_order_acq_rel);
        return;
    }
    // No block runs while the module is activated: the response is heard from the first, and a
    // switch the path turned on fades in with it.
    notedGeneration_.store(generation_.load(std::memory_order_acquire), std::memory_order_relaxed);
    landing_.reset();
    requestedOn_ = isOn();
    requestedResample_.store(autoResampleOn_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    if (requestedOn_)
        loadImpulseResponse();
    land();
}

int NewAmpIRLoader::landDeferredWork(long long position, int numSamples)
{
    if (landing_.isReady(position))
        land();
    // One load under way at a time; a change made meanwhile is noted where it lands.
    const unsigned generation = generation_.load(std::memory_order_acquire);
    if (!landing_.isWaiting() && generation != notedGeneration_.load(std::memory_order_relaxed))
    {
        notedGeneration_.store(generation, std::memory_order_relaxed);
        requestedOn_ = isOn();
        // Switched off, the old response fades out as it is: nothing to read.
        if (!requestedOn_)
        {
            land();
        }
        else
        {
            requestedResample_.store(autoResampleOn_.load(std::memory_order_relaxed), std::memory_order_relaxed);
            const RenderPace* pace = loadJob_.pace();
            const bool atOnce = pace != nullptr && pace->isStartBlock();
            landing_.request(position, atOnce ? position : position + loadDelay_, atOnce);
            if (landing_.isReady(position))
                land();
        }
    }
    return landing_.samplesBefore(position, numSamples);
}

void NewAmpIRLoader::land()
{
    if (requestedOn_)
    {
        convolution_->commitStaged();
        numIrChannels_.store(loadedChannels_.load(std::memory_order_acquire), std::memory_order_relaxed);
    }
    applySwitch(requestedOn_);
    landing_.landed();
}

void NewAmpIRLoader::loadImpulseResponse()
{
    const std::lock_guard<std::mutex> lock(loadLock_);
    char path[maxPathBytes];
    {
        const std::lock_guard<std::mutex> pathLock(pathLock_);
        std::memcpy(path, irPath_, sizeof(path));
    }
    // A refused file or an empty path stages silence; the channel count stays as it was.
    const auto result = UserImpulseResponse::build(wavReader_, path, requestedResample_.load(std::memory_order_relaxed),
                                                   sampleRate_, maxIrLength_, irLeft_.get(), irRight_.get());
    if (result.loaded)
        loadedChannels_.store(result.numChannels, std::memory_order_release);
    convolution_->stage(irLeft_.get(), irRight_.get());
}

void NewAmpIRLoader::processBlockStereo(float* left, float* right, int numSamples)
{
    convolution_->processStereo(left, right, numSamples);
}

void NewAmpIRLoader::processBlockMono(float* samples, int numSamples) { convolution_->processMono(samples, numSamples); }

bool NewAmpIRLoader::acceptsFile(const juce::String& path) const
{
    // The rate and length are written by activations on a host thread under the load lock.
    float rate = 0.0f;
    int length = 0;
    {
        const std::lock_guard<std::mutex> lock(loadLock_);
        rate = sampleRate_;
        length = maxIrLength_;
    }
    return UserImpulseResponse::isUsable(path.toRawUTF8(), autoResampleOn_.load(std::memory_order_relaxed), rate,
                                         length);
}
