/*
 * Compares the shared parameter table with a hand-written copy of every row, then checks the
 * helpers built on it. Normalised defaults must select the raw default. Value texts must survive
 * being parsed back. Choice entries must stay within their table whatever value arrives. The two
 * microphone axis parameters must fold. Each test only reads ParameterTable, so the tests share no
 * state.
 */
#include "ParameterTable.h"

#include <gtest/gtest.h>

namespace
{
using O = ParameterOwner;

// One row per parameter, in table order, compared field by field with ParameterDefinition in the
// first test.
struct Row
{
    const char* identifier;
    // 0 on every switch row and 1 on every knob row. On a choice row it is the highest entry:
    // cabTypeA's 4 gives entries 0 to 4, and ampChannel's 1 gives entries 0 and 1.
    int steps;
    bool isChoice;
    // An entry number on choice rows and a value from 0 to 1 on the others, where switches hold 0
    // or 1.
    float rawDefault;
    O owner;
    // The index inside the owning module. It is -1 on the rows owned by audioPath or
    // amplifierType.
    int localIndex;
};

// The parameter set as the editor, presets and hosts know it.
const Row expected[ParameterTable::size] = {
    { "onBypass", 0, false, 1, O::audioPath, -1 },        { "inputChannel", 3, true, 0, O::audioPath, -1 },
    { "inputVolume", 1, false, 0.5f, O::audioPath, -1 },  { "gateOn", 0, false, 0, O::noiseGate, 0 },
    { "gateThr", 1, false, 0, O::noiseGate, 2 },          { "gateAtt", 1, false, 0.1f, O::noiseGate, 3 },
    { "gateDec", 1, false, 0.1f, O::noiseGate, 4 },       { "oversampling", 3, true, 0, O::amplifiers, 9 },
    { "ampOn", 0, false, 1, O::amplifiers, 0 },           { "ampType", 2, true, 0, O::amplifierType, -1 },
    { "ampChannel", 1, true, 0, O::amplifiers, 1 },       { "ampLow", 1, false, 0.556f, O::amplifiers, 2 },
    { "ampMid", 1, false, 0.18f, O::amplifiers, 3 },      { "ampHigh", 1, false, 0.576f, O::amplifiers, 4 },
    { "ampVolume", 1, false, 0.676f, O::amplifiers, 5 },  { "ampBrightOn", 0, false, 1, O::amplifiers, 6 },
    { "ampBias", 1, false, 0.5f, O::amplifiers, 7 },      { "ampSag", 1, false, 0, O::amplifiers, 8 },
    { "stereoCabIrOn", 0, false, 0, O::cabinet, 1 },      { "cabOnA", 0, false, 1, O::cabinet, 2 },
    { "cabTypeA", 4, true, 0, O::cabinet, 3 },            { "micTypeA", 6, true, 0, O::cabinet, 4 },
    { "micPhaseOnA", 0, false, 0, O::cabinet, 5 },        { "micAngledOnA", 0, false, 0, O::cabinet, 6 },
    { "micAxisA", 1, false, 0.5f, O::cabinet, 7 },        { "micDistanceA", 1, false, 0, O::cabinet, 8 },
    { "micPanningA", 1, false, 0.11538f, O::cabinet, 9 }, { "micVolumeA", 1, false, 0.5f, O::cabinet, 10 },
    { "cabOnB", 0, false, 1, O::cabinet, 11 },            { "cabTypeB", 4, true, 0, O::cabinet, 12 },
    { "micTypeB", 6, true, 1, O::cabinet, 13 },           { "micPhaseOnB", 0, false, 0, O::cabinet, 14 },
    { "micAngledOnB", 0, false, 0, O::cabinet, 15 },      { "micAxisB", 1, false, 0.6381f, O::cabinet, 16 },
    { "micDistanceB", 1, false, 0, O::cabinet, 17 },      { "micPanningB", 1, false, 0.76923f, O::cabinet, 18 },
    { "micVolumeB", 1, false, 0.5f, O::cabinet, 19 },     { "micMixAB", 1, false, 0.5f, O::cabinet, 20 },
    { "autoIrResampleOn", 0, false, 0, O::irLoader, 0 },  { "outputFilterOn", 0, false, 0, O::outputFilter, 0 },
    { "outputHighpass", 1, false, 0, O::outputFilter, 1 }, { "outputLowpass", 1, false, 1, O::outputFilter, 2 },
    { "outputVolume", 1, false, 0.192f, O::audioPath, -1 }, { "limiterOn", 0, false, 0, O::limiter, 0 },
};
}

TEST(ParameterTable, EveryRowHasItsIdentifierKindDefaultAndOwner)
{
    for (int i = 0; i < ParameterTable::size; ++i)
    {
        SCOPED_TRACE(i);
        const ParameterDefinition& p = ParameterTable::get(i);
        EXPECT_STREQ(p.identifier, expected[i].identifier);
        EXPECT_EQ(p.steps, expected[i].steps);
        EXPECT_EQ(p.isChoice, expected[i].isChoice);
        EXPECT_FLOAT_EQ(p.rawDefault, expected[i].rawDefault);
        EXPECT_EQ(p.owner, expected[i].owner);
        EXPECT_EQ(p.localIndex, expected[i].localIndex);
        // Only micAxisA (24) and micAxisB (33) are folded. Every other row sends its value
        // unchanged, as the folding test below shows for micDistanceA.
        EXPECT_EQ(p.foldedAxis, i == 24 || i == 33);
    }
}

TEST(ParameterTable, NormalisedDefaultsSelectTheRawDefaultEntry)
{
    for (int i = 0; i < ParameterTable::size; ++i)
    {
        SCOPED_TRACE(i);
        const ParameterDefinition& p = ParameterTable::get(i);
        // A choice's normalised value is not its raw entry, so it is checked by mapping it back
        // through choiceEntry. Knobs and switches hold the raw default directly.
        const float v = ParameterTable::normalisedDefault(i);
        if (p.isChoice)
            EXPECT_EQ(ParameterTable::choiceEntry(i, v), static_cast<int>(p.rawDefault));
        else
            EXPECT_FLOAT_EQ(v, p.rawDefault);
    }
    // micTypeB has 6 steps and default entry 1, so its normalised default is 1/6.000001, just
    // below 1/6, which the loop above still maps back to entry 1.
    EXPECT_FLOAT_EQ(ParameterTable::normalisedDefault(30), 1.0f / 6.000001f);
    // ampType's default entry 0 is exactly 0. Indices outside the table, above or below, also give
    // 0 rather than failing.
    EXPECT_EQ(ParameterTable::normalisedDefault(9), 0.0f);
    EXPECT_EQ(ParameterTable::normalisedDefault(44), 0.0f);
    EXPECT_EQ(ParameterTable::normalisedDefault(-1), 0.0f);
}

TEST(ParameterTable, TextsShowSwitchesEntriesAndKnobValues)
{
    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    // onBypass reads Off only at 0 and On for anything above it, even 0.0001. cabTypeA shows its
    // entry, the value times 4. Knobs show five decimals. micTypeB at its default shows entry 1.
    // Index 44, outside the table, shows nothing.
    const Case cases[] = {
        { 0, 0.0f, "Off" },     { 0, 0.0001f, "On" },  { 20, 1.0f, "4" },     { 20, 0.5f, "2" },
        { 11, 0.556f, "0.55600" }, { 42, 1.0f, "1.00000" }, { 30, 1.0f / 6.000001f, "1" }, { 44, 0.5f, "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ParameterTable::textForValue(c.index, c.value), juce::String(c.text));
        // Only rows in the table are parsed back: the text of the parsed value must equal the
        // original, so each text leads back to the value it came from.
        if (c.index < ParameterTable::size)
        {
            EXPECT_EQ(ParameterTable::textForValue(c.index, ParameterTable::valueForText(c.index, c.text)),
                      juce::String(c.text));
        }
    }
}

TEST(ParameterTable, ChoiceEntriesNeverLeaveTheirTable)
{
    // Values below 0, above 1 and at plus or minus 1e30 all land in cabTypeA's entries 0 to 4, and
    // NaN picks entry 0.
    for (float v : { -1.0f, -0.0001f, 1.0001f, 7.0f, 1.0e30f, -1.0e30f })
    {
        EXPECT_GE(ParameterTable::choiceEntry(20, v), 0);
        EXPECT_LE(ParameterTable::choiceEntry(20, v), 4);
    }
    EXPECT_EQ(ParameterTable::choiceEntry(20, std::nanf("")), 0);
}

TEST(ParameterTable, MicrophoneAxisIsFoldedAroundItsCentre)
{
    // A folded value sends its distance from the centre, doubled: 0.5 sends 0, 0 and 1 send 1, and
    // 0.25 sends 0.5. micDistanceA at 25 is not folded and sends 0.25 unchanged.
    EXPECT_FLOAT_EQ(ParameterTable::valueSentToModule(24, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(ParameterTable::valueSentToModule(24, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(ParameterTable::valueSentToModule(33, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(ParameterTable::valueSentToModule(33, 0.25f), 0.5f);
    EXPECT_FLOAT_EQ(ParameterTable::valueSentToModule(25, 0.25f), 0.25f);
}
