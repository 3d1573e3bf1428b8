#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// Reads RIFF/WAVE impulse-response files (PCM 16, 24 and 32 bit, 32-bit float) into interleaved
// doubles. Runs on the message thread. The file is outside input: whatever its header claims,
// memory stays bounded by the bytes the file really holds and nothing is read past its end.
class WavFileReader
{
public:
    WavFileReader();

    // Given the file's sample rate, how many frames the caller can use at most.
    using FrameLimit = std::function<int(int sampleRate)>;

    // Reads the whole file; true and loaded on success. Any previous samples are dropped first.
    bool readFile(const char* path);
    // The same, but converts only the first frames the limit allows (at least one), and of each
    // only the first usableChannels channels (at least one), so that neither a long recording
    // nor a file declaring thousands of channels costs more than the part of it that is used.
    bool readFile(const char* path, const FrameLimit& usableFrames, int usableChannels = maxChannels);
    // The same checks without reading samples; never leaves the reader loaded.
    bool readHeader(const char* path);

    bool isLoaded() const { return loaded_; }
    int getSampleRate() const { return loaded_ ? sampleRate_ : 0; }
    // Channels per frame in the samples: the file's, or fewer under a channel limit; 1 when
    // nothing is loaded.
    int getNumChannels() const { return loaded_ ? numChannels_ : 1; }
    int getNumSamples() const { return loaded_ ? numSamples_ : 0; }
    const double* getSamples() const { return loaded_ ? samples_.get() : nullptr; }
    double getSample(int index) const;
    // Drops the samples once their user has copied them; safe to call at any time, and twice.
    void freeSamples();

    // Sample-rate range accepted from a header; anything outside is a damaged file.
    static constexpr int minSampleRate = 1000;
    static constexpr int maxSampleRate = 768000;
    // The most channels a header can declare.
    static constexpr int maxChannels = 65535;

private:
    enum class Mode { headerOnly, samples };
    bool read(const char* path, Mode mode, const FrameLimit* usableFrames, int usableChannels);

    uint8_t header_[44] {};
    bool loaded_ = false;
    int numChannels_ = 0;
    int numSamples_ = 0;
    std::unique_ptr<double[]> samples_;
    int sampleRate_ = 0;
};
