#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <iostream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Without libFuzzer, a fuzz target runs once over each file named on the command line and each
// file in the folders named there, so its seed inputs serve as regression cases.
int main(int argc, char** argv)
{
    juce::Array<juce::File> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const juce::File named = juce::File::getCurrentWorkingDirectory().getChildFile(argv[i]);
        if (named.isDirectory())
            inputs.addArray(named.findChildFiles(juce::File::findFiles, true));
        else
            inputs.add(named);
    }
    inputs.sort();
    for (const juce::File& input : inputs)
    {
        juce::MemoryBlock contents;
        if (!input.loadFileAsData(contents))
        {
            std::cerr << "cannot read " << input.getFullPathName() << "\n";
            return 1;
        }
        LLVMFuzzerTestOneInput(static_cast<const uint8_t*>(contents.getData()), contents.getSize());
    }
    std::cout << "ran " << inputs.size() << " inputs\n";
    return inputs.isEmpty() ? 1 : 0;
}
