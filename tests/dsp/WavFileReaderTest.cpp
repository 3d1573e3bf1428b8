/*
 * Writes WAV images built with the wavfixture helpers into a temporary folder and reads them back
 * with one WavFileReader per test. The tests check per-depth scaling, where the reader looks for
 * the fmt and data chunks, refusal of damaged or unsupported headers by both readFile and
 * readHeader, and reads bounded by the bytes actually present. They also check frame and channel
 * limits, which must give the same samples as a whole read. Because the same reader is reused,
 * several tests also check that each read, header check, failure or freeSamples leaves nothing of
 * the previous file visible.
 */
#include "WavFileReader.h"
#include "WavFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sys/stat.h>

using namespace wavfixture;

namespace
{
class WavFileReaderTest : public ::testing::Test
{
protected:
    // Each call writes a new file (f0.wav, f1.wav, ...), so paths within a test never collide.
    std::string write(const Bytes& bytes) { return folder.write("f" + std::to_string(count++) + ".wav", bytes); }

    TempFolder folder;
    WavFileReader reader;
    int count = 0;
};

// Only channels and rate are set; the other Format defaults are the ones the tests pair with pcm16
// data.
Format stereo16()
{
    Format f;
    f.channels = 2;
    f.sampleRate = 44100;
    return f;
}
}  // namespace

TEST_F(WavFileReaderTest, Reads16BitStereoInterleavedWithAsymmetricScaling)
{
    std::vector<int> values;
    for (int frame = 0; frame < 1000; ++frame)
    {
        // Frame 0 holds the extremes. Negative values are divided by 32768 and positive ones by
        // 32767, so -32768 reads exactly -1 and 32767 exactly 1.
        values.push_back(frame == 0 ? -32768 : frame);
        values.push_back(frame == 0 ? 32767 : -frame);
    }
    ASSERT_TRUE(reader.readFile(write(wav(stereo16(), pcm16(values))).c_str()));

    EXPECT_TRUE(reader.isLoaded());
    EXPECT_EQ(reader.getNumSamples(), 2000);
    EXPECT_EQ(reader.getNumChannels(), 2);
    EXPECT_EQ(reader.getSampleRate(), 44100);
    EXPECT_EQ(reader.getSample(0), -1.0);
    EXPECT_EQ(reader.getSample(1), 1.0);
    EXPECT_EQ(reader.getSample(2), 1.0 / 32767.0);
    EXPECT_EQ(reader.getSample(3), -1.0 / 32768.0);
    EXPECT_EQ(reader.getSample(1998), 999.0 / 32767.0);
    EXPECT_EQ(reader.getSample(1999), -999.0 / 32768.0);
    EXPECT_EQ(reader.getSamples()[1999], -999.0 / 32768.0);
    // Indices past either end read 0 rather than failing.
    EXPECT_EQ(reader.getSample(2000), 0.0);
    EXPECT_EQ(reader.getSample(-1), 0.0);
}

// Each 24-bit value v is divided by 8388607, and values from 0x800000 up have 2 subtracted. For
// example, 0x800000 reads 8388608 / 8388607 - 2, just below -1, and 0xFFFFFF reads 16777215 /
// 8388607 - 2, about +1.2e-7.
TEST_F(WavFileReaderTest, Reads24BitAsUnsignedFoldedAboveFullScale)
{
    Format f;
    f.bits = 24;
    Bytes data;
    for (uint32_t v : { 0x7FFFFFu, 0x800000u, 0xFFFFFFu, 0x000000u, 0x000001u, 0x400000u })
        put24(data, v);
    ASSERT_TRUE(reader.readFile(write(wav(f, data)).c_str()));

    ASSERT_EQ(reader.getNumSamples(), 6);
    EXPECT_EQ(reader.getSample(0), 1.0);
    EXPECT_EQ(reader.getSample(1), 8388608.0 / 8388607.0 - 2.0);
    EXPECT_EQ(reader.getSample(2), 16777215.0 / 8388607.0 - 2.0);
    EXPECT_GT(reader.getSample(2), 0.0);
    EXPECT_EQ(reader.getSample(3), 0.0);
    EXPECT_EQ(reader.getSample(4), 1.0 / 8388607.0);
    EXPECT_EQ(reader.getSample(5), 4194304.0 / 8388607.0);
}

// Two's complement with the same asymmetric scaling: 0x80000000 reads -1, and 0xFFFFFFFF, which is
// -1 as an integer, reads -1 / 2147483648.
TEST_F(WavFileReaderTest, Reads32BitIntegerWithAsymmetricScaling)
{
    Format f;
    f.bits = 32;
    Bytes data;
    for (uint32_t v : { 0x80000000u, 0x7FFFFFFFu, 0x00000001u, 0xFFFFFFFFu })
        put32(data, v);
    ASSERT_TRUE(reader.readFile(write(wav(f, data)).c_str()));

    ASSERT_EQ(reader.getNumSamples(), 4);
    EXPECT_EQ(reader.getSample(0), -1.0);
    EXPECT_EQ(reader.getSample(1), 1.0);
    EXPECT_EQ(reader.getSample(2), 1.0 / 2147483647.0);
    EXPECT_EQ(reader.getSample(3), -1.0 / 2147483648.0);
}

TEST_F(WavFileReaderTest, Reads32BitFloatExactlyNonFiniteValuesIncluded)
{
    // NaN and infinities are passed on as they are, for the response check to refuse them.
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> values { 0.25f, -1.5f, 1e-3f, std::nanf(""), inf, -inf };
    ASSERT_TRUE(reader.readFile(write(floatWav(values, 2, 96000)).c_str()));

    ASSERT_EQ(reader.getNumSamples(), 6);
    EXPECT_EQ(reader.getNumChannels(), 2);
    EXPECT_EQ(reader.getSampleRate(), 96000);
    EXPECT_EQ(reader.getSample(0), 0.25);
    EXPECT_EQ(reader.getSample(1), -1.5);
    // The float sample is widened to double without change, so the comparison is exact against the
    // widened float, not against 1e-3.
    EXPECT_EQ(reader.getSample(2), static_cast<double>(1e-3f));
    EXPECT_TRUE(std::isnan(reader.getSample(3)));
    EXPECT_EQ(reader.getSample(4), std::numeric_limits<double>::infinity());
    EXPECT_EQ(reader.getSample(5), -std::numeric_limits<double>::infinity());
}

// Tag 3 with 16 bits is read by its bit depth: 16384 / 32767 for the positive value and -16384 /
// 32768 = -0.5 for the negative one.
TEST_F(WavFileReaderTest, FloatTagWith16BitsIsReadAsIntegers)
{
    Format f;
    f.formatTag = 3;
    ASSERT_TRUE(reader.readFile(write(wav(f, pcm16({ 16384, -16384 }))).c_str()));
    EXPECT_EQ(reader.getSample(0), 16384.0 / 32767.0);
    EXPECT_EQ(reader.getSample(1), -0.5);
}

// A JUNK chunk comes before fmt and an odd-sized LIST chunk sits between fmt and data, so neither
// chunk can be assumed to be at a fixed offset.
TEST_F(WavFileReaderTest, FindsChunksWhereverTheyLie)
{
    Format f;
    f.fmtChunkSize = 18;  // a longer fmt chunk: only its first 16 bytes are used
    const Bytes list = chunk("LIST", Bytes(37, 'x'));
    const Bytes file = riff({ chunk("JUNK", Bytes(10, 0)), fmtChunk(f), list, chunk("data", pcm16({ 100, -200, 300 })) });
    ASSERT_TRUE(reader.readFile(write(file).c_str()));
    ASSERT_EQ(reader.getNumSamples(), 3);
    EXPECT_EQ(reader.getSample(2), 300.0 / 32767.0);
}

TEST_F(WavFileReaderTest, DuplicatedTagKeepsItsFirstPosition)
{
    // A second "fmt " before "data" (here inside a chunk's contents) must not hide "data".
    Format f;
    f.channels = 2;
    Format other;
    other.channels = 1;
    other.bits = 32;
    // The LIST chunk's contents contain a complete mono 32-bit fmt chunk. The reader must still
    // take the stereo 16-bit fmt and find the data chunk after it: two channels and four samples.
    const Bytes file = riff({ fmtChunk(f), chunk("LIST", fmtChunk(other)), chunk("data", pcm16({ 1, 2, 3, 4 })) });
    ASSERT_TRUE(reader.readFile(write(file).c_str()));
    EXPECT_EQ(reader.getNumChannels(), 2);
    EXPECT_EQ(reader.getNumSamples(), 4);
}

TEST_F(WavFileReaderTest, DataSizeBeyondTheFileIsCutToTheBytesPresent)
{
    Bytes file = wav(stereo16(), pcm16({ 1, 2, 3, 4, 5, 6, 7 }));
    // Claims a million frames and ends in the middle of a frame.
    const size_t sizeField = file.size() - 14 - 4;
    file[sizeField] = 0x00;
    file[sizeField + 1] = 0x09;
    file[sizeField + 2] = 0x3D;
    file[sizeField + 3] = 0x00;
    ASSERT_TRUE(reader.readFile(write(file).c_str()));
    // 14 bytes hold three whole stereo frames plus half a frame, so only the 6 samples of whole
    // frames are kept.
    EXPECT_EQ(reader.getNumSamples(), 6);
    EXPECT_EQ(reader.getSample(5), 6.0 / 32767.0);
}

TEST_F(WavFileReaderTest, ReadHeaderChecksWithoutLoading)
{
    const std::string path = write(wav(stereo16(), pcm16({ 1, 2, 3, 4 })));
    ASSERT_TRUE(reader.readHeader(path.c_str()));
    // After a header check alone, the reader reports no samples, a null buffer and a channel count
    // of 1, not the file's 2.
    EXPECT_FALSE(reader.isLoaded());
    EXPECT_EQ(reader.getNumSamples(), 0);
    EXPECT_EQ(reader.getSamples(), nullptr);
    EXPECT_EQ(reader.getNumChannels(), 1);

    // A header check after a full read drops the samples it would no longer describe.
    ASSERT_TRUE(reader.readFile(path.c_str()));
    ASSERT_TRUE(reader.readHeader(path.c_str()));
    EXPECT_FALSE(reader.isLoaded());
    EXPECT_EQ(reader.getSample(0), 0.0);
}

TEST_F(WavFileReaderTest, FreeSamplesLeavesNothingBehindAndCanRepeat)
{
    ASSERT_TRUE(reader.readFile(write(wav(Format(), pcm16({ 1, 2 }))).c_str()));
    reader.freeSamples();
    EXPECT_FALSE(reader.isLoaded());
    EXPECT_EQ(reader.getSamples(), nullptr);
    EXPECT_EQ(reader.getNumSamples(), 0);
    EXPECT_EQ(reader.getSample(0), 0.0);
    // A second freeSamples with nothing loaded just leaves the buffer null.
    reader.freeSamples();
    EXPECT_EQ(reader.getSamples(), nullptr);

    // A failed read after a good one leaves nothing of the old file visible.
    ASSERT_TRUE(reader.readFile(write(wav(Format(), pcm16({ 1, 2 }))).c_str()));
    // A failed read after a good one must still clear the buffer and the sample count.
    EXPECT_FALSE(reader.readFile((folder.path() / "missing.wav").string().c_str()));
    EXPECT_EQ(reader.getSamples(), nullptr);
    EXPECT_EQ(reader.getNumSamples(), 0);
}

namespace
{
struct RefusedFile
{
    const char* name;
    Bytes bytes;
};

// Takes the format by value, applies the change and wraps four 16-bit samples, so each refused
// case differs from a good file in one field.
Bytes withField(Format f, void (*change)(Format&))
{
    change(f);
    return wav(f, pcm16({ 1, 2, 3, 4 }));
}

std::vector<RefusedFile> refusedFiles()
{
    const Bytes data = pcm16({ 1, 2, 3, 4 });
    Bytes noRiff = wav(Format(), data);
    // Offset 0 is the "RIFF" tag and offset 8 the "WAVE" form type.
    noRiff[0] = 'X';
    Bytes noWave = wav(Format(), data);
    noWave[8] = 'X';
    Bytes negativeSize = wav(Format(), data);
    // Bytes 40 to 43 are the data chunk's size field in this 44-byte layout. Setting them all to
    // 0xFF makes the size -1 as a signed 32-bit value.
    for (size_t i = 40; i < 44; ++i)
        negativeSize[i] = 0xFF;

    // Every entry must be refused. The bit depths 16, 24 and 32 pass elsewhere, so 8, 12 and 64
    // fail here. Rates must lie within 1000..768000, and 0xFFFFFFFF fails even though it exceeds
    // the signed range. Block align 0x8000 is negative as a signed 16-bit field.
    return {
        { "empty", {} },
        { "shorter than the RIFF header", { 'R', 'I', 'F', 'F' } },
        { "no RIFF", noRiff },
        { "no WAVE", noWave },
        { "no data chunk", riff({ fmtChunk(Format()) }) },
        { "no fmt chunk", riff({ chunk("data", data) }) },
        { "fmt cut short by the end of the file", riff({ chunk("data", data), Bytes { 'f', 'm', 't', ' ', 16, 0 } }) },
        { "data tag at the very end", riff({ fmtChunk(Format()), Bytes { 'd', 'a', 't', 'a' } }) },
        { "empty data", wav(Format(), {}) },
        { "data size smaller than one sample", wav(Format(), Bytes { 1 }) },
        { "extensible format", withField(Format(), [](Format& f) { f.formatTag = 0xFFFE; }) },
        { "format tag 2", withField(Format(), [](Format& f) { f.formatTag = 2; }) },
        { "8-bit", withField(Format(), [](Format& f) { f.bits = 8; }) },
        { "12-bit", withField(Format(), [](Format& f) { f.bits = 12; }) },
        { "64-bit", withField(Format(), [](Format& f) { f.bits = 64; }) },
        { "zero channels", withField(Format(), [](Format& f) { f.channels = 0; }) },
        { "block align 0", withField(Format(), [](Format& f) { f.blockAlign = 0; }) },
        { "negative block align", withField(Format(), [](Format& f) { f.blockAlign = 0x8000; }) },
        { "negative data size", negativeSize },
        { "sample rate 0", withField(Format(), [](Format& f) { f.sampleRate = 0; }) },
        { "sample rate 999", withField(Format(), [](Format& f) { f.sampleRate = 999; }) },
        { "sample rate 768001", withField(Format(), [](Format& f) { f.sampleRate = 768001; }) },
        { "sample rate 4 GHz", withField(Format(), [](Format& f) { f.sampleRate = 0xFFFFFFFFu; }) },
    };
}
}  // namespace

TEST_F(WavFileReaderTest, RefusesDamagedAndUnsupportedFilesInBothReads)
{
    for (const auto& file : refusedFiles())
    {
        // After each refused read, nothing may stay loaded from an earlier file in the loop, and
        // readHeader must refuse the same bytes.
        const std::string path = write(file.bytes);
        EXPECT_FALSE(reader.readFile(path.c_str())) << file.name;
        EXPECT_FALSE(reader.isLoaded()) << file.name;
        EXPECT_EQ(reader.getSamples(), nullptr) << file.name;
        EXPECT_FALSE(reader.readHeader(path.c_str())) << file.name;
    }
}

TEST_F(WavFileReaderTest, AcceptsTheEdgesOfTheSampleRateRange)
{
    // Both ends of the rate range are accepted, so the range check is inclusive.
    for (uint32_t rate : { 1000u, 768000u })
    {
        Format f;
        f.sampleRate = rate;
        const std::string path = write(wav(f, pcm16({ 1 })));
        EXPECT_TRUE(reader.readHeader(path.c_str())) << rate;
        EXPECT_TRUE(reader.readFile(path.c_str())) << rate;
        EXPECT_EQ(reader.getSampleRate(), static_cast<int>(rate));
    }
}

TEST_F(WavFileReaderTest, RefusesWhatIsNotARegularFile)
{
    // A null path, an empty path, a missing file and a directory are all refused, each without
    // throwing.
    EXPECT_FALSE(reader.readFile(nullptr));
    EXPECT_FALSE(reader.readFile(""));
    EXPECT_FALSE(reader.readFile((folder.path() / "missing.wav").string().c_str()));
    EXPECT_FALSE(reader.readFile(folder.path().string().c_str()));
    EXPECT_FALSE(reader.readHeader(folder.path().string().c_str()));

    // A FIFO with no writer would block a blocking open forever.
    const std::string fifo = (folder.path() / "pipe.wav").string();
    // ASSERT stops here if the pipe can't be made, so the later checks never run against a path
    // that doesn't exist.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(reader.readFile(fifo.c_str()));
    EXPECT_FALSE(reader.readHeader(fifo.c_str()));
}

namespace
{
// Headers that lie about sizes and counts. Each must be refused or read within the bytes the
// file holds; the suite runs under the address and undefined-behaviour sanitizers in CI.
std::vector<RefusedFile> hostileFiles()
{
    std::vector<RefusedFile> files;
    // Builds a data chunk whose size field claims dataSize while only dataBytes bytes of 0x41
    // follow it.
    auto add = [&](const char* name, Format f, int32_t dataSize, size_t dataBytes) {
        Bytes data(dataBytes, 0x41);
        Bytes c;
        putTag(c, "data");
        put32(c, static_cast<uint32_t>(dataSize));
        c.insert(c.end(), data.begin(), data.end());
        files.push_back({ name, riff({ fmtChunk(f), c }) });
    };
    Format many;
    many.channels = 65535;
    many.blockAlign = 1;
    // A size of 2^31 - 1 with 65535 channels and block align 1 is a case where multiplying counts
    // could overflow; only 64 bytes are present.
    add("65535 channels, block align 1, size 2^31 - 1", many, 0x7FFFFFFF, 64);
    Format tiny;
    tiny.blockAlign = 1;
    tiny.bits = 32;
    add("block align 1 with 32-bit samples", tiny, 400, 400);
    Format wide;
    wide.channels = 8;
    wide.bits = 24;
    wide.blockAlign = 3;
    // Eight 24-bit channels need 24 bytes per frame, but block align claims 3.
    add("block align smaller than a frame", wide, 0x7FFFFFFF, 99);
    add("maximum positive size, no bytes", Format(), 0x7FFFFFFF, 0);
    add("maximum positive size, odd bytes", Format(), 0x7FFFFFFF, 7);
    Format huge;
    huge.blockAlign = 0x7FFF;
    // Block align 0x7FFF with room for two whole blocks plus five stray bytes.
    add("largest block align", huge, 0x7FFFFFFF, 0x7FFF * 2 + 5);

    Bytes tagSoup;
    // Fifty 4-byte tags with no sizes between them, so wherever the reader expects a size field it
    // finds the next tag's bytes.
    for (int i = 0; i < 50; ++i)
        putTag(tagSoup, i % 2 == 0 ? "fmt " : "data");
    files.push_back({ "tags everywhere", riff({ tagSoup }) });
    files.push_back({ "fmt tag overlapping the end", riff({ chunk("data", Bytes(8, 0)), Bytes { 'f', 'm', 't', ' ' } }) });
    return files;
}
}  // namespace

TEST_F(WavFileReaderTest, HostileHeadersStayWithinTheFile)
{
    for (const auto& file : hostileFiles())
    {
        const std::string path = write(file.bytes);
        const auto fileSize = static_cast<int64_t>(file.bytes.size());
        if (reader.readFile(path.c_str()))
        {
            // At most one sample per two bytes of file.
            EXPECT_LE(int64_t { reader.getNumSamples() } * 2, fileSize) << file.name;
            for (int i = 0; i < reader.getNumSamples(); ++i)
                ASSERT_TRUE(std::isfinite(reader.getSample(i))) << file.name;
        }
        // The readHeader result is ignored; either way the header check must leave nothing loaded.
        reader.readHeader(path.c_str());
        EXPECT_FALSE(reader.isLoaded()) << file.name;
    }
}

TEST_F(WavFileReaderTest, ReadsAFileLongerThanOneReadPiece)
{
    std::vector<int> values(70000);
    // 70000 samples cycle through the whole 16-bit range from -32768.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int>(i % 65536) - 32768;
    // Place "data" across the scan's window boundary as well.
    const Bytes file = riff({ fmtChunk(Format()), chunk("JUNK", Bytes(65490, 0)), chunk("data", pcm16(values)) });
    ASSERT_TRUE(reader.readFile(write(file).c_str()));
    ASSERT_EQ(reader.getNumSamples(), 70000);
    // The first and last samples are checked, along with the neighbours 24575 and 24576, so a seam
    // between them would show.
    for (size_t i : { size_t { 0 }, size_t { 24575 }, size_t { 24576 }, size_t { 69999 } })
        EXPECT_EQ(reader.getSample(static_cast<int>(i)), values[i] <= 0 ? values[i] / 32768.0 : values[i] / 32767.0) << i;
}

TEST_F(WavFileReaderTest, AFrameLimitConvertsOnlyTheFirstFramesExactlyAsAWholeRead)
{
    // 24-bit stereo, longer than one read piece, so the limit falls inside a later piece.
    Format f = stereo16();
    f.bits = 24;
    Bytes data;
    const int frames = 30000;
    for (int i = 0; i < 2 * frames; ++i)
        put24(data, static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFFu);
    const std::string path = write(wav(f, data));
    ASSERT_TRUE(reader.readFile(path.c_str()));
    const std::vector<double> whole(reader.getSamples(), reader.getSamples() + reader.getNumSamples());

    struct Case
    {
        int limit;
        int expectedFrames;
    };
    // Limits of 0 or below still give one frame, and limits above the file's 30000 frames give all
    // of them.
    for (const Case& c : { Case { 9000, 9000 }, Case { 1, 1 }, Case { 0, 1 }, Case { -5, 1 }, Case { frames, frames },
                           Case { frames + 1, frames }, Case { std::numeric_limits<int>::max(), frames } })
    {
        int rateSeen = 0;
        // The callback receives the file's sample rate and returns the frame limit, so the limit
        // can depend on the rate.
        ASSERT_TRUE(reader.readFile(path.c_str(), [&](int rate) {
            rateSeen = rate;
            return c.limit;
        })) << c.limit;
        EXPECT_EQ(rateSeen, 44100);
        ASSERT_EQ(reader.getNumSamples(), 2 * c.expectedFrames) << c.limit;
        EXPECT_EQ(reader.getNumChannels(), 2);
        EXPECT_EQ(reader.getSampleRate(), 44100);
        // The limited read must match the first frames of the whole read exactly, including the
        // frames in later read pieces.
        EXPECT_TRUE(std::equal(reader.getSamples(), reader.getSamples() + 2 * c.expectedFrames, whole.begin()))
            << c.limit;
    }
}

namespace
{
// Interleaved samples that differ from frame to frame and from channel to channel.
Bytes distinctSamples(const Format& f, int frames)
{
    Bytes data;
    for (uint32_t i = 0; i < static_cast<uint32_t>(frames) * f.channels; ++i)
    {
        // Each value comes from the sample's index. The float branch reads it as a signed 32-bit
        // integer scaled into -1..1.
        const uint32_t v = i * 2654435761u;
        if (f.formatTag == 3)
        {
            const Bytes sample = float32({ static_cast<float>(static_cast<int32_t>(v)) / 2147483648.0f });
            data.insert(data.end(), sample.begin(), sample.end());
        }
        else if (f.bits == 16)
            put16(data, v & 0xFFFFu);
        else if (f.bits == 24)
            put24(data, v & 0xFFFFFFu);
        else
            put32(data, v);
    }
    return data;
}
}  // namespace

TEST_F(WavFileReaderTest, AChannelLimitConvertsOnlyTheFirstChannelsOfEachFrameExactlyAsAWholeRead)
{
    struct Case
    {
        const char* name;
        uint32_t channels;
        uint32_t bits;
        uint32_t formatTag;
        int frames;
        int channelLimit;
        int frameLimit;
        int expectedChannels;
        int32_t blockAlign = -1;  // -1: channels x bits / 8
    };
    // Frames close together are read whole; frames whose left-out channels span kilobytes, or
    // that are larger than a read piece, are read one by one. Both must give the same samples.
    const std::vector<Case> cases {
        { "4 x 16 bit, first two, over several read pieces", 4, 16, 1, 20000, 2, 20000, 2 },
        { "3 x 24 bit, first two, over several read pieces", 3, 24, 1, 20000, 2, 20000, 2 },
        { "5 x 32-bit float, first two", 5, 32, 3, 3000, 2, 3000, 2 },
        { "5 x 32-bit integer, first one, 7 frames", 5, 32, 1, 3000, 1, 7, 1 },
        { "2049 x 16 bit, first two", 2049, 16, 1, 40, 2, 40, 2 },
        { "2052 x 16 bit, first two", 2052, 16, 1, 40, 2, 40, 2 },
        // Only a header whose block align disagrees with its channels has frames this large.
        { "30000 x 16 bit, first two, frames larger than a read piece", 30000, 16, 1, 3, 2, 3, 2, 2 },
        { "1000 x 24 bit, first 600", 1000, 24, 1, 30, 600, 30, 600 },
        { "mono, limit 2", 1, 16, 1, 100, 2, 100, 1 },
        { "stereo, limit 0 reads one", 2, 16, 1, 100, 0, 100, 1 },
        { "3 channels, limit above the count reads all", 3, 16, 1, 100, 70000, 100, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Format f;
        f.channels = c.channels;
        f.bits = c.bits;
        f.formatTag = c.formatTag;
        f.blockAlign = c.blockAlign;
        // The whole read, with no limits, is the reference for the limited read of the same file.
        const std::string path = write(wav(f, distinctSamples(f, c.frames)));
        ASSERT_TRUE(reader.readFile(path.c_str()));
        ASSERT_EQ(reader.getNumSamples(), c.frames * static_cast<int>(c.channels));
        const std::vector<double> whole(reader.getSamples(), reader.getSamples() + reader.getNumSamples());

        // The third argument limits channels per frame. The kept channels become the reported
        // channel count, and each frame's samples are packed with no gaps.
        ASSERT_TRUE(reader.readFile(path.c_str(), [&](int) { return c.frameLimit; }, c.channelLimit));
        EXPECT_EQ(reader.getNumChannels(), c.expectedChannels);
        ASSERT_EQ(reader.getNumSamples(), c.frameLimit * c.expectedChannels);
        // Sample frame * kept + channel must equal the whole read's sample frame * channels +
        // channel, for every kept channel of every frame.
        for (int frame = 0; frame < c.frameLimit; ++frame)
            for (int channel = 0; channel < c.expectedChannels; ++channel)
                ASSERT_EQ(reader.getSample(frame * c.expectedChannels + channel),
                          whole[static_cast<size_t>(frame) * c.channels + static_cast<size_t>(channel)])
                    << "frame " << frame << ", channel " << channel;
    }
}
