/*
 * Tests the XML the processor writes as a preset (createStateXml(true)) and as a full state
 * (false), and how readStateXml, restoreState and the program-state calls read it back. The cases
 * cover the exact shape and default texts of a preset; round trips of presets, full states and the
 * current program's state; the status numbers the preset reader answers with for altered or
 * foreign files; and the locked input channel. They also cover the full-state reader's tolerance
 * of letter case, attribute position and out-of-range channels, and how values it had to change
 * are named. Each test uses a fresh temporary folder as the preset folder, and processors come
 * from make or from ProcessorTestSupport's makePrepared.
 */
#include "PresetPaths.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace ProcessorTestSupport;
using Processor = DurovexCorvantisAudioProcessor;

namespace
{
// Same folder set-up as the other state tests: the temporary file's path is made into a directory
// before each test and removed after it.
class StateXmlTest : public ::testing::Test
{
protected:
    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();

    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // Values as the text form keeps them: switches on or off, choices on their entry, knobs to
    // five decimals.
    static void expectSameSetting(Processor& a, Processor& b)
    {
        // Covers the 44 numbered parameters, and only for the program and channel currently
        // selected in each processor.
        for (int i = 0; i < 44; ++i)
        {
            SCOPED_TRACE(i);
            const ParameterDefinition& d = ParameterTable::get(i);
            if (d.steps == 0)
                EXPECT_EQ(a.getParameter(i) > 0.0f, b.getParameter(i) > 0.0f);
            else if (d.isChoice)
                EXPECT_EQ(ParameterTable::choiceEntry(i, a.getParameter(i)), ParameterTable::choiceEntry(i, b.getParameter(i)));
            else
                EXPECT_NEAR(a.getParameter(i), b.getParameter(i), 1.0e-5f);
        }
    }

    std::unique_ptr<Processor> make()
    {
        auto p = std::make_unique<Processor>();
        p->setPresetFolder(folder);
        return p;
    }
    // Creates the file so that an IR path set from it names a file that exists in the preset
    // folder.
    juce::File existingWav(const char* name)
    {
        juce::File f = folder.getChildFile(name);
        f.replaceWithText("RIFF");
        return f;
    }
    // Plain juce::parseXML, which returns null for text it cannot parse, as the preset reader case
    // with a null element expects.
    static std::unique_ptr<juce::XmlElement> parse(const juce::String& text) { return juce::parseXML(text); }
    // Collects the element children in document order so that tests can index them by position.
    static std::vector<const juce::XmlElement*> children(const juce::XmlElement& e)
    {
        std::vector<const juce::XmlElement*> c;
        for (auto* child : e.getChildIterator())
            c.push_back(child);
        return c;
    }
};

// The text a fresh processor writes for each parameter in index order: switches as true or false,
// choices as whole numbers, knobs to five decimals.
const char* const defaultTexts[44] = {
    "true",    "0",       "0.50000", "false",   "0.00000", "0.10000", "0.10000", "0",       "true",
    "0",       "0",       "0.55600", "0.18000", "0.57600", "0.67600", "true",    "0.50000", "0.00000",
    "false",   "true",    "0",       "0",       "false",   "false",   "0.50000", "0.00000", "0.11538",
    "0.50000", "true",    "0",       "1",       "false",   "false",   "0.63810", "0.00000", "0.76923",
    "0.50000", "0.50000", "false",   "false",   "0.00000", "1.00000", "0.19200", "false",
};
}

TEST_F(StateXmlTest, DefaultPresetHasItsExactShape)
{
    auto p = make();
    auto xml = p->createStateXml(true);
    EXPECT_EQ(xml->getTagName(), juce::String("tirnelPatch"));
    // The root must carry exactly one attribute, so any added attribute fails the test.
    ASSERT_EQ(xml->getNumAttributes(), 1);
    EXPECT_EQ(xml->getAttributeName(0), juce::String("version"));
    EXPECT_EQ(xml->getAttributeValue(0), juce::String("1.0"));
    auto top = children(*xml);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]->getTagName(), juce::String("DeviceName"));
    EXPECT_EQ(top[0]->getAllSubText(), juce::String("Durovex Corvantis"));
    const juce::XmlElement& properties = *top[1];
    EXPECT_EQ(properties.getTagName(), juce::String("Properties"));
    const char* const head[3][2] = { { "deviceProductID", "com.tirnel.DuroveCorvantis" },
                                     { "deviceVersion", "1.0.1" },
                                     { "presetVersion", "1.0" } };
    // The three header attributes are checked by position as well as by name.
    ASSERT_EQ(properties.getNumAttributes(), 3);
    for (int a = 0; a < 3; ++a)
    {
        EXPECT_EQ(properties.getAttributeName(a), juce::String(head[a][0]));
        EXPECT_EQ(properties.getAttributeValue(a), juce::String(head[a][1]));
    }
    auto values = children(properties);
    // 44 Value elements, one per parameter, then a single Text element for the IR path.
    ASSERT_EQ(values.size(), 45u);
    for (int i = 0; i < 44; ++i)
    {
        SCOPED_TRACE(i);
        const juce::XmlElement& v = *values[static_cast<size_t>(i)];
        EXPECT_EQ(v.getTagName(), juce::String("Value"));
        ASSERT_EQ(v.getNumAttributes(), 2);
        EXPECT_EQ(v.getAttributeName(0), juce::String("property"));
        EXPECT_EQ(v.getAttributeValue(0), p->getParameterName(i));
        EXPECT_EQ(v.getAttributeName(1), juce::String("type"));
        // Parameters with no steps are typed boolean; all others are typed number.
        EXPECT_EQ(v.getAttributeValue(1), juce::String(ParameterTable::get(i).steps == 0 ? "boolean" : "number"));
        EXPECT_EQ(v.getAllSubText(), juce::String(defaultTexts[i]));
    }
    const juce::XmlElement& text = *values[44];
    EXPECT_EQ(text.getTagName(), juce::String("Text"));
    EXPECT_EQ(text.getAttributeValue(0), juce::String("irPathText"));
    EXPECT_EQ(text.getAttributeValue(1), juce::String("text"));
    EXPECT_EQ(text.getAllSubText(), juce::String());
    // Pins the exact serialised form of one value, including attribute order and quoting.
    EXPECT_TRUE(xml->toString().contains("<Value property=\"ampLow\" type=\"number\">0.55600</Value>"));
}

TEST_F(StateXmlTest, PresetRoundTripKeepsEveryValue)
{
    // Seed 7 keeps the five rounds of random values the same on each run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    for (int round = 0; round < 5; ++round)
    {
        auto a = make();
        auto b = make();
        for (int i = 0; i < 44; ++i)
            a->setParameter(i, value(random));
        a->setParameter(1, 0.0f); // the locked input channel stays out of presets
        // The IR path names a file that exists, since the round trip expects it back unchanged.
        a->setIrPath(existingWav("cab.wav").getFullPathName());

        const juce::String text = a->createStateXml(true)->toString();
        EXPECT_EQ(b->readStateXml(parse(text), true), Processor::presetLoaded);
        expectSameSetting(*a, *b);
        EXPECT_EQ(b->getIrPath(), a->getIrPath());
        // Neither processor counts as modified against the preset text, so the compare works at
        // the precision the text keeps.
        EXPECT_FALSE(b->isPresetModified(parse(text)));
        EXPECT_FALSE(a->isPresetModified(parse(text)));
        // Moving parameter 13 to the other side of 0.5 changes it by far more than rounding, for
        // example from 0.3 to 0.9.
        b->setParameter(13, b->getParameter(13) > 0.5f ? 0.1f : 0.9f);
        EXPECT_TRUE(b->isPresetModified(parse(text)));
    }
}

TEST_F(StateXmlTest, PresetReaderAnswersWithItsStatus)
{
    auto source = make();
    source->setParameter(11, 0.9f);
    const juce::String preset = source->createStateXml(true)->toString();
    const juce::String fullState = source->createStateXml(false)->toString();

    struct Case
    {
        juce::String text;
        int status;
        bool changes;
    };
    // Status 1 loads; a presetVersion of 1.1 answers 4 and still loads; another product ID answers
    // 2 and loads nothing; a different root or Properties name, or a full state, answers 0.
    const Case cases[] = {
        { preset, 1, true },
        { preset.replace("presetVersion=\"1.0\"", "presetVersion=\"1.1\""), 4, true },
        { preset.replace("com.tirnel.DuroveCorvantis", "com.other.Amp"), 2, false },
        { preset.replace("tirnelPatch", "otherPatch"), 0, false },
        { preset.replace("Properties", "Settings"), 0, false },
        { preset.replace("tirnelPatch", "TIRNELPATCH").replace("Properties", "properties"), 1, true },
        { fullState, 0, false },
    };
    for (const Case& c : cases)
    {
        auto p = make();
        const int status = p->readStateXml(parse(c.text), true);
        EXPECT_EQ(status, c.status) << c.text.substring(0, 300);
        // A loaded preset must give exactly 0.9f back from its written text; one not loaded must
        // leave the default in place.
        EXPECT_EQ(p->getParameter(11), c.changes ? 0.9f : p->getParameterDefaultValue(11));
    }
    auto p = make();
    EXPECT_EQ(p->readStateXml(nullptr, true), 0);
}

TEST_F(StateXmlTest, LockedInputChannelKeepsItsValueWhenAPresetLoads)
{
    auto source = make();
    source->setParameter(1, 1.0f);
    const juce::String preset = source->createStateXml(true)->toString();

    // A prepared processor, so that the test can check its modules are ready and it is not
    // suspended after the load.
    auto p = makePrepared();
    p->setPresetFolder(folder);
    // While the input channel is locked, the preset's different input channel neither counts as a
    // change nor gets loaded, and the text stays "0".
    EXPECT_FALSE(p->isPresetModified(parse(preset)));
    EXPECT_EQ(p->readStateXml(parse(preset), true), 1);
    EXPECT_EQ(p->getParameterText(1), juce::String("0"));

    // Unlocked, the same preset counts as modified and its input channel, written as 1.0, reads as
    // "3".
    p->setStaticParameterLocked("inputChannel", false);
    EXPECT_TRUE(p->isPresetModified(parse(preset)));
    EXPECT_EQ(p->readStateXml(parse(preset), true), 1);
    EXPECT_EQ(p->getParameterText(1), juce::String("3"));
    EXPECT_TRUE(p->areModulesReady());
    EXPECT_FALSE(p->isSuspended());
}

TEST_F(StateXmlTest, FullStateRoundTripRestoresEveryProgramAndChannel)
{
    auto a = make();
    const juce::File ir = existingWav("hall.wav");
    for (int program = 0; program < 12; ++program)
    {
        a->setCurrentProgram(program);
        for (int channel = 0; channel < 2; ++channel)
        {
            a->setActiveChannel(channel);
            for (int i = 0; i < 44; ++i)
                a->setParameter(i, static_cast<float>((i * 7 + program * 13 + channel * 5) % 100) / 99.0f);
            a->setCurrentPresetPath("Bank " + juce::String(program) + "\\P" + juce::String(channel) + ".dwrp");
            // An IR path on every third program and channel pair, so that both set and empty IR
            // paths travel through the state.
            if ((program + channel) % 3 == 0)
                a->setIrPath(ir.getFullPathName());
        }
        // The active channel is kept per program; program 7 ends on channel 7 % 2 = 1, which the
        // test expects after the restore.
        a->setActiveChannel(program % 2);
    }
    a->setCurrentProgram(7);
    // Unlocked before writing, so the state has to carry the lock for b to read it back unlocked.
    a->setStaticParameterLocked("inputChannel", false);

    juce::MemoryBlock blob;
    a->getStateInformation(blob);
    ASSERT_GT(blob.getSize(), 9u);
    EXPECT_EQ(std::memcmp(blob.getData(), "VC2!", 4), 0);
    // The length field after the four tag bytes equals the blob size less nine.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(static_cast<const char*>(blob.getData()) + 4), blob.getSize() - 9);

    auto b = makePrepared(48000.0, 256);
    b->setPresetFolder(folder);
    b->setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
    EXPECT_EQ(b->getCurrentProgram(), 7);
    EXPECT_EQ(b->getActiveChannel(), 1);
    EXPECT_FALSE(b->isStaticParameterLocked("inputChannel"));
    EXPECT_TRUE(b->areModulesReady());
    // The whole-state XML of both processors must be equivalent, which covers the programs and
    // channels that expectSameSetting does not select.
    EXPECT_TRUE(a->createStateXml(false)->isEquivalentTo(b->createStateXml(false).get(), false));
    expectSameSetting(*a, *b);
    // The program name matches the active channel's preset file name, without its folder or
    // extension.
    EXPECT_EQ(b->getProgramName(7), juce::String("P1"));
    EXPECT_EQ(b->getPresetPath(0), juce::String("Bank 7\\P0.dwrp"));
}

TEST_F(StateXmlTest, CurrentProgramStateRoundTrip)
{
    auto a = make();
    a->setCurrentProgram(4);
    a->setActiveChannel(1);
    a->setParameter(12, 0.33f);
    a->setCurrentPresetPath("Solo.dwrp");
    juce::MemoryBlock blob;
    a->getCurrentProgramStateInformation(blob);

    auto b = make();
    b->setCurrentProgram(9);
    b->setCurrentProgramStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
    // The program's state carries its channel, values and preset path but not its number, so b
    // stays on program 9.
    EXPECT_EQ(b->getCurrentProgram(), 9);
    EXPECT_EQ(b->getActiveChannel(), 1);
    EXPECT_NEAR(b->getParameter(12), 0.33f, 1.0e-5f);
    EXPECT_EQ(b->getCurrentPresetPath(), juce::String("Solo.dwrp"));
}

TEST_F(StateXmlTest, FullStateReaderQuirks)
{
    auto a = make();
    a->setCurrentProgram(3);
    a->setParameter(11, 0.8f);
    a->setCurrentProgram(5);
    // Written with program 5 selected and program 3 holding 0.8 at parameter 11; each block below
    // reads this text into a fresh processor.
    const juce::String state = a->createStateXml(false)->toString();

    {   // the root name is compared without letter case
        auto b = make();
        EXPECT_EQ(b->readStateXml(parse(state.replace("tirnelPatch", "TirnelPATCH")), false), 5);
        EXPECT_EQ(b->getCurrentProgram(), 5);
    }
    {   // another root is ignored but still answers 5
        auto b = make();
        EXPECT_EQ(b->readStateXml(parse(state.replace("tirnelPatch", "otherPatch")), false), 5);
        // Nothing is read from the other root, so the selection stays on program 0 in spite of the
        // status.
        EXPECT_EQ(b->getCurrentProgram(), 0);
    }
    {   // attributes are read by position: activePreset is the fourth
        auto b = make();
        auto xml = parse(state);
        auto* properties = xml->getChildByName("Properties");
        properties->removeAttribute("activePreset");
        properties->setAttribute("deviceProductID", "5"); // first attribute now reads 5
        properties->setAttribute("x", "3");               // the fourth attribute
        // With program 3 named in the fourth attribute, the reader selects it and its value at
        // parameter 11 is read as written.
        EXPECT_EQ(b->readStateXml(std::move(xml), false), 5);
        EXPECT_EQ(b->getCurrentProgram(), 3);
        EXPECT_NEAR(b->getParameter(11), 0.8f, 1.0e-5f);
    }
    {   // an active channel other than 0 or 1 selects channel A
        auto b = make();
        auto xml = parse(state);
        for (auto* preset : xml->getChildByName("Properties")->getChildIterator())
            preset->setAttribute("activeChannel", "7");
        b->readStateXml(std::move(xml), false);
        EXPECT_EQ(b->getActiveChannel(), 0);
        EXPECT_EQ(b->getCurrentProgram(), 5);
    }
}

// The full-state reader reads every value; those that do not read as the writer writes them are
// changed to be read, and each is named with its program and channel, for the desktop program to
// keep a copy of what it stored and tell the user. Values as written, and a careful hand edit of
// them, are not named.
TEST_F(StateXmlTest, ValuesChangedToBeReadAreNamedWithTheirProgramAndChannel)
{
    struct Case
    {
        const char* parameter;
        const char* text;
        bool changed;
    };
    const Case cases[] = {
        { "ampVolume", "banana", true },   { "ampVolume", "0.5x", true },   { "ampVolume", "-0.1", true },
        { "ampVolume", "1.00001", true },  { "ampVolume", "nan", true },    { "ampVolume", "1e400", true },
        { "ampVolume", "", true },         { "ampType", "7", true },        { "ampType", "1.5", true },
        { "ampType", "-1", true },         { "gateOn", "1", true },         { "gateOn", "yes", true },
        { "ampVolume", "0.67600", false }, { "ampVolume", " 0.25 ", false }, { "ampVolume", "1", false },
        { "ampVolume", "5e-1", false },    { "ampType", "2", false },       { "ampType", "0", false },
        { "gateOn", "true", false },       { "gateOn", "false", false },
    };
    auto a = make();
    // The state of a fresh processor, reparsed for each case so that no edit carries over to the
    // next.
    const juce::String state = a->createStateXml(false)->toString();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(juce::String(c.parameter) + " \"" + c.text + "\"");
        auto xml = parse(state);
        // Program 3, channel B.
        auto* channel = children(*children(*xml->getChildByName("Properties"))[2])[1];
        // Only the Value whose property matches has its text replaced; all others keep what was
        // written.
        for (auto* value : channel->getChildIterator())
            if (value->getStringAttribute("property") == c.parameter)
            {
                value->deleteAllChildElements();
                value->addTextElement(c.text);
            }
        juce::MemoryBlock blob;
        // Wrapped in the binary form a host hands back, so the edit goes through restoreState as a
        // real restore would.
        juce::AudioProcessor::copyXmlToBinary(*xml, blob);
        auto b = make();
        juce::StringArray changed;
        ASSERT_TRUE(b->restoreState(blob.getData(), static_cast<int>(blob.getSize()), &changed));
        if (c.changed)
            EXPECT_EQ(changed, juce::StringArray(juce::String(c.parameter) + " \"" + c.text + "\" (program 3, channel B)"));
        else
            EXPECT_TRUE(changed.isEmpty()) << changed.joinIntoString("; ");
    }
    // Nothing in a state as written is named.
    juce::MemoryBlock blob;
    a->getStateInformation(blob);
    juce::StringArray changed;
    // A state exactly as written must restore without a single value named.
    ASSERT_TRUE(make()->restoreState(blob.getData(), static_cast<int>(blob.getSize()), &changed));
    EXPECT_TRUE(changed.isEmpty()) << changed.joinIntoString("; ");
}
