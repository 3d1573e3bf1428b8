#include "StoredStateText.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (int v : values)
        block.append (&v, 1);
    return block;
}
} // namespace

TEST (StoredStateText, DecodesWhatItEncodes)
{
    juce::MemoryBlock state;
    for (int i = 0; i < 1000; ++i)
    {
        const auto b = (char) (i * 37 + i / 7);
        state.append (&b, 1);
    }
    juce::MemoryBlock decoded;
    ASSERT_TRUE (StoredStateText::decode (StoredStateText::encode (state), decoded));
    EXPECT_EQ (decoded, state);
}

TEST (StoredStateText, ReadsTheFrameworksOwnEncoding)
{
    const auto state = bytes ({ 'V', 'C', '2', '!', 0, 255, 17 });
    juce::MemoryBlock decoded;
    ASSERT_TRUE (StoredStateText::decode (state.toBase64Encoding(), decoded));
    EXPECT_EQ (decoded, state);
}

TEST (StoredStateText, RefusesDamagedTextWithoutAllocating)
{
    const auto valid = StoredStateText::encode (bytes ({ 1, 2, 3, 4, 5, 6 }));
    const auto body = valid.fromFirstOccurrenceOf (".", false, false);

    const juce::String damaged[] = {
        "",
        ".",
        "-5.AAAA",               // negative count
        "5",                     // no dot
        "x5." + body,            // not a number
        "5.5." + body,
        "99999999999." + body,   // count far past any state
        "4294967297." + body,    // count that wraps to a small number in 32 bits
        "16777217." + body,      // just over the cap
        "7." + body,             // count disagrees with the text length
        "5." + body,
        "6." + body + "A",       // one character too many would write past the block
        "6." + body.dropLastCharacters (1),
        "6." + body.replaceCharacter (body[0], '/'), // outside the alphabet
        "0.",
        " 6." + body,
    };

    for (const auto& text : damaged)
    {
        juce::MemoryBlock decoded;
        decoded.setSize (3);
        EXPECT_FALSE (StoredStateText::decode (text, decoded)) << text;
        EXPECT_EQ (decoded.getSize(), 0u) << text;
    }
}
