#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Parses XML that comes from outside (preset files, host state blobs). JUCE's parser is not made
// for hostile text: it loops, recurses without limit or reads past the end on some malformed
// input. So the text is first checked, without recursion, to be a well-formed document made only
// of what our formats and a careful hand edit use: one root element, nested elements, attributes
// with quoted values, text, comments, the five predefined entities, character references and an
// XML declaration, in valid UTF-8. Anything else (other processing instructions, CDATA, DOCTYPE,
// entity declarations) is refused, as is anything larger than the limits below. JUCE's parser
// then only ever sees text whose handling it gets right.
namespace SafeXmlReader
{
// The parsed document, or null when it is refused.
std::unique_ptr<juce::XmlElement> parse(const juce::String& text);
// A file's bytes: UTF-8 with or without byte-order mark, or UTF-16 with one.
std::unique_ptr<juce::XmlElement> parseBytes(const void* data, size_t size);
std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file);
// Reads the framework's binary wrapper for XML state ("VC2!", length, UTF-8 text).
std::unique_ptr<juce::XmlElement> parseStateBlob(const void* data, int sizeInBytes);

// True when UTF-8 text passes the checks above.
bool isAcceptable(const char* utf8, size_t size);
bool isAcceptable(const juce::String& text);

// A full state of twelve programs is tens of kilobytes and about 1200 elements.
constexpr size_t maximumDocumentBytes = 4u * 1024u * 1024u;
constexpr int maximumElements = 16384;
// Our deepest shape: tirnelPatch / Properties / Preset / Channel / Value, plus a margin.
constexpr int maximumDepth = 8;
// We write at most four attributes on an element and about twenty names in all. JUCE keeps
// every tag and attribute name in a global sorted pool, so many distinct names cost it
// quadratic time.
constexpr int maximumAttributesPerElement = 16;
constexpr int maximumDistinctNames = 256;
// JUCE builds an attribute value by appending each reference and each run between them to
// a copy of what it has, so its work grows as references times length (a 4 MB value takes it
// tens of seconds). This bounds the sum of that product over the document. Measured
// (state_restore_bench, BM_ParseAttributeAtReferenceBudget): one attribute at the budget
// parses in 4 ms when it is all references and in about 70 ms in the worst shape, a few long
// runs between references filling the largest document; a busy machine can take several
// times that. The longest paths the plug-in keeps, all 24 written as references, use under
// 2% of it; states that older versions wrote with 24 paths of 1000 escaped characters, about
// 14%.
constexpr size_t maximumAttributeWork = size_t(1) << 30;
}
