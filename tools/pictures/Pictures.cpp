/*
 * Maps each Picture and each microphone pad variant to PNG bytes linked into the program, whose
 * start and length the assembler stub defines as C symbols named from the picture list. Two tables
 * hold those symbols in list order, and the lookup functions turn an index into a PictureData,
 * giving empty data for values out of range.
 */
#include "Pictures.h"
#include "PictureNames.h"

#include <cstdint>

// Defined by the assembler stub: start and byte count of each embedded PNG file.
#define DUROVEX_DECLARE_PICTURE(name)                                                                                  \
    extern "C" const unsigned char durovex_picture_##name[];                                                           \
    extern "C" const std::uint64_t durovex_picture_##name##Bytes;

// Pad A then pad B; per pad the types 1 to 7, each straight then angled.
#define DUROVEX_MIC_PADS(X)                                                                                            \
    X(micPadA1) X(micPadA1Angled) X(micPadA2) X(micPadA2Angled) X(micPadA3) X(micPadA3Angled) X(micPadA4)              \
    X(micPadA4Angled) X(micPadA5) X(micPadA5Angled) X(micPadA6) X(micPadA6Angled) X(micPadA7) X(micPadA7Angled)        \
    X(micPadB1) X(micPadB1Angled) X(micPadB2) X(micPadB2Angled) X(micPadB3) X(micPadB3Angled) X(micPadB4)              \
    X(micPadB4Angled) X(micPadB5) X(micPadB5Angled) X(micPadB6) X(micPadB6Angled) X(micPadB7) X(micPadB7Angled)

DUROVEX_PICTURES(DUROVEX_DECLARE_PICTURE)
DUROVEX_MIC_PADS(DUROVEX_DECLARE_PICTURE)

namespace
{
struct Entry
{
    const unsigned char* data;
    // The byte count is its own symbol, so the table keeps its address and reads the value only
    // when asked.
    const std::uint64_t* size;
};

#define DUROVEX_PICTURE_ENTRY(name) { durovex_picture_##name, &durovex_picture_##name##Bytes },
// In the order of the Picture enumeration.
const Entry kPictures[] = { DUROVEX_PICTURES(DUROVEX_PICTURE_ENTRY) };
const Entry kMicPads[] = { DUROVEX_MIC_PADS(DUROVEX_PICTURE_ENTRY) };
#undef DUROVEX_PICTURE_ENTRY

static_assert(sizeof(kPictures) / sizeof(kPictures[0]) == (std::size_t) Picture::count, "one entry per picture");
static_assert(sizeof(kMicPads) / sizeof(kMicPads[0]) == 28, "two pads, seven types, two angles");

PictureData toData(const Entry& entry)
{
    // The 64-bit count from the stub is narrowed to std::size_t.
    return { entry.data, (std::size_t) *entry.size };
}
} // namespace

PictureData pictureData(Picture picture)
{
    const int index = (int) picture;
    if (index < 0 || index >= (int) Picture::count)
        return {};
    return toData(kPictures[index]);
}

PictureData micPadPictureData(bool padA, int micType, bool angled)
{
    if (micType < 1 || micType > 7)
        return {};
    // Pad A occupies entries 0 to 13 and pad B 14 to 27, two per type: pad B, type 3, angled gives
    // 14 + 4 + 1 = 19, the entry micPadB3Angled.
    return toData(kMicPads[(padA ? 0 : 14) + 2 * (micType - 1) + (angled ? 1 : 0)]);
}
