/*
 * Binds the table data linked into the program image to the reader structures. Each two-input
 * accessor splits its block at the offsets GridLayout defines (set A, then set B, each holding
 * planes, then weights, then means) and caches the result in a function-local static built on
 * first call. Curves wrap their pointer the same way. embeddedBytes reports a table's linked size
 * by name, so a caller can compare it with the layout. Every result points into the image and
 * nothing is copied.
 */
#include "ValveTables.h"

#include <cstring>

// Defined by the assembler stub: start and end of each embedded table.
#define DUROVEX_DECLARE_TABLE(name)                                                                                    \
    extern "C" const float durovex_##name[];                                                                           \
    extern "C" const float durovex_##name##_end[];
// Each table gets a start symbol and a one-past-end symbol, and only the pair of them gives its
// linked size.
DUROVEX_DECLARE_TABLE(ftTube1Table)
DUROVEX_DECLARE_TABLE(ftTube2Table)
DUROVEX_DECLARE_TABLE(ftTube3Table)
DUROVEX_DECLARE_TABLE(fvTube1Table)
DUROVEX_DECLARE_TABLE(fvTube2Table)
DUROVEX_DECLARE_TABLE(fvCathodeFollowerTable)
DUROVEX_DECLARE_TABLE(ftPhaseInverterTable)
DUROVEX_DECLARE_TABLE(fvPhaseInverterTable)
DUROVEX_DECLARE_TABLE(ftPushPullTable)
DUROVEX_DECLARE_TABLE(fvPushPullTable)
#undef DUROVEX_DECLARE_TABLE

namespace valvetables
{
namespace
{
TwoInputTable layOut(const GridLayout& grid, const float* data)
{
    // Each set holds 2 × nx × ny floats of planes. For kFvCathodeFollower, 2 × 513 × 513 = 526338,
    // so the weights start there and the means start 16 floats (2 × kNumRates) later.
    const int planes = 2 * grid.planeSize();
    // Set B starts after one whole set of set A, which is its planes plus 16 weights plus 8 means.
    const float* setB = data + grid.setSize();
    return { grid,
             { data, data + planes, data + planes + 2 * kNumRates },
             { setB, setB + planes, setB + planes + 2 * kNumRates } };
}
} // namespace

// The language runs each static's initialiser once, even when the first calls come at the same
// time, so layOut runs once per table.
#define DUROVEX_TWO_INPUT(name, layout)                                                                                \
    const TwoInputTable& name()                                                                                        \
    {                                                                                                                  \
        static const TwoInputTable table = layOut(layout, durovex_##name);                                             \
        return table;                                                                                                  \
    }
DUROVEX_TWO_INPUT(ftTube1Table, kFtTube1)
DUROVEX_TWO_INPUT(ftTube2Table, kFtTube2)
DUROVEX_TWO_INPUT(ftTube3Table, kFtTube3)
DUROVEX_TWO_INPUT(fvTube1Table, kFvTube1)
DUROVEX_TWO_INPUT(fvTube2Table, kFvTube2)
DUROVEX_TWO_INPUT(fvCathodeFollowerTable, kFvCathodeFollower)
DUROVEX_TWO_INPUT(ftPhaseInverterTable, kFtPhaseInverter)
DUROVEX_TWO_INPUT(fvPhaseInverterTable, kFvPhaseInverter)
#undef DUROVEX_TWO_INPUT

const Curve& ftPushPullTable()
{
    static const Curve curve{ kFtPushPull, durovex_ftPushPullTable };
    return curve;
}

const Curve& fvPushPullTable()
{
    static const Curve curve{ kFvPushPull, durovex_fvPushPullTable };
    return curve;
}

// Matches the exact name against the ten entries. The size is the byte distance between the
// table's start and end symbols; for example, a curve linked as laid out gives 2049 × 4 = 8196
// bytes.
long embeddedBytes(const char* name)
{
    struct Entry
    {
        const char* name;
        const float* begin;
        const float* end;
    };
// #n turns the table name into a string, so the lookup key is the same text as the symbol suffix.
#define DUROVEX_ENTRY(n)                                                                                               \
    {                                                                                                                  \
#n, durovex_##n, durovex_##n##_end                                                                             \
    }
    static const Entry entries[] = { DUROVEX_ENTRY(ftTube1Table),         DUROVEX_ENTRY(ftTube2Table),
                                     DUROVEX_ENTRY(ftTube3Table),         DUROVEX_ENTRY(fvTube1Table),
                                     DUROVEX_ENTRY(fvTube2Table),         DUROVEX_ENTRY(fvCathodeFollowerTable),
                                     DUROVEX_ENTRY(ftPhaseInverterTable), DUROVEX_ENTRY(fvPhaseInverterTable),
                                     DUROVEX_ENTRY(ftPushPullTable),      DUROVEX_ENTRY(fvPushPullTable) };
#undef DUROVEX_ENTRY
    for (const Entry& e : entries)
        if (std::strcmp(e.name, name) == 0)
            return static_cast<long>(reinterpret_cast<const char*>(e.end) - reinterpret_cast<const char*>(e.begin));
    // An unknown or misspelt name gives -1, never a size.
    return -1;
}
} // namespace valvetables
