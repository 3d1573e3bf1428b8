/*
 * Maps cabinet and microphone choices to sets in the packed impulse table, copies a whole set when
 * the selection changes, and blends six blocks into one response. Every lookup passes through
 * validatedCabinetCode, so bad codes and types read the fallback set.
 */
#include "StoredCabinetImpulseResponses.h"

#include <algorithm>
#include <cstring>

int validatedCabinetCode(int code)
{
    const int cabinet = code / 10 - 1;
    const int microphone = code % 10 - 1;
    // Requiring code >= 11 keeps the cabinet non-negative, and the microphone check refuses codes
    // ending in 0: 57 is cabinet 4, microphone 6, while 60 gives cabinet 5 and falls back.
    const bool valid = code >= 11 && cabinet < storedIrCabinetCount && microphone >= 0
                       && microphone < storedIrMicrophoneCount;
    return valid ? code : fallbackCabinetCode;
}

int cabinetSetCode(int cabinetType, int microphoneType)
{
    if (cabinetType < 0 || cabinetType >= storedIrCabinetCount || microphoneType < 0
        || microphoneType >= storedIrMicrophoneCount)
        return fallbackCabinetCode;
    return microphoneType + 10 * cabinetType + 11;
}

const float* storedCabinetImpulseResponse(int code, int block)
{
    const int valid = validatedCabinetCode(code);
    // Sets run seven to a cabinet: the fallback code 41 is set 3*7 + 0 = 21, whose block 0 starts
    // 21 x 12 x 8192 floats in.
    const int set = 7 * (valid / 10 - 1) + (valid % 10 - 1);
    const int clampedBlock = std::clamp(block, 0, storedIrBlocksPerSet - 1);
    const std::size_t offset =
        (static_cast<std::size_t>(storedIrBlocksPerSet) * set + clampedBlock) * storedIrLength;
    return cabinetImpulseTable + offset;
}

bool reloadStoredImpulseResponses(float* storedCopy, int cabinetType, int microphoneType,
                                  int& loadedCabinetType, int& loadedMicrophoneType, bool& reload)
{
    // The raw arguments are recorded, so an out-of-range pair is cached as given while the copy
    // holds the fallback set.
    if (!reload && cabinetType == loadedCabinetType && microphoneType == loadedMicrophoneType)
        return false;

    // The blocks of one set are contiguous in the table, in block order.
    const float* set = storedCabinetImpulseResponse(cabinetSetCode(cabinetType, microphoneType), 0);
    std::memcpy(storedCopy, set, sizeof(float) * storedIrBlocksPerSet * storedIrLength);
    reload = false;
    loadedCabinetType = cabinetType;
    loadedMicrophoneType = microphoneType;
    return true;
}

namespace
{
// Values from presets or hosts may lie outside 0..1 or be NaN; outside the recorded positions
// the blend would extrapolate and could reach several times the stored level.
float clampToUnit(float x) { return x >= 0.0f ? std::min(x, 1.0f) : 0.0f; }
} // namespace

void buildMicImpulseResponse(float* out, float axis, float distance, bool invert,
                             const float* block0, const float* block1, const float* block2,
                             const float* block3, const float* block4, const float* block5)
{
    axis = clampToUnit(axis);
    distance = clampToUnit(distance);
    const float sign = invert ? -1.0f : 1.0f;
    // At axis 0.5 both branches use blocks 1 and 4, so the blend is continuous there; axis 0.25
    // with distance 0.5 weights blocks 0, 1, 3 and 4 by a quarter each.
    if (axis < 0.5f)
    {
        const float w = 2.0f * axis;
        for (int i = 0; i < storedIrLength; ++i)
        {
            const float near = (1.0f - w) * block0[i] + w * block1[i];
            const float far = (1.0f - w) * block3[i] + w * block4[i];
            out[i] = (far * distance + near * (1.0f - distance)) * sign;
        }
    }
    else
    {
        const float u = 2.0f * axis - 1.0f;
        for (int i = 0; i < storedIrLength; ++i)
        {
            const float near = (1.0f - u) * block1[i] + u * block2[i];
            const float far = (1.0f - u) * block4[i] + u * block5[i];
            out[i] = (far * distance + near * (1.0f - distance)) * sign;
        }
    }
}
