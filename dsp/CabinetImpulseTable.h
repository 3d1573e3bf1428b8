#pragma once

#include <cstddef>
#include <cstdint>

// The embedded cabinet responses: 35 sets (five cabinets x seven microphones) of twelve
// 8192-sample blocks at 96 kHz, single precision, little-endian. The data is generated at build
// time (tools/cabinetir) and linked in from an assembler stub, so it is never a C++ literal.

constexpr int storedIrSampleRate = 96000;
constexpr int storedIrLength = 8192;
constexpr int storedIrBlocksPerSet = 12;
constexpr int storedIrCabinetCount = 5;
constexpr int storedIrMicrophoneCount = 7;
constexpr int storedIrSetCount = storedIrCabinetCount * storedIrMicrophoneCount;
constexpr std::size_t cabinetImpulseTableFloats =
    static_cast<std::size_t>(storedIrSetCount) * storedIrBlocksPerSet * storedIrLength;

extern "C" {
extern const float cabinetImpulseTable[cabinetImpulseTableFloats];
// Byte count of the embedded data as the assembler saw it: lets a test catch a short or
// oversized generator output that the declaration above would hide.
extern const std::uint64_t cabinetImpulseTableBytes;
}
