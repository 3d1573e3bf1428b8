#include "Pictures.h"

// Placeholder until the picture generator is in the build: every picture is empty, which the
// controls draw as nothing.
PictureData pictureData(Picture)
{
    return {};
}

PictureData micPadPictureData(bool, int, bool)
{
    return {};
}
