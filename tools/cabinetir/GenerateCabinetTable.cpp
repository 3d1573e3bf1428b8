// Writes the stored cabinet responses as raw little-endian 32-bit floats to the given file.
#include "CabinetTableGenerator.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    try
    {
        const size_t count = static_cast<size_t>(CabinetTableGenerator::setCount) * CabinetTableGenerator::setLength;
        std::vector<float> table(count);
        CabinetTableGenerator generator;
        generator.generateTable(table.data());

        std::vector<unsigned char> bytes(count * 4);
        for (size_t i = 0; i < count; ++i)
        {
            std::uint32_t bits;
            std::memcpy(&bits, &table[i], 4);
            for (int b = 0; b < 4; ++b)
                bytes[4 * i + static_cast<size_t>(b)] = static_cast<unsigned char>(bits >> (8 * b));
        }

        // Written beside the target and renamed, so an interrupted run never leaves a short table
        // that the build would take for up to date.
        const std::string partial = std::string(argv[1]) + ".partial";
        std::FILE* file = std::fopen(partial.c_str(), "wb");
        if (file == nullptr)
        {
            std::fprintf(stderr, "cannot open %s\n", partial.c_str());
            return 1;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        const bool closed = std::fclose(file) == 0;
        if (!written || !closed || std::rename(partial.c_str(), argv[1]) != 0)
        {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            std::remove(partial.c_str());
            return 1;
        }
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "cabinet table: %s\n", error.what());
        return 1;
    }
    return 0;
}
