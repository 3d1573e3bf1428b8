/*
 * Feeds the processor state blobs and preset files that are malformed, enormous, deeply nested or
 * full of out-of-range values, and checks that loading them neither hangs nor crashes and leaves a
 * usable processor. Small builders make the inputs: a header-plus-text blob like the host stores,
 * a patch document whose channel and value texts the caller picks, and documents built to strain
 * an XML parser. After each load expectSane checks the processor's flags, channel, every parameter
 * and one processed block. Host blobs, preset files read through SafeXmlReader, rollback after a
 * failed load, and very long preset paths restored on a SmallStackThread are covered in turn.
 */
#include "ProcessorTestSupport.h"
#include "SafeXmlReader.h"
#include "SmallStackThread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using namespace ProcessorTestSupport;

namespace
{
// Lays out a 32-bit magic word, a 32-bit length and the UTF-8 text with its terminating zero; a
// negative declared length means the real one, so "ab" gives a length of 3 and an 11-byte blob,
// while passing another magic or length forges a bad header.
juce::MemoryBlock blobOf(const juce::String& text, juce::uint32 magic = 0x21324356, juce::int64 declared = -1)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out(blob, false);
    out.writeInt(static_cast<int>(magic));
    out.writeInt(static_cast<int>(declared < 0 ? text.getNumBytesAsUTF8() + 1 : declared));
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    // The stream writes into blob directly; flushing trims blob to the bytes written before it is
    // returned, since out is only destroyed after the return.
    out.flush();
    return blob;
}

// Each entity lolN holds ten references to lol(N-1), so &lol9; would expand to 10^9 copies of the
// three-letter base text, about 3 GB, from a document of under a kilobyte.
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

// JUCE's loadFromHexString skips characters that are not hex digits, so the spaces in the hex
// strings below only group the bytes.
juce::MemoryBlock fromHex(const char* hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString(hex);
    return block;
}

// Unlike blobOf, no header and no terminating zero: the bytes as a preset file would hold them.
juce::MemoryBlock bytesOf(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Nesting far beyond what the parser's recursion survives, behind markup a screen could misread.
juce::String strayQuoteBeforeDeepNesting()
{
    // The attribute's quote never closes, and 30000 unclosed <b> elements (90000 characters)
    // follow it.
    return "<r><a '" + juce::String::repeatedString("<b>", 30000);
}

juce::String unterminatedReferenceBeforeDeepNesting()
{
    // An unterminated numeric character reference, then a CDATA section that holds 30000 <b> tags.
    return "<r>&#x<![CDATA[" + juce::String::repeatedString("<b>", 30000) + "]]></r>";
}

// The text of a preset file or state that is not well-formed, each once a hang or crash of
// the parser.
std::vector<std::pair<const char*, juce::MemoryBlock>> malformedDocuments()
{
    return {
        { "instruction before text", bytesOf("<r><?x?>a</r>") },
        { "stray quote before deep nesting", bytesOf(strayQuoteBeforeDeepNesting()) },
        { "unterminated reference before deep nesting", bytesOf(unterminatedReferenceBeforeDeepNesting()) },
        { "unterminated reference", bytesOf("<r>&#x") },
        { "text ending inside a UTF-8 sequence", fromHex("3c613e62f7") },
    };
}

// Opens depth elements and closes none, so 200000 levels make 600000 bytes of text.
juce::String nested(int depth)
{
    juce::String s;
    s.preallocateBytes(static_cast<size_t>(depth) * 8);
    for (int i = 0; i < depth; ++i)
        s << "<a>";
    return s;
}

// Only channel 0 of preset 0 is filled in, with the same value text for all five properties, so
// one call tries a bad channel attribute and a bad number together.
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

// The checks every hostile load must pass, whatever was kept or dropped from the input.
void expectSane(DurovexCorvantisAudioProcessor& p)
{
    EXPECT_FALSE(p.isSuspended());
    EXPECT_TRUE(p.areModulesReady());
    EXPECT_TRUE(p.getActiveChannel() == 0 || p.getActiveChannel() == 1);
    // Indexes 0 to 43 cover every parameter; each must be finite and inside the normalised range.
    for (int i = 0; i < 44; ++i)
    {
        const float v = p.getParameter(i);
        EXPECT_TRUE(std::isfinite(v) && v >= 0.0f && v <= 1.0f) << i << " " << v;
    }
    // A block at 0.5 on both channels shows that the chain still produces finite output after the
    // load.
    auto block = constantBuffer(512, 0.5f, 0.5f);
    process(p, block);
    EXPECT_TRUE(std::isfinite(block.getSample(0, 511)));
}
}

TEST(HostileState, BlobsFromOutsideNeverHangCrashOrLeaveBadValues)
{
    // A real state from a fresh processor, in its own scope so that processor is gone before any
    // hostile load.
    juce::MemoryBlock good;
    {
        DurovexCorvantisAudioProcessor source;
        source.getStateInformation(good);
    }
    juce::MemoryBlock truncated(good.getData(), good.getSize() / 2);
    juce::MemoryBlock oversized(good);
    // Overwrites the second 32-bit word, where blobOf puts the declared length, so the header
    // claims far more text than the blob holds.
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
        { "instruction before text", fromHex("56433221 0e000000 3c723e3c3f783f3e613c2f723e00") },
        { "stray quote before deep nesting", blobOf(strayQuoteBeforeDeepNesting()) },
        { "unterminated reference before deep nesting", blobOf(unterminatedReferenceBeforeDeepNesting()) },
        { "unterminated reference", fromHex("56433221 07000000 3c723e26237800") },
        { "text ending inside a UTF-8 sequence", fromHex("56433221 06000000 3c613e62f700") },
    };
    // A fresh prepared processor for each case keeps one case's leftovers out of the next.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto p = makePrepared(44100.0, 512);
        p->setStateInformation(c.blob.getData(), static_cast<int>(c.blob.getSize()));
        expectSane(*p);
        // The per-program entry point gets the same blob, on whatever state the first load left.
        p->setCurrentProgramStateInformation(c.blob.getData(), static_cast<int>(c.blob.getSize()));
        expectSane(*p);
    }
}

TEST(HostileState, HostileValuesKeepTheCurrentValueOrAreClamped)
{
    auto p = makePrepared(44100.0, 512);
    // Parameter 11 (ampLow) at a value no state below carries, so keeping it can be told apart
    // from overwriting it.
    p->setParameter(11, 0.3f);
    const auto nanState = blobOf(stateWith("0", "nan"));
    p->setStateInformation(nanState.getData(), static_cast<int>(nanState.getSize()));
    // Program 0 channel A kept its earlier value for the non-finite entries.
    EXPECT_EQ(p->getParameter(11), 0.3f);
    // 1e9 lies far above the range and must be clamped to its top, 1.0.
    const auto hugeState = blobOf(stateWith("0", "1e9"));
    p->setStateInformation(hugeState.getData(), static_cast<int>(hugeState.getSize()));
    EXPECT_EQ(p->getParameter(11), 1.0f);
    // Parameter 20 (the cabinet type) clamped to 1 shows as its highest choice, "4".
    EXPECT_EQ(p->getParameterText(20), juce::String("4"));
}

TEST(HostileState, HostilePresetFilesAreRefused)
{
    // One temporary file, overwritten with each document in turn.
    juce::TemporaryFile file(".dwrp");
    auto documents = malformedDocuments();
    // The entity bomb and the deep nesting join the malformed list for this test only.
    documents.emplace_back("entity bomb", bytesOf(entityBomb()));
    documents.emplace_back("200000 nested elements", bytesOf(nested(200000)));
    for (const auto& [name, contents] : documents)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(file.getFile().replaceWithData(contents.getData(), contents.getSize()));
        // The reader must refuse every document, returning null rather than a partial tree.
        EXPECT_EQ(SafeXmlReader::parseFile(file.getFile()), nullptr);
        auto p = makePrepared();
        // Given that null result, readStateXml reports 0 and the processor must still pass
        // expectSane.
        EXPECT_EQ(p->readStateXml(SafeXmlReader::parseFile(file.getFile()), true), 0);
        expectSane(*p);
    }
}

TEST(HostileState, MalformedStatesAndPresetsLeaveEverythingAsItWas)
{
    auto p = makePrepared();
    // A non-default program, value and text parameter, so a load that reset anything would change
    // the snapshot taken next.
    p->setCurrentProgram(3);
    p->setParameter(11, 0.3f);
    p->setTextParameter(0, "/home/u/cab.wav");
    const juce::String before = p->createStateXml(false)->toString();
    juce::TemporaryFile file(".dwrp");
    for (const auto& [name, text] : malformedDocuments())
    {
        SCOPED_TRACE(name);
        // Built by hand rather than with blobOf so the raw bytes, including the cut-off UTF-8
        // sequence, go in unconverted; the inner scope ends the stream so blob holds exactly what
        // was written.
        juce::MemoryBlock blob;
        {
            juce::MemoryOutputStream out(blob, false);
            out.writeInt(0x21324356);
            out.writeInt(static_cast<int>(text.getSize() + 1));
            out.write(text.getData(), text.getSize());
            out.writeByte(0);
        }
        p->setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
        p->setCurrentProgramStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
        ASSERT_TRUE(file.getFile().replaceWithData(text.getData(), text.getSize()));
        EXPECT_EQ(p->readStateXml(SafeXmlReader::parseFile(file.getFile()), true), 0);
        // A document that did not parse must not count as a change to the current preset.
        EXPECT_FALSE(p->isPresetModified(SafeXmlReader::parseFile(file.getFile())));
        // The full state as text must match the snapshot byte for byte after both blob loads and
        // the file read.
        EXPECT_EQ(p->createStateXml(false)->toString(), before);
        expectSane(*p);
    }
}

namespace
{
// Follows the document's layout: Properties, its first Preset, that preset's first Channel, whose
// presetPath is replaced; parameter 2 at 0.75 shows whether the rest of the state still arrives.
juce::MemoryBlock stateWithFirstPresetPath(const juce::String& path)
{
    DurovexCorvantisAudioProcessor source;
    source.setParameter(2, 0.75f);
    auto xml = source.createStateXml(false);
    xml->getChildByName("Properties")->getFirstChildElement()->getFirstChildElement()->setAttribute("presetPath", path);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*xml, blob);
    return blob;
}
}

TEST(HostileState, LongPresetPathsAreRefusedAloneWithoutDeepRecursion)
{
    // 80 KiB below the reader's cap leaves room for the rest of the state, so the longest path,
    // two characters repeated largest/2 times, is about largest characters and the blob stays
    // under the cap.
    const size_t largest = SafeXmlReader::maximumDocumentBytes - 80 * 1024;
    for (const juce::String& path : { juce::String::repeatedString("a\\", 8000), juce::String::repeatedString("a\\", 32000),
                                      juce::String::repeatedString("a\\", static_cast<int>(largest / 2)) })
    {
        const juce::MemoryBlock state = stateWithFirstPresetPath(path);
        DurovexCorvantisAudioProcessor processor;
        bool restored = false;
        // The restore runs inside a SmallStackThread, so, as the test's title puts it, a restore
        // that recursed deeper as the path grew could not pass.
        SmallStackThread host([&] { restored = processor.restoreState(state.getData(), static_cast<int>(state.getSize())); });
        host.runToEnd();
        EXPECT_TRUE(restored) << state.getSize();
        // The over-long path alone is refused: the restore still succeeds and parameter 2 keeps
        // the 0.75 stored with it.
        EXPECT_EQ(processor.getCurrentPresetPath(), juce::String());
        EXPECT_EQ(processor.getParameter(2), 0.75f);
    }
}
