#include "ImpulseResponsePath.h"

namespace ImpulseResponsePath
{
bool hasAllowedLength(const juce::String& path)
{
    // The byte bound only matters for text that is not valid UTF-8, whose characters can
    // be any number of bytes long.
    return path.length() < maximumLength
           && path.getNumBytesAsUTF8() <= static_cast<size_t>(maximumBytes);
}
}
