/*
 * Checks that a full state written by one processor is read back by a fresh one with every
 * program, channel, parameter and path kept, even when the paths are random byte strings, odd
 * names or very long. Each case fills a Written record and pushes it into a source processor
 * program by program through fill. It serialises the source with getStateInformation, restores
 * that into a second processor with restoreState, and compares the two through expectRestored.
 * That comparison expects paths as PresetPaths and StoredPath normalise them, and values only to
 * the precision the text form keeps. The last test edits a state by hand so that it holds paths
 * that cannot be kept, and checks that only those paths are lost and that writing again reaches a
 * fixed point.
 */
#include "DurovexCorvantisAudioProcessor.h"
#include "ParameterTable.h"
#include "PresetPaths.h"
#include "ImpulseResponsePath.h"
#include "SafeXmlReader.h"
#include "StoredPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace
{
// Two channels per program; the Written arrays and every channel loop in these tests are sized by
// it.
constexpr int numChannels = 2;

// The bytes are decoded as UTF-8 up to their first zero byte, since only c_str is passed; the
// generators below never put a zero inside.
juce::String fromBytes(const std::string& bytes) { return juce::String(juce::CharPointer_UTF8(bytes.c_str())); }

// Path bytes as a file system may hold them: plain names and separators, UTF-8 of any code
// point (surrogates and beyond Unicode included), Windows-1252 bytes, control characters.
// Leaves out the byte strings JUCE cannot hold (it sizes a string by decoding it, and an
// overlong zero ends that count early).
std::string arbitraryPathBytes(std::mt19937& random);

// Draws 0 to 300 pieces, each of one of six kinds with equal chance, so the byte length can exceed
// the piece count: three pieces of the multi-byte kinds give up to twelve bytes.
std::string anyPathBytes(std::mt19937& random)
{
    // The byte range starts at 1 so that no raw byte is zero and cuts the string short in
    // fromBytes.
    std::uniform_int_distribution<int> kind(0, 5), length(0, 300), byte(1, 255), ascii(0x20, 0x7e);
    std::string bytes;
    const int n = length(random);
    for (int i = 0; i < n; ++i)
    {
        switch (kind(random))
        {
        case 0: bytes += static_cast<char>(ascii(random)); break;
        case 1: bytes += (random() % 2 == 0) ? '/' : '\\'; break;
        case 2: bytes += static_cast<char>(byte(random)); break;
        case 3: bytes += "\x96"; break;
        case 4: bytes += "\xed\xa0\x80"; break;
        default:
        {
            // Any value below 0x110000, surrogates included; zero is skipped because it would end
            // the string.
            const juce::juce_wchar c = static_cast<juce::juce_wchar>(random() % 0x110000);
            if (c == 0)
                break;
            // The buffer is zeroed, so after write puts its bytes at the start, the next byte ends
            // the string for the append.
            char encoded[8] = {};
            juce::CharPointer_UTF8(encoded).write(c);
            bytes += encoded;
            break;
        }
        }
    }
    return bytes;
}

// Draws again until the byte count JUCE works out by decoding is at least the raw size; an empty
// draw passes, because both counts are zero.
std::string arbitraryPathBytes(std::mt19937& random)
{
    for (;;)
    {
        const std::string bytes = anyPathBytes(random);
        if (juce::CharPointer_UTF8::getBytesRequiredFor(juce::CharPointer_UTF8(bytes.c_str())) >= bytes.size())
            return bytes;
    }
}

// A third of the time 0, a third 1, and otherwise a uniform value in [0, 1).
float extremeOrAny(std::mt19937& random)
{
    switch (random() % 3)
    {
    case 0: return 0.0f;
    case 1: return 1.0f;
    default: return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
    }
}

// What each program and channel is expected to hold: the preset path, the IR path kept as text
// parameter 0, and every parameter value, which {} starts at zero.
struct Written
{
    juce::String presetPath[DurovexCorvantisAudioProcessor::numPrograms][numChannels];
    juce::String irPath[DurovexCorvantisAudioProcessor::numPrograms][numChannels];
    float values[DurovexCorvantisAudioProcessor::numPrograms][numChannels][ParameterTable::size] {};
};

// The program is chosen before the channel, so the channel selected is the one inside that
// program.
void setChannel(DurovexCorvantisAudioProcessor& processor, int program, int channel)
{
    processor.setCurrentProgram(program);
    processor.setActiveChannel(channel);
}

// Compares values as the text form keeps them: a parameter with no steps only as on (above zero)
// or off, a choice by the entry both values map to, and any other within 0.00001 for five written
// decimals.
void expectSameSound(int index, float expected, float actual, const std::string& where)
{
    const ParameterDefinition& p = ParameterTable::get(index);
    if (p.steps == 0)
        EXPECT_EQ(expected > 0.0f, actual > 0.0f) << where;
    else if (p.isChoice)
        EXPECT_EQ(ParameterTable::choiceEntry(index, expected), ParameterTable::choiceEntry(index, actual)) << where;
    else
        EXPECT_NEAR(expected, actual, 0.00001) << where;
}

// Each test gets an empty folder of its own: the temporary file's path is made into a directory in
// SetUp and deleted with its contents in TearDown.
class StateWrittenIsReadBack : public ::testing::Test
{
protected:
    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // Every processor in a test shares the folder, so the source and the restored processor
    // resolve preset paths against the same place.
    std::unique_ptr<DurovexCorvantisAudioProcessor> make()
    {
        auto processor = std::make_unique<DurovexCorvantisAudioProcessor>();
        processor->setPresetFolder(folder);
        return processor;
    }

    // Sets every program and channel of source from what, in program order.
    void fill(DurovexCorvantisAudioProcessor& source, const Written& what)
    {
        for (int p = 0; p < DurovexCorvantisAudioProcessor::numPrograms; ++p)
            for (int c = 0; c < numChannels; ++c)
            {
                // The selection comes first so that the values and paths set after it land in
                // program p, channel c.
                setChannel(source, p, c);
                for (int i = 0; i < ParameterTable::size; ++i)
                    source.setParameter(i, what.values[p][c][i]);
                source.setCurrentPresetPath(what.presetPath[p][c]);
                source.setTextParameter(0, what.irPath[p][c]);
            }
        // Ends on program 7, channel 1, so that expectRestored can tell a selection read back from
        // a default one.
        setChannel(source, 7, 1);
    }

    // Every program of restored holds what was written, paths as the readers keep them.
    void expectRestored(DurovexCorvantisAudioProcessor& restored, const Written& what)
    {
        // Checked before the loop, because setChannel in the loop changes the selection.
        EXPECT_EQ(restored.getCurrentProgram(), 7);
        EXPECT_EQ(restored.getActiveChannel(), 1);
        for (int p = 0; p < DurovexCorvantisAudioProcessor::numPrograms; ++p)
            for (int c = 0; c < numChannels; ++c)
            {
                setChannel(restored, p, c);
                const std::string where = "program " + std::to_string(p) + ", channel " + std::to_string(c);
                const juce::String& preset = what.presetPath[p][c];
                // A preset path that StoredPath does not keep is expected to become empty, and
                // what is left is sanitised against the folder, which is how the readers keep it.
                EXPECT_EQ(restored.getCurrentPresetPath(),
                          PresetPaths::sanitisePresetPath(StoredPath::isKeepable(preset) ? preset : juce::String(), folder))
                    << where;
                // The IR path is expected as keepableIrPath makes it, not as it was set.
                EXPECT_EQ(restored.getTextParameter(0), PresetPaths::keepableIrPath(what.irPath[p][c])) << where;
                for (int i = 0; i < ParameterTable::size; ++i)
                    expectSameSound(i, what.values[p][c][i], restored.getParameter(i),
                                    where + ", parameter " + std::to_string(i));
            }
    }

    void expectReadBackWhole(const Written& what)
    {
        auto source = make();
        fill(*source, what);
        juce::MemoryBlock state;
        source->getStateInformation(state);
        auto restored = make();
        // ASSERT stops this helper when the restore fails, so no comparison runs against a
        // processor that read nothing.
        ASSERT_TRUE(restored->restoreState(state.getData(), static_cast<int>(state.getSize())));
        expectRestored(*restored, what);

        // The current program's state and the preset of the active channel are read whole too.
        juce::MemoryBlock program;
        // The program state is only checked to parse, not compared value by value.
        source->getCurrentProgramStateInformation(program);
        EXPECT_NE(SafeXmlReader::parseStateBlob(program.getData(), static_cast<int>(program.getSize())), nullptr);
        // The preset form is written with a UTF-8 encoding declaration, parsed by SafeXmlReader
        // and loaded into the restored processor as a preset.
        juce::XmlElement::TextFormat presetFormat;
        presetFormat.customEncoding = "UTF-8";
        auto preset = SafeXmlReader::parse(source->createStateXml(true)->toString(presetFormat));
        ASSERT_NE(preset, nullptr);
        EXPECT_EQ(restored->readStateXml(std::move(preset), true), DurovexCorvantisAudioProcessor::presetLoaded);
    }
};
}

TEST_F(StateWrittenIsReadBack, ArbitraryPathBytesAndExtremeValuesNeverCostTheState)
{
    // A fixed seed keeps the twelve rounds the same on each run; round 0 sets every value to 0,
    // round 1 to 1, and later rounds mix extremes with random values.
    std::mt19937 random(22);
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE(round);
        Written what;
        for (int p = 0; p < DurovexCorvantisAudioProcessor::numPrograms; ++p)
            for (int c = 0; c < numChannels; ++c)
            {
                what.presetPath[p][c] = fromBytes(arbitraryPathBytes(random));
                what.irPath[p][c] = fromBytes(arbitraryPathBytes(random));
                for (int i = 0; i < ParameterTable::size; ++i)
                    what.values[p][c][i] = round == 0 ? 0.0f : round == 1 ? 1.0f : extremeOrAny(random);
            }
        expectReadBackWhole(what);
        // Stops at the first failing round so that one fault does not repeat through eleven more
        // rounds of output.
        if (HasFatalFailure() || HasNonfatalFailure())
            return;
    }
}

TEST_F(StateWrittenIsReadBack, FileNamesThatAreNotTextAndTheLongestKeptPathsAreReadBack)
{
    // Grows by one highest code point at a time until the string is one character short of
    // maximumLength; the next case adds one more character and reaches it.
    juce::String longest = "/";
    while (longest.length() < ImpulseResponsePath::maximumLength - 1)
        longest += juce::String::charToString(0x10ffff);
    struct Case
    {
        const char* name;
        juce::String path;
    };
    const Case cases[] = {
        { "Windows-1252 dash", fromBytes("/impulses/Room \x96 Hall.wav") },
        { "encoded surrogate", fromBytes("/impulses/a\xed\xa0\x80.wav") },
        { "control character", fromBytes("Live\x16.dwrp") },
        { "259 characters written as references", longest },
        { "260 characters", longest + "x" },
        { "15000 accented characters", juce::String::repeatedString(juce::String::charToString(0xe9), 15000) },
        { "a name of one space", " " },
        { "a name of spaces", "   " },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Written what;
        for (int p = 0; p < DurovexCorvantisAudioProcessor::numPrograms; ++p)
            for (int ch = 0; ch < numChannels; ++ch)
            {
                // One path per case is used for every preset and IR path, so a path that is lost
                // shows up in each program and channel.
                what.presetPath[p][ch] = c.path;
                what.irPath[p][ch] = c.path;
                for (int i = 0; i < ParameterTable::size; ++i)
                    what.values[p][ch][i] = static_cast<float>((p + ch + i) % 2);
            }
        expectReadBackWhole(what);
    }
}

TEST_F(StateWrittenIsReadBack, APathThatCannotBeKeptCostsOnlyItself)
{
    auto source = make();
    // Program 3, channel A gets a known input volume, so the test can show its values outlive the
    // paths that are dropped.
    setChannel(*source, 3, 0);
    source->setParameter(ParameterTable::inputVolume, 0.25f);
    auto xml = source->createStateXml(false);
    // In the full state, the children of Properties are the programs, and each program's children
    // are its channels.
    auto* program3 = xml->getChildByName("Properties")->getChildElement(3);
    auto* channelA = program3->getChildElement(0);
    channelA->setAttribute("presetPath", "LONG");
    // The IR path text gets a control byte; the test expects it read back empty.
    channelA->getChildByAttribute("property", "irPathText")->addTextElement("/impulses/a\x01.wav");
    // Written by hand: the accented characters as they are, not as references.
    const juce::String text = xml->toString().replace(
        "\"LONG\"", "\"" + juce::String::repeatedString(juce::String::charToString(0xe9), 15000) + "\"");
    juce::MemoryBlock state;
    juce::MemoryOutputStream out(state, false);
    // The state is assembled by hand: a header int, then the byte count including the terminating
    // zero, then the UTF-8 text with its zero.
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.getNumBytesAsUTF8() + 1));
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    // Flushed before the block is read, so that the state holds every byte written.
    out.flush();

    auto restored = make();
    ASSERT_TRUE(restored->restoreState(state.getData(), static_cast<int>(state.getSize())));
    EXPECT_EQ(restored->getCurrentProgram(), 3);
    EXPECT_EQ(restored->getCurrentPresetPath(), juce::String());
    EXPECT_EQ(restored->getTextParameter(0), juce::String());
    EXPECT_NEAR(restored->getParameter(ParameterTable::inputVolume), 0.25f, 0.00001f);
    // Channel 1 of program 3 was not edited, so it still has the path a new processor writes
    // there.
    EXPECT_EQ(restored->getPresetPath(1), juce::String("A Clean.dwrp"));

    // What it writes now is read back as it is.
    juce::MemoryBlock again;
    // Writes the restored state again; reading that into a third processor and writing once more
    // must give the same bytes, which shows that once the unkeepable paths are gone, a write and a
    // read change nothing more.
    restored->getStateInformation(again);
    auto third = make();
    ASSERT_TRUE(third->restoreState(again.getData(), static_cast<int>(again.getSize())));
    juce::MemoryBlock fixpoint;
    third->getStateInformation(fixpoint);
    EXPECT_EQ(fixpoint, again);
}
