#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parses XML that comes from outside (preset files, host state blobs) only after checks that
// keep JUCE's parser out of its weak spots: no DOCTYPE or ENTITY declarations (nested entities
// make it loop for ever), no nesting deeper than our formats need (deep nesting overflows its
// recursion) and no documents larger than any state we write.
namespace SafeXmlReader
{
// A full state of twelve programs is tens of kilobytes.
constexpr size_t maximumDocumentBytes = 4u * 1024u * 1024u;
// Our deepest shape: tirnelPatch / Properties / Preset / Channel / Value, plus a margin.
constexpr int maximumDepth = 8;

// True when text passes the checks above.
bool isAcceptable(const juce::String& text);
// The parsed document, or null when it is refused or does not parse.
std::unique_ptr<juce::XmlElement> parse(const juce::String& text);
std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file);
// Reads the framework's binary wrapper for XML state ("VC2!", length, UTF-8 text).
std::unique_ptr<juce::XmlElement> parseStateBlob(const void* data, int sizeInBytes);
}
