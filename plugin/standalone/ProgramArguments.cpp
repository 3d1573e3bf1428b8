#include "DirectoryEntryScreen.h"

// JUCE's start-up turns every program argument into a string the way its folder listing turns
// names (DirectoryEntryScreen.h), before the program can look at them, and an argument (a file
// name a file manager passes on) may be any bytes. The program takes no arguments: the ones
// JUCE would copy past their heap block are dropped before JUCE's main sees them. The desktop
// program is linked with --wrap=main, so the C runtime starts here.
extern "C" int __real_main(int argc, char** argv);

extern "C" int __wrap_main(int argc, char** argv)
{
    int kept = argc > 0 ? 1 : 0;
    for (int i = 1; i < argc; ++i)
        if (!DirectoryEntryScreen::isMisSizedByJuce(argv[i]))
            argv[kept++] = argv[i];
    if (argc > 0)
        argv[kept] = nullptr;
    return __real_main(kept, argv);
}
