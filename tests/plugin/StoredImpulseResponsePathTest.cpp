#include "ProcessorTestSupport.h"

#include "../dsp/WavFixture.h"

#include <gtest/gtest.h>

#include <functional>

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

// A setting of default values naming irPath, as a preset file's text.
juce::String presetNaming(const juce::String& irPath)
{
    Processor source;
    source.setIrPath(irPath);
    return source.createStateXml(true)->toString();
}

// Loads a setting of default values naming irPath, as the host's state chunk or as a preset.
void loadNaming(Processor& p, Shape shape, const juce::String& irPath)
{
    if (shape == Shape::presetFile)
    {
        ASSERT_EQ(p.readStateXml(juce::parseXML(presetNaming(irPath)), true), Processor::presetLoaded);
        return;
    }
    Processor source;
    source.setIrPath(irPath);
    juce::MemoryBlock blob;
    source.getStateInformation(blob);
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
    const juce::XmlElement* parent = xml->getChildByName("Properties");
    if (shape == Shape::hostState) // program 0, channel A
        parent = parent->getFirstChildElement()->getFirstChildElement();
    return parent->getChildByName("Text")->getAllSubText();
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
