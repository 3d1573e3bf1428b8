/*
 * Turns the processor's state bytes into settings text and back. Decoding accepts only JUCE's
 * MemoryBlock base64 form: a decimal byte count, a dot, then exactly the characters that count
 * needs. On any other text it leaves the block empty and returns false.
 */
#include "StoredStateText.h"

#include <new>

namespace
{
bool isEncodingCharacter (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '.' || c == '+';
}
} // namespace

juce::String StoredStateText::encode (const juce::MemoryBlock& block)
{
    return block.toBase64Encoding();
}

bool StoredStateText::decode (const juce::String& text, juce::MemoryBlock& block)
{
    block.reset();

    const auto dot = text.indexOfChar ('.');
    // A dot at 0 leaves no count, and a limit of nine digits keeps the count from overflowing.
    if (dot <= 0 || dot > 9)
        return false;

    const auto count = text.substring (0, dot);
    if (! count.containsOnly ("0123456789"))
        return false;

    const auto numBytes = (size_t) count.getLargeIntValue();
    if (numBytes == 0 || numBytes > maxBytes)
        return false;

    // Exactly the characters the encoder writes for that many bytes: fewer would leave the
    // block partly undefined, more would write past its end.
    const auto body = text.substring (dot + 1);
    // For example, 4 bytes need (32 + 5) / 6 = 6 characters.
    if ((size_t) body.length() != (numBytes * 8 + 5) / 6)
        return false;

    for (auto p = body.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isEncodingCharacter (*p))
            return false;

    try
    {
        // The whole text, count included, is the form JUCE's decoder reads.
        if (! block.fromBase64Encoding (text))
        {
            block.reset();
            return false;
        }
    }
    catch (const std::bad_alloc&)
    {
        block.reset();
        return false;
    }

    return block.getSize() == numBytes;
}
