/*
 * Builds WAV byte images from parts and keeps them in a scratch directory for tests that read from
 * paths. The put helpers append little-endian integers and four-character tags. fmtChunk and chunk
 * each build one chunk, riff wraps a list of chunks in the RIFF/WAVE header, and wav joins a
 * format chunk with a data chunk. pcm16, float32 and floatWav turn sample lists into data bytes.
 * TempFolder makes a uniquely named directory when constructed and deletes it, with everything
 * written through write, when destroyed.
 */
#pragma once

// Writes small WAV files for the reader and loader tests into a temporary folder that is
// removed with the fixture.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace wavfixture
{
using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits, least significant byte first, and drops any higher bits: 0x12345 gives
// 0x45, 0x23.
inline void put16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Writes the low two bytes through put16 and then bits 16 to 23, so 0x123456 becomes 56 34 12.
inline void put24(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    b.push_back(static_cast<uint8_t>((v >> 16) & 0xFF));
}

inline void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Copies exactly four characters and never looks for a terminator, so tag must point at four
// readable bytes.
inline void putTag(Bytes& b, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(tag[i]));
}

// The fields of a canonical header; each can be set to a damaged value.
struct Format
{
    // Defaults describe a standard header: format 1 (integer PCM), mono, 48000 Hz, 16 bits.
    uint32_t formatTag = 1;
    uint32_t channels = 1;
    uint32_t sampleRate = 48000;
    uint32_t bits = 16;
    int32_t blockAlign = -1;  // -1: channels x bits / 8
    // Sizes above 16 are filled out with zero bytes in fmtChunk. Sizes below 16 still write all 16
    // standard bytes, so the declared size and the content then disagree.
    uint32_t fmtChunkSize = 16;
};

inline Bytes fmtChunk(const Format& f)
{
    Bytes b;
    putTag(b, "fmt ");
    put32(b, f.fmtChunkSize);
    put16(b, f.formatTag);
    put16(b, f.channels);
    put32(b, f.sampleRate);
    // A negative blockAlign means it is derived, for example 2 channels x 16 bits / 8 = 4 bytes
    // per frame.
    const int32_t align = f.blockAlign >= 0 ? f.blockAlign : static_cast<int32_t>(f.channels * f.bits / 8);
    // Byte rate uses the same alignment, so a damaged blockAlign also changes the byte rate: 48000
    // x 4 = 192000.
    put32(b, f.sampleRate * static_cast<uint32_t>(align));
    put16(b, static_cast<uint32_t>(align));
    put16(b, f.bits);
    for (uint32_t i = 16; i < f.fmtChunkSize; ++i)
        b.push_back(0);
    return b;
}

// The size field records the unpadded length, and odd contents get one zero pad byte as RIFF
// requires, so a 3-byte payload takes 8 + 3 + 1 bytes.
inline Bytes chunk(const char* tag, const Bytes& contents)
{
    Bytes b;
    putTag(b, tag);
    put32(b, static_cast<uint32_t>(contents.size()));
    b.insert(b.end(), contents.begin(), contents.end());
    if (contents.size() % 2 != 0)
        b.push_back(0);
    return b;
}

// "RIFF" size "WAVE" followed by the given chunks.
inline Bytes riff(const std::vector<Bytes>& chunks)
{
    Bytes body;
    for (const auto& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    putTag(b, "RIFF");
    // The size counts the WAVE tag and every chunk, but not the RIFF tag or this size field
    // itself.
    put32(b, static_cast<uint32_t>(body.size() + 4));
    putTag(b, "WAVE");
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes wav(const Format& f, const Bytes& data) { return riff({ fmtChunk(f), chunk("data", data) }); }

// Interleaved 16-bit samples given as integers.
inline Bytes pcm16(const std::vector<int>& values)
{
    Bytes b;
    for (int v : values)
        put16(b, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
    return b;
}

inline Bytes float32(const std::vector<float>& values)
{
    Bytes b;
    for (float v : values)
    {
        uint32_t u;
        static_assert(sizeof u == sizeof v, "IEEE single precision");
        // memcpy takes the float's bit pattern without breaking aliasing rules, and put32 then
        // writes it little-endian whatever the host byte order.
        std::memcpy(&u, &v, sizeof u);
        put32(b, u);
    }
    return b;
}

// A mono or interleaved float WAV holding the given samples.
inline Bytes floatWav(const std::vector<float>& samples, uint32_t channels, uint32_t sampleRate)
{
    Format f;
    // Format tag 3 is IEEE float in WAV.
    f.formatTag = 3;
    f.bits = 32;
    f.channels = channels;
    f.sampleRate = sampleRate;
    return wav(f, float32(samples));
}

class TempFolder
{
public:
    TempFolder()
    {
        std::random_device device;
        const auto base = std::filesystem::temp_directory_path();
        // create_directory returns false for a name that already exists, so the loop draws a new
        // random name, up to 100 times.
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            folder_ = base / ("durovex-wav-" + std::to_string(device()));
            if (std::filesystem::create_directory(folder_))
                return;
        }
    }
    ~TempFolder()
    {
        // The error_code overload keeps remove_all from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // A copy would make two objects delete the same directory.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return folder_; }

    // Overwrites any file with that name and returns the full path as a string. The stream is
    // closed, and so flushed, when the function returns, before the caller opens the file.
    std::string write(const std::string& name, const Bytes& bytes) const
    {
        const auto file = folder_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

private:
    std::filesystem::path folder_;
};
}  // namespace wavfixture
