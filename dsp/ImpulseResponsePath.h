#pragma once

#include <juce_core/juce_core.h>

// The one length rule for impulse-response paths, shared by the loader, the state and preset
// readers and the editor. Paths are counted in characters, as the stored format and the
// editor show them, whatever their length in UTF-8 bytes.
namespace ImpulseResponsePath
{
// Paths of this many characters or more are refused.
constexpr int maximumLength = 260;
// The most UTF-8 bytes an allowed path takes, without its terminating zero.
constexpr int maximumBytes = 4 * (maximumLength - 1);

bool hasAllowedLength(const juce::String& path);
}
