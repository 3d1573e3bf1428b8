#include "ProcessorTestSupport.h"

#include "../dsp/WavFixture.h"

#include <gtest/gtest.h>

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
