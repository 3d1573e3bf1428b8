#include "PictureGenerator.h"
#include "PictureTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::File fontFolder()
{
    return juce::File(DUROVEX_PICTURE_FONT_DIR);
}

bool sameBytes(const juce::MemoryBlock& drawn, const PictureData& embedded)
{
    return drawn.getSize() == embedded.size && std::memcmp(drawn.getData(), embedded.data, embedded.size) == 0;
}

// The build ran the generator in a process of its own; drawing again here must give the
// embedded bytes exactly, so a rebuild on another machine embeds the same pictures.
TEST(PictureGenerator, DrawsTheEmbeddedBytesAgain)
{
    const PictureGenerator generator(fontFolder());
    for (int p = 0; p < (int) Picture::count; ++p)
        EXPECT_TRUE(sameBytes(PictureGenerator::encodePng(generator.draw((Picture) p)), pictureData((Picture) p)))
            << PictureGenerator::fileName((Picture) p);
    for (bool padA : { true, false })
        for (int type = 1; type <= 7; ++type)
            for (bool angled : { false, true })
                EXPECT_TRUE(sameBytes(PictureGenerator::encodePng(generator.drawMicPad(padA, type, angled)),
                                      micPadPictureData(padA, type, angled)))
                    << PictureGenerator::micPadFileName(padA, type, angled);
}

TEST(PictureGenerator, RefusesAMissingFontFolder)
{
    EXPECT_THROW(PictureGenerator(juce::File("/nonexistent/fonts")), std::runtime_error);
}
} // namespace
