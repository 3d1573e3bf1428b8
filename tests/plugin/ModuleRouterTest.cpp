/*
 * Checks how ModuleRouter turns global parameter indexes into calls on module slots with local
 * indexes. The fixture builds one RecordingModule per slot, hands the router their addresses and a
 * RecordingText that writes into the impulse-response loader's log, so each call the router makes,
 * text included, lands in order in one log per slot. Each test clears or reads those logs after
 * send, update or activate and compares them with the exact Calls expected, together with the
 * refresh flag update returns, which covers routing, the folding of the microphone axis, the three
 * amplifier models and the order of activation.
 */
#include "ModuleRouter.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One logged call; value is compared exactly, which works because the tests send values that are
// produced the same way on both sides.
struct Call
{
    char kind; // 'i' initialise, 's' setParameter, 'u' updateParameter, 'p' prepare, 't' text
    int index;
    float value;
    bool operator==(const Call& o) const { return kind == o.kind && index == o.index && value == o.value; }
};

// Lets gtest print a mismatched Call as, for example, s(7, 0.5).
std::ostream& operator<<(std::ostream& os, const Call& c)
{
    return os << c.kind << "(" << c.index << ", " << c.value << ")";
}

// Records what the router asks of a module, in order.
class RecordingModule : public FxBase
{
public:
    void processStereo(float*, float*, int) override {}
    void processMono(float*, int) override {}
    // Initialise, setParameter, updateParameter and prepare each append to calls; processing,
    // defaults and names leave no trace.
    void initialise() override { calls.push_back({ 'i', 0, 0.0f }); }
    void setParameter(int index, float value) override { calls.push_back({ 's', index, value }); }
    void updateParameter(int index) override { calls.push_back({ 'u', index, 0.0f }); }
    float getParameterDefault(int) override { return 0.0f; }
    const char* getParameterName(int) override { return ""; }
    void prepare() override { calls.push_back({ 'p', 0, 0.0f }); }

    std::vector<Call> calls;
};

// Logs text calls into the loader module's own log, so their order relative to its numeric calls
// can be checked, and keeps the last text for comparison.
class RecordingText : public TextParameterModel
{
public:
    explicit RecordingText(RecordingModule& module) : module_(module) {}
    void setTextParameter(int index, juce::String text) override
    {
        module_.calls.push_back({ 't', index, 0.0f });
        lastText = text;
    }
    void applyTextParameter(int) override {}
    juce::String getTextParameter(int) override { return lastText; }
    juce::String getTextParameterName(int) override { return {}; }
    juce::String getTextParameterDefault(int) override { return {}; }
    int getNumTextParameters() override { return 1; }

    juce::String lastText;

private:
    RecordingModule& module_;
};

class ModuleRouterTest : public ::testing::Test
{
protected:
    // Members are built in declaration order: the modules must exist before irText binds to one
    // and before the router's initialiser takes their addresses.
    std::array<RecordingModule, numModuleSlots> modules;
    RecordingText irText { modules[static_cast<size_t>(ModuleSlot::irLoader)] };
    ModuleRouter router { pointers(), irText };

    // The address of each slot's module, in slot order, as the router expects.
    std::array<FxBase*, numModuleSlots> pointers()
    {
        std::array<FxBase*, numModuleSlots> p {};
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = &modules[i];
        return p;
    }
    RecordingModule& at(ModuleSlot s) { return modules[static_cast<size_t>(s)]; }
    void clearCalls()
    {
        for (auto& m : modules)
            m.calls.clear();
    }
    int totalCalls()
    {
        int n = 0;
        for (auto& m : modules)
            n += static_cast<int>(m.calls.size());
        return n;
    }
};

// A global index, the slot that must receive it, the local index it must arrive with and the flag
// update must return for it.
struct RouteCase
{
    int index;
    ModuleSlot slot;
    int localIndex;
    RefreshFlag flag;
};

// For example, index 4 reaches the noise gate as local 2, and each cabinet index arrives as index
// minus 17, so 27 becomes 10.
const RouteCase routeCases[] = {
    { 3, ModuleSlot::noiseGate, 0, RefreshFlag::none },     { 4, ModuleSlot::noiseGate, 2, RefreshFlag::none },
    { 6, ModuleSlot::noiseGate, 4, RefreshFlag::none },     { 18, ModuleSlot::cabinet, 1, RefreshFlag::stereoCabChanged },
    { 19, ModuleSlot::cabinet, 2, RefreshFlag::cabinetAChanged }, { 20, ModuleSlot::cabinet, 3, RefreshFlag::cabinetAChanged },
    { 21, ModuleSlot::cabinet, 4, RefreshFlag::micAChanged }, { 22, ModuleSlot::cabinet, 5, RefreshFlag::none },
    { 23, ModuleSlot::cabinet, 6, RefreshFlag::micAChanged }, { 27, ModuleSlot::cabinet, 10, RefreshFlag::none },
    { 28, ModuleSlot::cabinet, 11, RefreshFlag::cabinetBChanged }, { 29, ModuleSlot::cabinet, 12, RefreshFlag::cabinetBChanged },
    { 30, ModuleSlot::cabinet, 13, RefreshFlag::micBChanged }, { 31, ModuleSlot::cabinet, 14, RefreshFlag::none },
    { 32, ModuleSlot::cabinet, 15, RefreshFlag::micBChanged }, { 37, ModuleSlot::cabinet, 20, RefreshFlag::none },
    { 38, ModuleSlot::irLoader, 0, RefreshFlag::none },     { 39, ModuleSlot::outputFilter, 0, RefreshFlag::none },
    { 41, ModuleSlot::outputFilter, 2, RefreshFlag::none }, { 43, ModuleSlot::limiter, 0, RefreshFlag::none },
};
}

TEST_F(ModuleRouterTest, ModuleValuesReachTheirOwnerOnlyWithTheLocalIndex)
{
    for (const RouteCase& c : routeCases)
    {
        SCOPED_TRACE(c.index);
        clearCalls();
        router.send(c.index, 0.25f);
        // Exactly one call over all modules proves no other slot also received the value.
        ASSERT_EQ(totalCalls(), 1);
        EXPECT_EQ(at(c.slot).calls.at(0), (Call { 's', c.localIndex, 0.25f }));

        clearCalls();
        EXPECT_EQ(router.update(c.index, 0), c.flag);
        ASSERT_EQ(totalCalls(), 1);
        EXPECT_EQ(at(c.slot).calls.at(0), (Call { 'u', c.localIndex, 0.0f }));
    }
}

// The axis arrives folded as |2v - 1|: index 24 (channel A, local 7) turns 0.5 into 0 and 0 into
// 1, and index 33 (channel B, local 16) turns 1 into 1 and 0.75 into 0.5.
TEST_F(ModuleRouterTest, MicrophoneAxisReachesTheCabinetFolded)
{
    router.send(24, 0.5f);
    router.send(24, 0.0f);
    router.send(33, 1.0f);
    router.send(33, 0.75f);
    const std::vector<Call> expected = { { 's', 7, 0.0f }, { 's', 7, 1.0f }, { 's', 16, 1.0f }, { 's', 16, 0.5f } };
    EXPECT_EQ(at(ModuleSlot::cabinet).calls, expected);
}

TEST_F(ModuleRouterTest, AmplifierValuesAreStoredInAllModelsAndActedOnBySelectedOnly)
{
    // Amplifier indexes and their local indexes: 7 arrives last as local 9, 8 as 0 and 10 to 17 as
    // 1 to 8; index 9, the type, is not among them.
    const int ampIndices[] = { 7, 8, 10, 11, 12, 13, 14, 15, 16, 17 };
    const int locals[] = { 9, 0, 1, 2, 3, 4, 5, 6, 7, 8 };
    for (int k = 0; k < 10; ++k)
    {
        for (int selected = 0; selected < 3; ++selected)
        {
            clearCalls();
            router.send(ampIndices[k], 0.75f);
            EXPECT_EQ(router.update(ampIndices[k], selected), RefreshFlag::none);
            for (int t = 0; t < 3; ++t)
            {
                // The three models sit in consecutive slots starting at ampFT, so t picks each
                // model in turn.
                auto& calls = at(static_cast<ModuleSlot>(static_cast<int>(ModuleSlot::ampFT) + t)).calls;
                std::vector<Call> expected = { { 's', locals[k], 0.75f } };
                if (t == selected)
                    expected.push_back({ 'u', locals[k], 0.0f });
                EXPECT_EQ(calls, expected) << "parameter " << ampIndices[k] << " model " << t;
            }
            // Three stores plus one update on the selected model.
            EXPECT_EQ(totalCalls(), 4);
        }
    }
}

TEST_F(ModuleRouterTest, AudioPathParametersAndAmplifierTypeReachNoModule)
{
    // Indexes 0 to 2 and the amplifier type reach no module, nor do -1 and 44 outside the 44
    // parameters.
    for (int index : { 0, 1, 2, 9, 42, -1, 44 })
    {
        router.send(index, 1.0f);
        EXPECT_EQ(router.update(index, 0), RefreshFlag::none);
    }
    EXPECT_EQ(totalCalls(), 0);
}

TEST_F(ModuleRouterTest, ActivationInitialisesSendsEveryValueAndTheFixedOnesThenPrepares)
{
    // values[i] is i/100, so each logged value shows which global index it came from.
    float values[ParameterTable::size];
    for (int i = 0; i < ParameterTable::size; ++i)
        values[i] = static_cast<float>(i) / 100.0f;

    router.activate(ModuleSlot::noiseGate, values, {});
    // After initialise, local 0 comes from index 3, local 1 is fixed at 1.0, locals 2 to 4 come
    // from indexes 4 to 6, and prepare comes last.
    const std::vector<Call> gate = { { 'i', 0, 0 },       { 's', 0, 0.03f }, { 's', 1, 1.0f }, { 's', 2, 0.04f },
                                     { 's', 3, 0.05f },   { 's', 4, 0.06f }, { 'p', 0, 0 } };
    EXPECT_EQ(at(ModuleSlot::noiseGate).calls, gate);

    router.activate(ModuleSlot::ampFS, values, {});
    const std::vector<Call> amp = { { 'i', 0, 0 },       { 's', 0, 0.08f }, { 's', 1, 0.10f }, { 's', 2, 0.11f },
                                    { 's', 3, 0.12f },   { 's', 4, 0.13f }, { 's', 5, 0.14f }, { 's', 6, 0.15f },
                                    { 's', 7, 0.16f },   { 's', 8, 0.17f }, { 's', 9, 0.07f }, { 'p', 0, 0 } };
    EXPECT_EQ(at(ModuleSlot::ampFS).calls, amp);
    // Activating one model leaves the others untouched.
    EXPECT_TRUE(at(ModuleSlot::ampFT).calls.empty());

    router.activate(ModuleSlot::cabinet, values, {});
    const auto& cab = at(ModuleSlot::cabinet).calls;
    // Initialise, fixed local 0, locals 1 to 20 from indexes 18 to 37, fixed local 21 and prepare
    // make 24.
    ASSERT_EQ(cab.size(), 24u);
    EXPECT_EQ(cab.front(), (Call { 'i', 0, 0 }));
    EXPECT_EQ(cab[1], (Call { 's', 0, 1.0f }));
    for (int local = 1; local <= 20; ++local)
    {
        const int index = 17 + local;
        // The axis entries are folded here too: index 24 holds 0.24, which arrives as |0.48 - 1| =
        // 0.52.
        const float v = (index == 24 || index == 33) ? std::fabs(2.0f * values[index] - 1.0f) : values[index];
        EXPECT_EQ(cab[static_cast<size_t>(local) + 1], (Call { 's', local, v }));
    }
    EXPECT_EQ(cab[22], (Call { 's', 21, 0.5f }));
    EXPECT_EQ(cab.back(), (Call { 'p', 0, 0 }));

    router.activate(ModuleSlot::irLoader, values, "C:\\ir\\room.wav");
    // The loader's local 0 comes from index 38 and the text is set after it, before prepare.
    const std::vector<Call> ir = { { 'i', 0, 0 }, { 's', 0, 0.38f }, { 't', 0, 0 }, { 'p', 0, 0 } };
    EXPECT_EQ(at(ModuleSlot::irLoader).calls, ir);
    EXPECT_EQ(irText.lastText, juce::String("C:\\ir\\room.wav"));

    router.activate(ModuleSlot::outputFilter, values, {});
    router.activate(ModuleSlot::limiter, values, {});
    // The filter's locals 0 to 2 come from indexes 39 to 41 and the limiter's from 43; index 42
    // reaches neither.
    const std::vector<Call> filter = { { 'i', 0, 0 }, { 's', 0, 0.39f }, { 's', 1, 0.40f }, { 's', 2, 0.41f }, { 'p', 0, 0 } };
    const std::vector<Call> limiter = { { 'i', 0, 0 }, { 's', 0, 0.43f }, { 'p', 0, 0 } };
    EXPECT_EQ(at(ModuleSlot::outputFilter).calls, filter);
    EXPECT_EQ(at(ModuleSlot::limiter).calls, limiter);
}
