#include "ProcessorTestSupport.h"
#include "SafeXmlReader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ProcessorTestSupport;

namespace
{
juce::MemoryBlock blobOf(const juce::String& text, juce::uint32 magic = 0x21324356, juce::int64 declared = -1)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out(blob, false);
    out.writeInt(static_cast<int>(magic));
    out.writeInt(static_cast<int>(declared < 0 ? text.getNumBytesAsUTF8() + 1 : declared));
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    out.flush();
    return blob;
}

juce::String entityBomb()
{
    juce::String s = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    s << "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    for (int i = 2; i < 10; ++i)
    {
        s << "<!ENTITY lol" << i << " \"";
        for (int k = 0; k < 10; ++k)
            s << "&lol" << (i - 1) << ";";
        s << "\">";
    }
    s << "]><tirnelPatch version=\"1.0\"><Properties>&lol9;</Properties></tirnelPatch>";
    return s;
}

juce::String nested(int depth)
{
    juce::String s;
    s.preallocateBytes(static_cast<size_t>(depth) * 8);
    for (int i = 0; i < depth; ++i)
        s << "<a>";
    return s;
}

juce::String stateWith(const juce::String& channelAttribute, const juce::String& valueText)
{
    juce::String s = "<tirnelPatch version=\"1.0\"><Properties deviceProductID=\"com.tirnel.DuroveCorvantis\" "
                     "deviceVersion=\"1.0.1\" presetVersion=\"1.0\" activePreset=\"0\">"
                     "<Preset preset=\"0\" activeChannel=\"" + channelAttribute + "\"><Channel channel=\"0\" presetPath=\"x.dwrp\">";
    for (const char* name : { "ampLow", "cabTypeA", "micAxisA", "inputVolume", "outputVolume" })
        s << "<Value property=\"" << name << "\" type=\"number\">" << valueText << "</Value>";
    s << "</Channel></Preset></Properties></tirnelPatch>";
    return s;
}

void expectSane(DurovexCorvantisAudioProcessor& p)
{
    EXPECT_FALSE(p.isSuspended());
    EXPECT_TRUE(p.areModulesReady());
    EXPECT_TRUE(p.getActiveChannel() == 0 || p.getActiveChannel() == 1);
    for (int i = 0; i < 44; ++i)
    {
        const float v = p.getParameter(i);
        EXPECT_TRUE(std::isfinite(v) && v >= 0.0f && v <= 1.0f) << i << " " << v;
    }
    auto block = constantBuffer(512, 0.5f, 0.5f);
    process(p, block);
    EXPECT_TRUE(std::isfinite(block.getSample(0, 511)));
}
}

TEST(HostileState, BlobsFromOutsideNeverHangCrashOrLeaveBadValues)
{
    juce::MemoryBlock good;
    {
        DurovexCorvantisAudioProcessor source;
        source.getStateInformation(good);
    }
    juce::MemoryBlock truncated(good.getData(), good.getSize() / 2);
    juce::MemoryBlock oversized(good);
    static_cast<juce::uint32*>(oversized.getData())[1] = 0xffffffffu;

    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
    };
    const Case cases[] = {
        { "entity bomb", blobOf(entityBomb()) },
        { "200000 nested elements", blobOf(nested(200000)) },
        { "bad channel index -5", blobOf(stateWith("-5", "0.5")) },
        { "bad channel index 2", blobOf(stateWith("2", "0.5")) },
        { "bad channel index text", blobOf(stateWith("left", "0.5")) },
        { "nan values", blobOf(stateWith("0", "nan")) },
        { "inf values", blobOf(stateWith("1", "inf")) },
        { "-inf values", blobOf(stateWith("1", "-inf")) },
        { "huge values", blobOf(stateWith("0", "1e9")) },
        { "negative values", blobOf(stateWith("0", "-1e9")) },
        { "truncated blob", truncated },
        { "oversized length", oversized },
        { "wrong magic", blobOf(stateWith("0", "0.5"), 0x12345678) },
        { "document above the size cap", blobOf("<tirnelPatch>" + juce::String::repeatedString("<a/>", 1200000) + "</tirnelPatch>") },
        { "empty text", blobOf("") },
        { "not xml", blobOf("\x01\x02garbage<<<>>>&&&") },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto p = makePrepared(44100.0, 512);
        p->setStateInformation(c.blob.getData(), static_cast<int>(c.blob.getSize()));
        expectSane(*p);
        p->setCurrentProgramStateInformation(c.blob.getData(), static_cast<int>(c.blob.getSize()));
        expectSane(*p);
    }
}

TEST(HostileState, HostileValuesKeepTheCurrentValueOrAreClamped)
{
    auto p = makePrepared(44100.0, 512);
    p->setParameter(11, 0.3f);
    const auto nanState = blobOf(stateWith("0", "nan"));
    p->setStateInformation(nanState.getData(), static_cast<int>(nanState.getSize()));
    // Program 0 channel A kept its earlier value for the non-finite entries.
    EXPECT_EQ(p->getParameter(11), 0.3f);
    const auto hugeState = blobOf(stateWith("0", "1e9"));
    p->setStateInformation(hugeState.getData(), static_cast<int>(hugeState.getSize()));
    EXPECT_EQ(p->getParameter(11), 1.0f);
    EXPECT_EQ(p->getParameterText(20), juce::String("4"));
}

TEST(HostileState, HostilePresetFilesAreRefused)
{
    juce::TemporaryFile file(".dwrp");
    for (const juce::String& text : { entityBomb(), nested(200000) })
    {
        ASSERT_TRUE(file.getFile().replaceWithText(text));
        EXPECT_EQ(SafeXmlReader::parseFile(file.getFile()), nullptr);
        auto p = makePrepared();
        EXPECT_EQ(p->readStateXml(SafeXmlReader::parseFile(file.getFile()), true), 0);
        expectSane(*p);
    }
}
