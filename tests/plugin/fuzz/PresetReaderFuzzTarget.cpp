#include "FuzzedProcessor.h"
#include "SafeXmlReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
bool startsWithByteOrderMark(const uint8_t* data, size_t size)
{
    return (size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff))) ||
           (size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf);
}
}

// A preset file is any bytes a user downloaded: reading it, comparing it with the current
// settings and loading it must never crash, hang or leave the processor unusable. Besides:
// JUCE's parser reads every document the screen accepts, and the screen accepts what JUCE
// writes back from it (as our writers do), within sizes where escaping cannot cross a limit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto xml = SafeXmlReader::parseBytes(data, size);
    if (!startsWithByteOrderMark(data, size) &&
        SafeXmlReader::isAcceptable(reinterpret_cast<const char*>(data), size) != (xml != nullptr))
        std::abort();
    if (xml == nullptr)
        return 0;
    // Not in JUCE's single-line format: after a text node its writer asks for line breaks that
    // format does not have (a null pointer), and our writers never mix text and elements.
    if (size <= 16384)
    {
        juce::XmlElement::TextFormat presetFormat;
        presetFormat.customEncoding = "UTF-8";
        if (SafeXmlReader::parse(xml->toString(presetFormat)) == nullptr)
            std::abort();
    }
    auto& processor = FuzzedProcessor::get();
    processor.isPresetModified(std::make_unique<juce::XmlElement>(*xml));
    processor.readStateXml(std::move(xml), true);
    FuzzedProcessor::check(processor);
    return 0;
}
