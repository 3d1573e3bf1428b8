#include "SafeXmlReader.h"

#include <cstring>

namespace SafeXmlReader
{
namespace
{
constexpr juce::uint32 stateBlobMagic = 0x21324356; // "VC2!" read as a little-endian word

bool startsWith(const char* p, const char* end, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return static_cast<size_t>(end - p) >= n && std::memcmp(p, prefix, n) == 0;
}

// Position just after the first occurrence of terminator at or after p, or end.
const char* skipPast(const char* p, const char* end, const char* terminator)
{
    const size_t n = std::strlen(terminator);
    for (; static_cast<size_t>(end - p) >= n; ++p)
        if (std::memcmp(p, terminator, n) == 0)
            return p + n;
    return end;
}

// Scans the markup the way a parser would meet it, counting open elements.
bool markupIsAcceptable(const char* p, const char* end)
{
    int depth = 0;
    while (p < end)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        if (startsWith(p, end, "<?"))
        {
            p = skipPast(p + 2, end, "?>");
        }
        else if (startsWith(p, end, "<!--"))
        {
            p = skipPast(p + 4, end, "-->");
        }
        else if (startsWith(p, end, "<![CDATA["))
        {
            p = skipPast(p + 9, end, "]]>");
        }
        else if (startsWith(p, end, "<!"))
        {
            return false; // DOCTYPE, ENTITY and every other declaration
        }
        else if (startsWith(p, end, "</"))
        {
            p = skipPast(p + 2, end, ">");
            --depth;
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values.
            char quote = 0;
            const char* q = p + 1;
            for (; q < end; ++q)
            {
                if (quote != 0)
                {
                    if (*q == quote)
                        quote = 0;
                }
                else if (*q == '"' || *q == '\'')
                {
                    quote = *q;
                }
                else if (*q == '>')
                {
                    break;
                }
            }
            if (q >= end)
                return true; // unterminated: the parser rejects it without recursing
            if (q[-1] != '/' && ++depth > maximumDepth)
                return false;
            p = q + 1;
        }
    }
    return true;
}
}

bool isAcceptable(const juce::String& text)
{
    const size_t bytes = text.getNumBytesAsUTF8();
    if (bytes > maximumDocumentBytes)
        return false;
    const char* begin = text.toRawUTF8();
    return markupIsAcceptable(begin, begin + bytes);
}

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    if (!isAcceptable(text))
        return nullptr;
    return juce::parseXML(text);
}

std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > static_cast<juce::int64>(maximumDocumentBytes))
        return nullptr;
    return parse(file.loadFileAsString());
}

std::unique_ptr<juce::XmlElement> parseStateBlob(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;
    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != stateBlobMagic)
        return nullptr;
    const juce::uint32 declared = juce::ByteOrder::littleEndianInt(bytes + 4);
    const size_t available = static_cast<size_t>(sizeInBytes) - 8;
    const size_t length = std::min(static_cast<size_t>(declared), available);
    if (length == 0 || length > maximumDocumentBytes)
        return nullptr;
    // The writer ends the text with a zero byte; a truncated blob may not.
    const size_t textLength = strnlen(bytes + 8, length);
    return parse(juce::String::fromUTF8(bytes + 8, static_cast<int>(textLength)));
}
}
