#include "WavFileReader.h"

#include "RegularFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>


namespace
{
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t readU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
           | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int32_t readI32(const uint8_t* p)
{
    const uint32_t u = readU32(p);
    int32_t v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

struct TagPositions
{
    int64_t fmt = -1;
    int64_t data = -1;
};

// Looks for the "fmt " and "data" tags at every byte offset, blind to the chunk structure, so
// a tag inside another chunk's contents counts too. Each tag keeps its first position.
TagPositions scanForTags(RegularFile& file)
{
    TagPositions found;
    constexpr int64_t window = 65536;
    uint8_t buffer[window];
    int64_t base = 0;
    while (base + 4 <= file.size())
    {
        const int64_t length = std::min(window, file.size() - base);
        if (!file.readAt(base, buffer, static_cast<size_t>(length)))
            break;
        for (int64_t i = 0; i + 4 <= length; ++i)
        {
            const uint8_t* p = buffer + i;
            if (found.fmt < 0 && std::memcmp(p, "fmt ", 4) == 0)
                found.fmt = base + i;
            else if (found.data < 0 && std::memcmp(p, "data", 4) == 0)
                found.data = base + i;
            if (found.fmt >= 0 && found.data >= 0)
                return found;
        }
        if (base + length >= file.size())
            break;
        base += length - 3;  // the next window re-reads the last three bytes
    }
    return found;
}

// One sample of the given width in file order, scaled to about -1..1.
double convertSample(const uint8_t* p, int bits, bool isFloat)
{
    if (bits == 16)
    {
        const int v = static_cast<int16_t>(readU16(p));
        return v <= 0 ? v / 32768.0 : v / 32767.0;
    }
    if (bits == 24)
    {
        // Read unsigned and folded back above full scale, so negative samples come out
        // 2 / 8388607 higher than a signed reading would give.
        const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
                           | (static_cast<uint32_t>(p[2]) << 16);
        double x = u == 0 ? 0.0 : u / 8388607.0;
        if (x > 1.0)
            x -= 2.0;
        return x;
    }
    if (isFloat)
    {
        // Kept as it is, NaN and infinities too: a damaged value must reach the check that
        // refuses the file, not pass it as a quiet 0.
        const uint32_t u = readU32(p);
        float f;
        std::memcpy(&f, &u, sizeof f);
        return static_cast<double>(f);
    }
    const int32_t v = readI32(p);
    return v <= 0 ? v / 2147483648.0 : v / 2147483647.0;
}

// How the samples lie in the data chunk, and which of them are wanted.
struct SampleLayout
{
    int64_t dataStart;
    int channels;      // samples per frame in the file
    int channelsRead;  // the first channelsRead of each frame are converted
    int bits;
    bool isFloat;
};

// Read pieces are a whole number of samples of every width.
constexpr int64_t readPiece = 12 * 4096;

// Converts count consecutive samples from offset into out, a piece at a time through buffer
// (readPiece bytes).
bool convertSamples(RegularFile& file, const SampleLayout& layout, int64_t offset, int64_t count, uint8_t* buffer,
                    double*& out)
{
    const int bytesPerSample = layout.bits / 8;
    const int64_t total = count * bytesPerSample;
    for (int64_t done = 0; done < total;)
    {
        const int64_t length = std::min(readPiece, total - done);
        if (!file.readAt(offset + done, buffer, static_cast<size_t>(length)))
            return false;
        for (int64_t i = 0; i < length; i += bytesPerSample)
            *out++ = convertSample(buffer + i, layout.bits, layout.isFloat);
        done += length;
    }
    return true;
}

// Where the channels left out take up to this many bytes per frame, frames are read together,
// left-out channels and all, as reading past a few kilobytes costs about what a read of its
// own costs; beyond it, each frame's channels read are read alone. Either way a frame costs
// about one small read, however many channels the file declares.
constexpr int64_t largestSkippedBytes = 4096;

// Converts the wanted channels of the first frames into out.
bool convertFrames(RegularFile& file, const SampleLayout& layout, int64_t frames, double* out)
{
    // One buffer for every read: the loader may run on a host thread with a small stack.
    uint8_t buffer[readPiece];
    const int bytesPerSample = layout.bits / 8;
    const int64_t frameBytes = int64_t { layout.channels } * bytesPerSample;
    const int64_t usedBytes = int64_t { layout.channelsRead } * bytesPerSample;
    if (usedBytes == frameBytes)
        return convertSamples(file, layout, layout.dataStart, frames * layout.channels, buffer, out);
    if (frameBytes - usedBytes > largestSkippedBytes || frameBytes > readPiece)
    {
        for (int64_t frame = 0; frame < frames; ++frame)
            if (!convertSamples(file, layout, layout.dataStart + frame * frameBytes, layout.channelsRead, buffer, out))
                return false;
        return true;
    }
    const int64_t framesPerRead = readPiece / frameBytes;
    for (int64_t frame = 0; frame < frames; frame += framesPerRead)
    {
        // The left-out channels after the last frame's are not needed.
        const int64_t count = std::min(framesPerRead, frames - frame);
        const int64_t length = (count - 1) * frameBytes + usedBytes;
        if (!file.readAt(layout.dataStart + frame * frameBytes, buffer, static_cast<size_t>(length)))
            return false;
        for (int64_t k = 0; k < count; ++k)
            for (int64_t i = k * frameBytes, end = i + usedBytes; i < end; i += bytesPerSample)
                *out++ = convertSample(buffer + i, layout.bits, layout.isFloat);
    }
    return true;
}
}  // namespace

WavFileReader::WavFileReader() = default;

double WavFileReader::getSample(int index) const
{
    if (!loaded_ || index < 0 || index >= numSamples_)
        return 0.0;
    return samples_[static_cast<size_t>(index)];
}

void WavFileReader::freeSamples()
{
    samples_.reset();
    numSamples_ = 0;
    loaded_ = false;
}

bool WavFileReader::readFile(const char* path)
{
    return read(path, Mode::samples, nullptr, maxChannels);
}

bool WavFileReader::readFile(const char* path, const FrameLimit& usableFrames, int usableChannels)
{
    return read(path, Mode::samples, &usableFrames, usableChannels);
}

bool WavFileReader::readHeader(const char* path)
{
    return read(path, Mode::headerOnly, nullptr, maxChannels);
}

bool WavFileReader::read(const char* path, Mode mode, const FrameLimit* usableFrames, int usableChannels)
{
    freeSamples();

    RegularFile file(path);
    if (!file.isOpen() || file.size() == 0)
        return false;

    uint8_t riff[12];
    if (!file.readAt(0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0
        || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;

    const TagPositions tags = scanForTags(file);
    if (tags.fmt < 0 || tags.data < 0)
        return false;

    // Exactly 24 bytes from the "fmt " tag, whatever the chunk declares, and 8 from "data".
    std::memcpy(header_, riff, sizeof riff);
    if (!file.readAt(tags.fmt, header_ + 12, 24) || !file.readAt(tags.data, header_ + 36, 8))
        return false;

    const int formatTag = readU16(header_ + 20);
    const int channels = readU16(header_ + 22);
    const uint32_t sampleRate = readU32(header_ + 24);
    const int blockAlign = static_cast<int16_t>(readU16(header_ + 32));
    const int bits = readU16(header_ + 34);
    const int32_t dataSize = readI32(header_ + 40);

    if (formatTag != 1 && formatTag != 3)
        return false;
    if (channels <= 0 || blockAlign <= 0 || dataSize < 0)
        return false;
    if (sampleRate < static_cast<uint32_t>(minSampleRate) || sampleRate > static_cast<uint32_t>(maxSampleRate))
        return false;
    if (bits != 16 && bits != 24 && bits != 32)
        return false;

    // The count the header gives, capped by the bytes the file really holds after the tag, so
    // that a data size or block align that lies cannot ask for more than is there.
    const int bytesPerSample = bits / 8;
    const int64_t dataStart = tags.data + 8;
    const int64_t dataBytes = std::min<int64_t>(dataSize, file.size() - dataStart);
    int64_t count = dataBytes / blockAlign * channels;
    count = std::min(count, dataBytes / bytesPerSample / channels * channels);
    numSamples_ = static_cast<int>(count);
    if (numSamples_ <= 0)
    {
        numSamples_ = 0;
        return false;
    }
    if (mode == Mode::headerOnly)
        return true;

    sampleRate_ = static_cast<int>(sampleRate);
    int64_t frames = count / channels;
    if (usableFrames != nullptr && *usableFrames)
        frames = std::min<int64_t>(frames, std::max(1, (*usableFrames)(sampleRate_)));
    const int channelsRead = std::min(channels, std::max(1, usableChannels));
    numSamples_ = static_cast<int>(frames * channelsRead);
    std::unique_ptr<double[]> samples(new (std::nothrow) double[static_cast<size_t>(numSamples_)]());
    if (samples == nullptr)
    {
        numSamples_ = 0;
        return false;
    }

    const SampleLayout layout { dataStart, channels, channelsRead, bits, formatTag == 3 && bits == 32 };
    if (!convertFrames(file, layout, frames, samples.get()))
    {
        numSamples_ = 0;
        return false;
    }

    samples_ = std::move(samples);
    numChannels_ = channelsRead;
    loaded_ = true;
    return true;
}
