// Renders the synthesised guitar signal through the processor offline and prints, per named
// configuration and block size, the real-time factor (audio seconds per CPU second), the
// slowest block (and the 99.9th percentile) as a share of its period and the peak memory of
// the process.
//
// Then, per amplifier model and oversampling factor, the model alone: its real-time factor and
// the milliseconds that activation (prepare), a channel switch and the timer's re-initialisation
// after an oversampling change take on the message thread.
//
// With --write DIR it instead renders fixed inputs (left and right differ) through every
// configuration and through every model, channel, factor and setting, stereo and mono, and
// writes the raw float output to DIR: two builds that write identical files compute the same.
//
//   durovex_render [--seconds S] [--only TEXT] [--list] [--no-models] [--write DIR]

#include "AmpModelParameter.h"
#include "DurovexCorvantisAudioProcessor.h"
#include "FS.h"
#include "FT.h"
#include "FV.h"
#include "GuitarSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The one rate used for synthesis, every prepare, the impulse-response file and every real-time
// factor. A 512-sample block therefore has a period of 512 / 48000 ≈ 10.67 ms.
constexpr double sampleRate = 48000.0;

struct Configuration
{
    const char* name;
    std::vector<std::pair<int, float>> values; // processor index, normalised value
    // When true, configure loads the temporary WAV through setIrPath before preparing. Otherwise
    // the processor keeps whatever impulse-response setting it starts with.
    bool impulseResponse;
};

// Processor indices, as the parameter table names them.
enum
{
    gateOn = 3,
    oversampling = 7,
    ampType = 9,
    ampChannel = 10,
    stereoCabIrOn = 18,
    cabOnA = 19,
    cabOnB = 28,
    outputFilterOn = 39,
    limiterOn = 43
};

// Normalised ampType values that the configuration names pair with FT, FS and FV.
const float ft = 0.0f, fs = 0.5f, fv = 1.0f;
// Normalised oversampling values for factors 1, 2, 4 and 8, which is exponent / 3. measureModel
// uses the same mapping; for example, x4 = 2/3 is exponent 2, and 1 << 2 = 4.
const float x1 = 0.0f, x2 = 1.0f / 3.0f, x4 = 2.0f / 3.0f, x8 = 1.0f;

// An empty values list runs the processor's defaults. The names also drive --only filtering,
// --list and the file names in --write mode, so renaming an entry renames its output files.
std::vector<Configuration> configurations()
{
    return {
        { "default chain 1x", {}, false },
        { "default chain 8x", { { oversampling, x8 } }, false },
        { "FT 1x, cabinets", { { ampType, ft }, { oversampling, x1 } }, false },
        { "FS 2x vibrato, cabinets", { { ampType, fs }, { oversampling, x2 }, { ampChannel, 1.0f } }, false },
        { "FV 4x, cabinets", { { ampType, fv }, { oversampling, x4 } }, false },
        { "FT 8x, cabinets", { { ampType, ft }, { oversampling, x8 } }, false },
        { "FT 1x, no cabinets", { { ampType, ft }, { cabOnA, 0.0f }, { cabOnB, 0.0f } }, false },
        { "FT 2x, stereo cabinets", { { ampType, ft }, { oversampling, x2 }, { stereoCabIrOn, 1.0f } }, false },
        { "FT 2x, cabinets, impulse response", { { ampType, ft }, { oversampling, x2 } }, true },
        { "FV 2x, everything on",
          { { ampType, fv }, { oversampling, x2 }, { gateOn, 1.0f }, { stereoCabIrOn, 1.0f }, { outputFilterOn, 1.0f },
            { limiterOn, 1.0f } },
          true },
    };
}

// Counts only the calling thread's CPU time, so work the processor hands to other threads is left
// out of every real-time factor.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

// The process's peak resident size so far, which never falls. Each printed row therefore shows the
// highest value reached by that row and every row before it.
double peakMemoryMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

// A stereo impulse response of a small room, written once to a temporary WAV file.
juce::File writeImpulseResponse()
{
    juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("durovex_render_ir.wav");
    // 6000 samples at 48 kHz is 125 ms of response.
    const int length = 6000;
    juce::AudioBuffer<float> ir(2, length);
    std::uint32_t state = 12345u;
    for (int i = 0; i < length; ++i)
    {
        // The envelope falls by a factor of e every 900 samples (18.75 ms). At the last sample it
        // is exp(-6000/900) ≈ 0.0013, about -58 dB.
        const float envelope = std::exp(-static_cast<float>(i) / 900.0f);
        for (int c = 0; c < 2; ++c)
        {
            // One generator step per sample per channel, so left and right get different noise.
            // The fixed seed makes every call write the same file.
            state = state * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^23 give 0 to just under 2; subtracting 1 gives -1 to
            // just under 1.
            const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
            // Sample 0 is a unit direct impulse on both channels. Every later sample is noise at
            // 0.3 under the envelope.
            ir.setSample(c, i, (i == 0 ? 1.0f : 0.3f * noise) * envelope);
        }
    }
    // Removes any earlier file first, so the new stream starts from an empty file.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), sampleRate, 2, 24, {}, 0));
    // If no writer could be made, nothing is written, but the path is still returned.
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer(ir, 0, length);
    return file;
}

// The two shares are fractions of the block period; main prints them as percentages.
struct Result
{
    double realTimeFactor;
    double slowestBlockShare;
    double percentileBlockShare;
};

// A processor set to the configuration and prepared for the block size.
void configure(DurovexCorvantisAudioProcessor& processor, const Configuration& config, int blockSize,
               const juce::File& irFile)
{
    // Parameters are written in list order, and all of them before prepareToPlay.
    for (const auto& [index, value] : config.values)
        processor.setParameter(index, value);
    if (config.impulseResponse)
        processor.setIrPath(irFile.getFullPathName());
    processor.prepareToPlay(sampleRate, blockSize);
}

// A new processor for each configuration and block size, so no state carries over from one row to
// the next.
Result render(const Configuration& config, int blockSize, const std::vector<float>& signal, const juce::File& irFile)
{
    DurovexCorvantisAudioProcessor processor;
    configure(processor, config, blockSize, irFile);

    // Both channels receive the same mono signal.
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    const double period = blockSize / sampleRate;
    std::vector<double> blockTimes;
    // Reserving up front keeps vector reallocation out of the measured thread CPU time, because
    // push_back runs inside that window.
    blockTimes.reserve(signal.size() / static_cast<std::size_t>(blockSize) + 1);
    const double cpuStart = threadCpuSeconds();
    // Only whole blocks are processed, and a trailing partial block is dropped. For example, 30 s
    // is 1,440,000 samples, which is 2812 blocks of 512, leaving 256 samples unprocessed.
    for (std::size_t start = 0; start + static_cast<std::size_t>(blockSize) <= signal.size();
         start += static_cast<std::size_t>(blockSize))
    {
        buffer.copyFrom(0, 0, signal.data() + start, blockSize);
        buffer.copyFrom(1, 0, signal.data() + start, blockSize);
        // Each block is timed by wall clock with steady_clock, while the overall factor uses
        // thread CPU time.
        const auto t0 = std::chrono::steady_clock::now();
        processor.processBlock(buffer, midi);
        const auto t1 = std::chrono::steady_clock::now();
        blockTimes.push_back(std::chrono::duration<double>(t1 - t0).count());
    }
    const double cpu = threadCpuSeconds() - cpuStart;
    const double audioSeconds = static_cast<double>(signal.size()) / sampleRate;
    // Wall-clock times: on a busy machine the slowest block includes the scheduler's doing,
    // so the 99.9th percentile is shown beside it.
    std::sort(blockTimes.begin(), blockTimes.end());
    const double slowest = blockTimes.empty() ? 0.0 : blockTimes.back();
    // With 2812 sorted times, (2811 × 999) / 1000 = 2808 in integer division. Three blocks lie
    // above that index.
    const double p999 = blockTimes.empty() ? 0.0 : blockTimes[(blockTimes.size() - 1) * 999 / 1000];
    // For example, 30 audio seconds in 0.5 CPU seconds gives 60x. A slowest block of 2 ms against
    // a 10.67 ms period gives 0.1875, printed as 18.75%.
    return { cpu > 0.0 ? audioSeconds / cpu : 0.0, slowest / period, p999 / period };
}

// The wall-clock milliseconds of one call of f.
double millisecondsOf(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct ModelResult
{
    double realTimeFactor;
    double prepareMs;
    double switchChannelMs;
    double reinitialiseMs;
};

// The model is set up in this order: block size, sample rate, initialise, then parameters. Only
// prepare is timed. The shown code calls these members on Model: setMaxBlockSize, setSampleRate,
// initialise, setParameter, prepare, processStereo, processMono, updateParameter,
// deferredStageWork and getFadeState.
template <class Model>
ModelResult measureModel(int exponent, const std::vector<float>& signal)
{
    constexpr int blockSize = 512;
    Model model;
    model.setMaxBlockSize(blockSize);
    model.setSampleRate(static_cast<float>(sampleRate));
    model.initialise();
    // Exponents 0 to 3 become 0, 1/3, 2/3 and 1, which are factors 1 << exponent.
    model.setParameter(ampOversampling, static_cast<float>(exponent) / 3.0f);
    ModelResult r {};
    r.prepareMs = millisecondsOf([&] { model.prepare(); });

    std::vector<float> left(blockSize), right(blockSize);
    const double cpuStart = threadCpuSeconds();
    std::size_t rendered = 0;
    for (std::size_t start = 0; start + blockSize <= signal.size(); start += blockSize)
    {
        std::copy(signal.begin() + static_cast<long>(start), signal.begin() + static_cast<long>(start + blockSize), left.begin());
        std::copy(left.begin(), left.end(), right.begin());
        model.processStereo(left.data(), right.data(), blockSize);
        // Counts only the samples actually processed, so this factor covers whole blocks only.
        rendered += blockSize;
    }
    const double cpu = threadCpuSeconds() - cpuStart;
    r.realTimeFactor = cpu > 0.0 ? static_cast<double>(rendered) / sampleRate / cpu : 0.0;

    // Channel switch: the audio notes it, then the deferred work re-initialises and warms up the
    // incoming channel, as the worker runs it.
    model.setParameter(::ampChannel, 1.0f);
    // Setting a parameter alone does not apply it. updateParameter passes it on, and the one
    // processed block lets the audio side note the switch. That block itself is not timed.
    model.updateParameter(::ampChannel);
    model.processStereo(left.data(), right.data(), blockSize);
    // Times only the deferred work, run here on this thread in place of the worker.
    r.switchChannelMs = millisecondsOf([&] { model.deferredStageWork().runIfWanted(); });

    // Oversampling change to this factor from another: fade to silence (the model parks in the
    // run after the fade), then the deferred re-initialisation of the parked model, as the worker
    // runs it.
    Model other;
    other.setMaxBlockSize(blockSize);
    other.setSampleRate(static_cast<float>(sampleRate));
    other.initialise();
    // Starts from a different factor, (exponent + 1) % 4, so the change to this factor is a real
    // one. For example, exponent 3 (8x) starts from 1x.
    other.setParameter(ampOversampling, static_cast<float>((exponent + 1) % 4) / 3.0f);
    other.prepare();
    other.setParameter(ampOversampling, static_cast<float>(exponent) / 3.0f);
    other.updateParameter(ampOversampling);
    std::fill(left.begin(), left.end(), 0.0f);
    // Processes silent blocks until the fade reports muted, for at most 400 blocks: 400 × 512 /
    // 48000 ≈ 4.27 s. The timing below runs whether or not muting was reached.
    for (int k = 0; k < 400 && other.getFadeState() != AmpFadeState::muted; ++k)
        other.processStereo(left.data(), right.data(), blockSize);
    r.reinitialiseMs = millisecondsOf([&] { other.deferredStageWork().runIfWanted(); });
    return r;
}

// The right input differs from the left, so that a swapped or mixed channel shows.
std::vector<float> rightInputFor(const std::vector<float>& left)
{
    // The right channel is the left delayed by 101 samples, inverted and scaled by 0.7. The first
    // 101 samples stay zero; for example, right[101] = -0.7 × left[0].
    std::vector<float> right(left.size(), 0.0f);
    for (std::size_t i = 101; i < left.size(); ++i)
        right[i] = -0.7f * left[i - 101];
    return right;
}

void writeFloats(const std::string& path, const std::vector<float>& samples)
{
    // Writes raw floats in the machine's native byte order and truncates any existing file.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
}

std::string fileNameOf(std::string name)
{
    // For example, "FT 2x, stereo cabinets" becomes "FT_2x__stereo_cabinets". Configuration names
    // must stay distinct after this mapping, or their files overwrite each other.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

void writeConfigurationOutputs(const std::string& dir, const std::vector<float>& left, const std::vector<float>& right,
                               const juce::File& irFile)
{
    // Each configuration is rendered at both block sizes into its own file, named
    // <configuration>_<block>.raw, with a fresh processor for each.
    for (const auto& config : configurations())
    {
        for (int blockSize : { 128, 512 })
        {
            DurovexCorvantisAudioProcessor processor;
            configure(processor, config, blockSize, irFile);
            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            std::vector<float> out;
            for (std::size_t start = 0; start + static_cast<std::size_t>(blockSize) <= left.size();
                 start += static_cast<std::size_t>(blockSize))
            {
                buffer.copyFrom(0, 0, left.data() + start, blockSize);
                buffer.copyFrom(1, 0, right.data() + start, blockSize);
                processor.processBlock(buffer, midi);
                // Per block, the output holds blockSize left samples, then blockSize right
                // samples. It is interleaved by block, not by sample.
                for (int c = 0; c < 2; ++c)
                    out.insert(out.end(), buffer.getReadPointer(c), buffer.getReadPointer(c) + blockSize);
            }
            writeFloats(dir + "/" + fileNameOf(config.name) + "_" + std::to_string(blockSize) + ".raw", out);
        }
    }
}

template <class Model>
void writeModelOutputs(const std::string& dir, const char* name, const std::vector<float>& left,
                       const std::vector<float>& right)
{
    constexpr int blockSize = 512;
    // 2 channels × 4 factors × 2 drive settings × 3 mono modes gives 48 files per model, each from
    // a fresh model.
    for (int channel = 0; channel < 2; ++channel)
        for (int exponent = 0; exponent < 4; ++exponent)
            for (int driven = 0; driven < 2; ++driven)
                for (int mono = 0; mono < 3; ++mono) // stereo, mono, then both in turns
                {
                    Model model;
                    model.setMaxBlockSize(blockSize);
                    model.setSampleRate(static_cast<float>(sampleRate));
                    model.initialise();
                    // The channel index is written directly as the value 0 or 1.
                    model.setParameter(::ampChannel, static_cast<float>(channel));
                    model.setParameter(ampOversampling, static_cast<float>(exponent) / 3.0f);
                    if (driven != 0)
                    {
                        model.setParameter(ampVolume, 1.0f);
                        model.setParameter(ampBrightOn, 1.0f);
                        model.setParameter(ampLow, 0.8f);
                        model.setParameter(ampBias, 0.7f);
                        model.setParameter(ampSag, 0.9f);
                    }
                    model.prepare();
                    std::vector<float> l(blockSize), r(blockSize), out;
                    // Driven runs also raise the input by a factor of 4 (about +12 dB), on top of
                    // the driven settings.
                    const float gain = driven != 0 ? 4.0f : 1.0f;
                    for (std::size_t start = 0; start + blockSize <= left.size(); start += blockSize)
                    {
                        for (int i = 0; i < blockSize; ++i)
                        {
                            l[static_cast<std::size_t>(i)] = gain * left[start + static_cast<std::size_t>(i)];
                            r[static_cast<std::size_t>(i)] = gain * right[start + static_cast<std::size_t>(i)];
                        }
                        // In mixed mode, blocks whose index mod 3 is 1 (1, 4, 7, …) go through
                        // processMono, and the rest go through processStereo. The model thus moves
                        // between the two paths mid-stream.
                        const bool monoBlock = mono == 1 || (mono == 2 && (start / blockSize) % 3 == 1);
                        if (monoBlock)
                            model.processMono(l.data(), blockSize);
                        else
                            model.processStereo(l.data(), r.data(), blockSize);
                        // Mono blocks contribute only their left samples, so file length depends
                        // on the mode.
                        out.insert(out.end(), l.begin(), l.end());
                        if (!monoBlock)
                            out.insert(out.end(), r.begin(), r.end());
                    }
                    // For example: FS_ch1_x4_driven_mixed.raw.
                    writeFloats(dir + "/" + name + "_ch" + std::to_string(channel) + "_x" + std::to_string(1 << exponent)
                                    + (driven != 0 ? "_driven" : "") + (mono == 1 ? "_mono" : (mono == 2 ? "_mixed" : "_stereo")) + ".raw",
                                out);
                }
}

// A fixed 3 s with the default seed, independent of --seconds. Files from two builds can therefore
// be compared directly.
void writeOutputs(const std::string& dir, const juce::File& irFile)
{
    const std::vector<float> left = GuitarSignal::synthesise(sampleRate, 3.0);
    const std::vector<float> right = rightInputFor(left);
    writeConfigurationOutputs(dir, left, right, irFile);
    writeModelOutputs<FT>(dir, "FT", left, right);
    writeModelOutputs<FS>(dir, "FS", left, right);
    writeModelOutputs<FV>(dir, "FV", left, right);
}

// Here --only is matched against the model name alone, not against configuration names.
void measureModels(const std::vector<float>& signal, const std::string& only)
{
    std::printf("\n%-12s %6s %10s %12s %16s %16s\n", "model", "factor", "RT factor", "prepare ms", "switchChannel ms",
                "reinitialise ms");
    const char* names[3] = { "FT", "FS", "FV" };
    for (int m = 0; m < 3; ++m)
    {
        if (!only.empty() && std::string(names[m]).find(only) == std::string::npos)
            continue;
        for (int exponent = 0; exponent < 4; ++exponent)
        {
            // Each call builds fresh models, so no row inherits state from another.
            const ModelResult r = m == 0   ? measureModel<FT>(exponent, signal)
                                  : m == 1 ? measureModel<FS>(exponent, signal)
                                           : measureModel<FV>(exponent, signal);
            std::printf("%-12s %5dx %9.1fx %12.2f %16.2f %16.2f\n", names[m], 1 << exponent, r.realTimeFactor,
                        r.prepareMs, r.switchChannelMs, r.reinitialiseMs);
            std::fflush(stdout);
        }
    }
}
}

int main(int argc, char** argv)
{
    // --seconds is clamped to at least 1, so an unparsable value (which atof reads as 0) gives 1
    // s.
    double seconds = 30.0;
    std::string only;
    bool listOnly = false;
    bool models = true;
    std::string writeDir;
    for (int i = 1; i < argc; ++i)
    {
        // An unknown argument, or an option missing its value, prints the usage and exits with
        // status 2.
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::max(1.0, std::atof(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strcmp(argv[i], "--list") == 0)
            listOnly = true;
        else if (std::strcmp(argv[i], "--no-models") == 0)
            models = false;
        else if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc)
            writeDir = argv[++i];
        else
        {
            std::fprintf(stderr, "usage: %s [--seconds S] [--only TEXT] [--list] [--no-models] [--write DIR]\n", argv[0]);
            return 2;
        }
    }

    // --list prints the names before anything is rendered and exits with 0.
    const auto configs = configurations();
    if (listOnly)
    {
        for (const auto& c : configs)
            std::printf("%s\n", c.name);
        return 0;
    }

    // --write takes precedence over measuring, and --seconds, --only and --no-models are ignored
    // in that mode. The temporary WAV is removed afterwards.
    if (!writeDir.empty())
    {
        const juce::File irFile = writeImpulseResponse();
        writeOutputs(writeDir, irFile);
        irFile.deleteFile();
        return 0;
    }

    // One signal is shared by every configuration row and every model measurement.
    const std::vector<float> signal = GuitarSignal::synthesise(sampleRate, seconds);
    const juce::File irFile = writeImpulseResponse();
    std::printf("%.0f s of plucked strings at %.0f Hz\n", seconds, sampleRate);
    std::printf("%-36s %6s %10s %14s %14s %10s\n", "configuration", "block", "RT factor", "slowest block",
                "p99.9 block", "peak MiB");
    for (const auto& c : configs)
    {
        if (!only.empty() && std::string(c.name).find(only) == std::string::npos)
            continue;
        for (int blockSize : { 128, 512 })
        {
            const Result r = render(c, blockSize, signal, irFile);
            std::printf("%-36s %6d %9.1fx %13.2f%% %13.2f%% %10.1f\n", c.name, blockSize, r.realTimeFactor,
                        100.0 * r.slowestBlockShare, 100.0 * r.percentileBlockShare, peakMemoryMiB());
            std::fflush(stdout);
        }
    }
    // The file is removed before the model measurements, which never load it.
    irFile.deleteFile();
    if (models)
        measureModels(signal, only);
    return 0;
}
