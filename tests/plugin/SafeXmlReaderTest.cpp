#include "SafeXmlReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

TEST(SafeXmlReader, AcceptsTheShapesWeWrite)
{
    const juce::String state = "<?xml version=\"1.0\"?>\n<!-- saved -->"
                               "<tirnelPatch version=\"1.0\"><Properties a=\"x>y\"><Preset><Channel>"
                               "<Value property=\"p\" type=\"number\">0.5</Value><Text/></Channel></Preset>"
                               "</Properties></tirnelPatch>";
    auto xml = SafeXmlReader::parse(state);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), juce::String("tirnelPatch"));
}

TEST(SafeXmlReader, RefusesDeclarationsDeepNestingAndHugeDocuments)
{
    EXPECT_FALSE(SafeXmlReader::isAcceptable("<!DOCTYPE a [<!ENTITY b \"c\">]><a>&b;</a>"));
    EXPECT_FALSE(SafeXmlReader::isAcceptable("<a><!ENTITY b \"c\"></a>"));
    juce::String deep;
    for (int i = 0; i < 9; ++i)
        deep << "<e>";
    EXPECT_FALSE(SafeXmlReader::isAcceptable(deep));
    juce::String flat;
    for (int i = 0; i < 1000; ++i)
        flat << "<e><f/></e>";
    EXPECT_TRUE(SafeXmlReader::isAcceptable("<r>" + flat + "</r>"));
    EXPECT_FALSE(SafeXmlReader::isAcceptable(
        "<r>" + juce::String::repeatedString(" ", static_cast<int>(SafeXmlReader::maximumDocumentBytes)) + "</r>"));
}

TEST(SafeXmlReader, ReadsTheFrameworksStateBlob)
{
    juce::XmlElement xml("tirnelPatch");
    xml.setAttribute("version", "1.0");
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(xml, blob);
    auto back = SafeXmlReader::parseStateBlob(blob.getData(), static_cast<int>(blob.getSize()));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEquivalentTo(&xml, false));

    juce::MemoryBlock wrongMagic(blob);
    static_cast<char*>(wrongMagic.getData())[0] = 'X';
    EXPECT_EQ(SafeXmlReader::parseStateBlob(wrongMagic.getData(), static_cast<int>(wrongMagic.getSize())), nullptr);
    EXPECT_EQ(SafeXmlReader::parseStateBlob(blob.getData(), 8), nullptr);
    EXPECT_EQ(SafeXmlReader::parseStateBlob(nullptr, 100), nullptr);
}
