#include "PresetPaths.h"
#include "ProcessorTestSupport.h"
#include "ScopedHome.h"

#include "../dsp/WavFixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <stdlib.h>

using namespace ProcessorTestSupport;
using Processor = DurovexCorvantisAudioProcessor;

namespace
{
enum class Shape
{
    hostState,
    presetFile
};

const char* nameOf(Shape shape) { return shape == Shape::hostState ? "host state" : "preset file"; }

// The element holding the impulse-response path of a setting (in a state: program 0, channel A).
juce::XmlElement& irTextOf(juce::XmlElement& xml, Shape shape)
{
    juce::XmlElement* parent = xml.getChildByName("Properties");
    if (shape == Shape::hostState)
        parent = parent->getFirstChildElement()->getFirstChildElement();
    return *parent->getChildByName("Text");
}

// A setting of default values naming irPath, written as it is: a state or a preset from
// outside need not follow the rule that the writer does.
std::unique_ptr<juce::XmlElement> settingNaming(Shape shape, const juce::String& irPath)
{
    Processor source;
    auto xml = source.createStateXml(shape == Shape::presetFile);
    juce::XmlElement& text = irTextOf(*xml, shape);
    text.deleteAllTextElements();
    text.addTextElement(irPath);
    return xml;
}

// A setting of default values naming irPath, as a preset file's text.
juce::String presetNaming(const juce::String& irPath) { return settingNaming(Shape::presetFile, irPath)->toString(); }

// Loads a setting of default values naming irPath, as the host's state chunk or as a preset.
void loadNaming(Processor& p, Shape shape, const juce::String& irPath)
{
    if (shape == Shape::presetFile)
    {
        ASSERT_EQ(p.readStateXml(juce::parseXML(presetNaming(irPath)), true), Processor::presetLoaded);
        return;
    }
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*settingNaming(shape, irPath), blob);
    p.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
}

// The impulse-response path the processor writes back for its current setting.
juce::String savedPath(Processor& p, Shape shape)
{
    juce::MemoryBlock blob;
    std::unique_ptr<juce::XmlElement> xml;
    if (shape == Shape::presetFile)
    {
        xml = p.createStateXml(true);
    }
    else
    {
        p.getStateInformation(blob);
        xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
    }
    return irTextOf(*xml, shape).getAllSubText();
}

// A response with taps far apart, so that it is unmistakable in the output.
void writeResponse(const juce::File& file)
{
    std::vector<float> samples(256, 0.0f);
    samples[0] = 1.0f;
    samples[100] = -0.8f;
    const auto bytes = wavfixture::floatWav(samples, 1, 48000);
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
}

// The left output for an impulse, once every fade has settled.
std::vector<float> impulseOutput(Processor& p)
{
    auto silence = constantBuffer(512, 0.0f, 0.0f);
    for (int i = 0; i < 40; ++i)
        process(p, silence);
    auto block = constantBuffer(512, 0.0f, 0.0f);
    block.setSample(0, 0, 1.0f);
    block.setSample(1, 0, 1.0f);
    process(p, block);
    return std::vector<float>(block.getReadPointer(0), block.getReadPointer(0) + 512);
}

// A file below folder whose full path is exactly length characters, its folders and name made
// of fill (in parts short enough in bytes for the file system).
juce::File fileWithPathLength(const juce::File& folder, int length, juce::juce_wchar fill)
{
    const juce::String unit = juce::String::charToString(fill);
    juce::File dir = folder;
    while (length - dir.getFullPathName().length() - 1 > 60)
        dir = dir.getChildFile(juce::String::repeatedString(unit, 50));
    const int nameLength = length - dir.getFullPathName().length() - 1;
    return dir.getChildFile(juce::String::repeatedString(unit, nameLength - 4) + ".wav");
}

class StoredImpulseResponsePath : public ::testing::Test
{
protected:
    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }
};
}

// A drive not mounted or a file renamed must not cost the user the path: it is kept, saved back
// as it was, and the response is heard once the file is there again.
TEST_F(StoredImpulseResponsePath, AMissingFileIsKeptPlaysDryAndLoadsOnceItIsThere)
{
    const juce::File later = folder.getChildFile(juce::String::fromUTF8("Impulses \xc3\xa9t\xc3\xa9")).getChildFile("Room.wav");
    const juce::String path = later.getFullPathName();
    struct Case
    {
        Shape shape;
        const char* whenThere;
        std::function<void(Processor&)> makeItHeard;
    };
    const Case cases[] = {
        { Shape::hostState, "next activation", [](Processor& p) { p.prepareToPlay(48000.0, 512); } },
        { Shape::hostState, "program change", [](Processor& p) { p.setCurrentProgram(0); } },
        { Shape::presetFile, "path set again", [](Processor& p) { p.setIrPath(p.getIrPath()); } },
        { Shape::presetFile, "next activation", [](Processor& p) { p.prepareToPlay(48000.0, 512); } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(nameOf(c.shape)) + ", " + c.whenThere);
        later.getParentDirectory().deleteRecursively();
        auto dry = makePrepared(48000.0, 512);
        loadNaming(*dry, c.shape, {});
        auto p = makePrepared(48000.0, 512);
        loadNaming(*p, c.shape, path);

        EXPECT_EQ(p->getIrPath(), path);
        EXPECT_FALSE(p->isPresetModified(juce::parseXML(presetNaming(path))));
        EXPECT_EQ(savedPath(*p, c.shape).toStdString(), path.toStdString());
        // The loader stays off: the output is the chain without it, not silence.
        EXPECT_FALSE(p->getIrLoader().isOn());
        EXPECT_EQ(impulseOutput(*p), impulseOutput(*dry));

        writeResponse(later);
        c.makeItHeard(*p);
        EXPECT_TRUE(p->getIrLoader().isOn());
        EXPECT_EQ(p->getIrLoader().getTextParameter(0), path);
        EXPECT_NE(impulseOutput(*p), impulseOutput(*dry));
        EXPECT_EQ(savedPath(*p, c.shape).toStdString(), path.toStdString());
    }
}

// Paths are counted in characters by the readers and the loader alike: a path that is
// accepted is heard, one that is too long is refused and the loader stays off.
TEST_F(StoredImpulseResponsePath, PathsAreCountedInCharactersByTheReadersAndTheLoader)
{
    const juce::juce_wchar threeBytes = 0x97f3;
    const juce::File accepted = fileWithPathLength(folder, 200, threeBytes);
    ASSERT_EQ(accepted.getFullPathName().length(), 200);
    ASSERT_GT(accepted.getFullPathName().getNumBytesAsUTF8(), 500u);
    writeResponse(accepted);
    const juce::File tooLong = fileWithPathLength(folder, 260, threeBytes);
    ASSERT_EQ(tooLong.getFullPathName().length(), 260);
    writeResponse(tooLong);

    for (Shape shape : { Shape::hostState, Shape::presetFile })
    {
        SCOPED_TRACE(nameOf(shape));
        auto dry = makePrepared(48000.0, 512);
        loadNaming(*dry, shape, {});
        const std::vector<float> dryOutput = impulseOutput(*dry);

        auto heard = makePrepared(48000.0, 512);
        loadNaming(*heard, shape, accepted.getFullPathName());
        EXPECT_EQ(heard->getIrPath(), accepted.getFullPathName());
        EXPECT_EQ(heard->getIrLoader().getTextParameter(0), accepted.getFullPathName());
        EXPECT_NE(impulseOutput(*heard), dryOutput);

        auto refused = makePrepared(48000.0, 512);
        loadNaming(*refused, shape, tooLong.getFullPathName());
        EXPECT_EQ(refused->getIrPath(), juce::String());
        EXPECT_FALSE(refused->getIrLoader().isOn());
        EXPECT_EQ(impulseOutput(*refused), dryOutput);
    }
}

// On this system a backslash is an ordinary character of a file name: a response named with one
// is heard as the same file under a plain name is, whether a state, a preset or the editor
// names it.
TEST_F(StoredImpulseResponsePath, AFileNamedWithABackslashIsHeardAsUnderAPlainName)
{
    const juce::File plain = folder.getChildFile("Room.wav");
    const juce::File named = folder.getChildFile("AC\\DC").getChildFile("AC\\DC Room.wav");
    writeResponse(plain);
    writeResponse(named);
    ASSERT_TRUE(named.existsAsFile());
    ASSERT_FALSE(folder.getChildFile("AC").exists());

    const std::function<void(Processor&, const juce::String&)> namings[] = {
        [](Processor& p, const juce::String& path) { loadNaming(p, Shape::hostState, path); },
        [](Processor& p, const juce::String& path) { loadNaming(p, Shape::presetFile, path); },
        [](Processor& p, const juce::String& path) { p.setIrPath(path); },
    };
    const char* const by[] = { "host state", "preset file", "editor" };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(by[i]);
        auto dry = makePrepared(48000.0, 512);
        auto heardPlain = makePrepared(48000.0, 512);
        namings[i](*heardPlain, plain.getFullPathName());
        auto heardNamed = makePrepared(48000.0, 512);
        namings[i](*heardNamed, named.getFullPathName());

        EXPECT_EQ(heardNamed->getIrPath(), named.getFullPathName());
        EXPECT_EQ(heardNamed->getIrLoader().getTextParameter(0), named.getFullPathName());
        EXPECT_TRUE(heardNamed->getIrLoader().isOn());
        const std::vector<float> plainOutput = impulseOutput(*heardPlain);
        EXPECT_NE(plainOutput, impulseOutput(*dry));
        EXPECT_EQ(impulseOutput(*heardNamed), plainOutput);
    }
}

// "~" names the home folder: the loader opens the expanded path, so the rule is applied to it
// as well as to the path as stored. A path kept in a state is one the loader takes; one whose
// expansion breaks the rule is refused as a full path of that length is.
TEST_F(StoredImpulseResponsePath, TildePathsAreHeldToTheRuleAsTheLoaderOpensThem)
{
    // A home folder of 21 characters, as in "/home/guitarist-name".
    char homeTemplate[] = "/tmp/dc-irhome-XXXXXX";
    ASSERT_NE(::mkdtemp(homeTemplate), nullptr);
    const juce::File home(homeTemplate);
    ASSERT_EQ(home.getFullPathName().length(), 21);
    const ScopedHome scopedHome(homeTemplate);
    const auto tildeFormOf = [&home](const juce::File& file) {
        return "~" + file.getFullPathName().substring(home.getFullPathName().length());
    };
    const juce::File opens259 = fileWithPathLength(home, 259, 'a');
    const juce::File opens260 = fileWithPathLength(home, 260, 'b');
    const juce::File opens264 = fileWithPathLength(home, 264, 'c');
    const juce::File opens279 = fileWithPathLength(home, 279, 'd');
    for (const juce::File& file : { opens259, opens260, opens264, opens279 })
        writeResponse(file);

    using PresetPaths::IrPathFault;
    struct Case
    {
        const char* name;
        juce::String path;
        IrPathFault fault;
        juce::String opened; // what the loader is given; empty: none
    };
    const Case cases[] = {
        { "~ path of 239 opening 259", tildeFormOf(opens259), IrPathFault::none, opens259.getFullPathName() },
        { "~ path of 240 opening 260", tildeFormOf(opens260), IrPathFault::tooLong, "" },
        { "~ path of 244 opening 264", tildeFormOf(opens264), IrPathFault::tooLong, "" },
        { "~ path of 259 opening 279", tildeFormOf(opens279), IrPathFault::tooLong, "" },
        { "full path of 259", opens259.getFullPathName(), IrPathFault::none, opens259.getFullPathName() },
        { "full path of 260", opens260.getFullPathName(), IrPathFault::tooLong, "" },
        { "~ path with a tab", "~/a\tb.wav", IrPathFault::unstorable, "" },
        { "written on Windows", "C:\\Impulses\\AC\\DC.wav", IrPathFault::none, "" },
        { "relative", "AC\\DC.wav", IrPathFault::none, "" },
    };
    ASSERT_EQ(cases[2].path.length(), 244);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool kept = c.fault == IrPathFault::none;
        EXPECT_EQ(PresetPaths::irPathFault(c.path), c.fault);
        EXPECT_EQ(PresetPaths::keepableIrPath(c.path), kept ? c.path : juce::String());
        EXPECT_EQ(PresetPaths::loadableIrPath(c.path), c.opened);
        for (Shape shape : { Shape::hostState, Shape::presetFile })
        {
            SCOPED_TRACE(nameOf(shape));
            auto p = makePrepared(48000.0, 512);
            loadNaming(*p, shape, c.path);
            EXPECT_EQ(p->getIrPath(), kept ? c.path : juce::String());
            EXPECT_EQ(p->getIrLoader().getTextParameter(0), c.opened);
            EXPECT_EQ(p->getIrLoader().isOn(), c.opened.isNotEmpty());
        }
    }
    home.deleteRecursively();
}
