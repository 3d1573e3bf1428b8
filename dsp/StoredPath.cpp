#include "StoredPath.h"

#include "ImpulseResponsePath.h"
#include "Utf8.h"

#include <cstring>

namespace StoredPath
{
bool isKeepable(const juce::String& path)
{
    // The bytes as stored: a file name from the file system may be any bytes, which JUCE keeps
    // unchanged and would read back as other characters.
    const auto* p = reinterpret_cast<const unsigned char*>(path.toRawUTF8());
    const size_t bytes = std::strlen(path.toRawUTF8());
    if (bytes > static_cast<size_t>(ImpulseResponsePath::maximumBytes))
        return false;
    const unsigned char* const end = p + bytes;
    int characters = 0;
    bool onlyWhiteSpace = true;
    while (p < end)
    {
        uint32_t c = 0;
        const int length = Utf8::decode(p, end, c);
        if (length == 0)
            return false;
        const bool control = c < 0x20 || (c >= 0x7f && c < 0xa0);
        const bool nonCharacter = c == 0xfffe || c == 0xffff;
        if (control || nonCharacter)
            return false;
        onlyWhiteSpace = onlyWhiteSpace && juce::CharacterFunctions::isWhitespace(static_cast<juce::juce_wchar>(c));
        p += length;
        if (++characters >= ImpulseResponsePath::maximumLength)
            return false;
    }
    // The XML reader drops a text of white space alone, so such a path would read back empty.
    return characters == 0 || !onlyWhiteSpace;
}
}
