// Draws the editor's pictures into a folder of PNG files for the build to embed.
#include "PictureGenerator.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <output folder> <font folder>\n", argv[0]);
        return 2;
    }
    try
    {
        const juce::File output(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
        if (!output.createDirectory())
            throw std::runtime_error("cannot create the output folder");
        PictureGenerator generator(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
        generator.writeAll(output);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "picture generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
