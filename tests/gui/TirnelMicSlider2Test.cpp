/*
 * Drives a TirnelMicSlider2 pad through its listener, value setters, painting and synthetic mouse
 * events. The tests check where the picture and hit area land, how values are stepped and clamped,
 * and when listeners hear of a change. Pad builds each pad as the editor does and paints it once,
 * since a paint is what places the hit area. grabs then probes that area with a press and a
 * zero-length drag. deliver runs the message loop so asynchronous notifications arrive, and
 * CallLog counts listener calls and records their order. In the placement cases, microphone type 1
 * gives a horizontal travel of 210 pixels and a vertical travel of 160.
 */
#include "MicPadGeometry.h"
#include "MouseEvents.h"
#include "SyntheticStrips.h"
#include "TirnelMicSlider2.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace
{
// Counts calls and remembers the last pad. When given a vector it also appends its id there, so
// several logs sharing one vector record the order they were called in.
struct CallLog : TirnelMicSlider2::Listener
{
    explicit CallLog(std::vector<int>* callOrder = nullptr, int callerId = 0) : order(callOrder), id(callerId) {}
    void micSliderValueChanged(TirnelMicSlider2* pad) override
    {
        ++calls;
        lastPad = pad;
        if (order != nullptr)
            order->push_back(id);
    }
    // Not owned. When null, the call order is not recorded.
    std::vector<int>* order;
    int id;
    int calls = 0;
    TirnelMicSlider2* lastPad = nullptr;
};

// Counts the repaints a component asks for, without a window.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    int repaints = 0;
    void paint(juce::Graphics&) override {}
    // Both invalidate overrides bump the count and return true, so each repaint request the pad
    // makes counts once without any window.
    bool invalidateAll() override { return ++repaints > 0; }
    bool invalidate(const juce::Rectangle<int>&) override { return ++repaints > 0; }
    void releaseResources() override {}
};

// Built once on first use and shared by every pad, so the returned reference stays valid for the
// whole run.
const juce::Image& padStrip()
{
    static const juce::Image strip = synthetic::strip(325, 248, 33);
    return strip;
}

void deliver()
{
    // Runs the message loop for 20 milliseconds so that asynchronous notifications already posted
    // are delivered before a test counts calls.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

// A pad set up as the editor sets it up: mirroring, values without notification, then picture
// and geometry of microphone type 1, straight.
struct Pad
{
    // Sets mirroring and values before picture and geometry, then paints once: until a paint with
    // a picture places it, the hit area stays at the top left corner.
    explicit Pad(bool padA, float valueX = 0.0f, float valueY = 0.0f)
    {
        pad.setMirroring(padA, false);
        pad.setValueX(valueX, juce::dontSendNotification);
        pad.setValueY(valueY, juce::dontSendNotification);
        const auto geometry = MicPadGeometry::find(padA, 1, false);
        pad.setBounds(geometry->bounds);
        pad.setImage(padStrip());
        pad.setHitSize(geometry->hitWidth, geometry->hitHeight);
        pad.setGeometry(geometry->originX, geometry->originY, geometry->travelY);
        pad.addListener(&log);
        paint();
    }
    // log is declared after pad and so is destroyed first; removing it here keeps the pad from
    // holding a dangling listener.
    ~Pad() { pad.removeListener(&log); }

    juce::Image paint() { return synthetic::render(pad); }

    // Whether a press there grabs the microphone: a drag that follows then always notifies.
    bool grabs(int x, int y)
    {
        // Delivers anything still pending first, so only calls caused by this press and drag are
        // counted.
        deliver();
        const int before = log.calls;
        mouse::press(pad, (float) x, (float) y);
        mouse::drag(pad, (float) x, (float) y, (float) x, (float) y);
        deliver();
        return log.calls > before;
    }

    TirnelMicSlider2 pad{"micAxisDistancePad"};
    CallLog log;
};

// One placement: the values set, the expected top left of the hit area, the left column of the
// picture (negative on the mirrored pad) and the frame drawn.
struct PlaceCase
{
    bool padA;
    float valueX, valueY;
    int hitX, hitY;
    int pictureX;
    int frame;
};

class PadPlacement : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(PadPlacement, PutsTheHitAreaAndThePictureWhereTheValuesSay)
{
    const auto& c = GetParam();
    Pad pad(c.padA, c.valueX, c.valueY);
    const auto image = pad.paint();

    // The picture: drawn at its own size with its top at the origin, whatever the distance.
    const int left = juce::jmax(0, c.pictureX);
    // Last column of the 325-wide picture. For pad A at value 0 this is -22 + 324 = 302, inside
    // the pad, so its right edge is checked too.
    const int right = c.pictureX + 324;
    EXPECT_EQ(synthetic::frameAt(image, left, 15), c.frame);
    EXPECT_EQ(synthetic::frameAt(image, left, 247), c.frame);
    // Row 14 is empty, which puts the picture's top at the origin row 15.
    EXPECT_EQ(synthetic::frameAt(image, left, 14), -1);
    if (c.pictureX > 0)
    {
        EXPECT_EQ(synthetic::frameAt(image, c.pictureX - 1, 20), -1);
    }
    if (right < 324)
    {
        EXPECT_EQ(synthetic::frameAt(image, right, 20), c.frame);
        EXPECT_EQ(synthetic::frameAt(image, right + 1, 20), -1);
    }

    // The hit area: 52 x 130 at the handle position, and nowhere beyond it.
    EXPECT_TRUE(pad.grabs(c.hitX, c.hitY));
    // hitX + 51 and hitY + 129 are the last pixels of the 52 by 130 area; each of the next four
    // presses falls one pixel outside one side.
    EXPECT_TRUE(pad.grabs(c.hitX + 51, c.hitY + 129));
    EXPECT_FALSE(pad.grabs(c.hitX - 1, c.hitY));
    EXPECT_FALSE(pad.grabs(c.hitX, c.hitY - 1));
    EXPECT_FALSE(pad.grabs(c.hitX + 52, c.hitY));
    EXPECT_FALSE(pad.grabs(c.hitX, c.hitY + 130));
}

// Pad B follows hit x = 22 + 210 * x and hit y = 15 + 160 * y, so 0.5 gives (127, 95). The frame
// runs from 0 to 32 over distance, and a distance of 0.01 already gives frame 1 and a hit area 2
// pixels lower.
INSTANTIATE_TEST_SUITE_P(
    Dynamic57, PadPlacement,
    ::testing::Values(PlaceCase{false, 0.0f, 0.0f, 22, 15, 22, 0}, PlaceCase{false, 1.0f, 1.0f, 232, 175, 232, 32},
                      PlaceCase{false, 0.5f, 0.5f, 127, 95, 127, 16}, PlaceCase{false, 0.0f, 0.01f, 22, 17, 22, 1},
                      // Pad A runs mirrored: value 0 is position 1, and the picture is drawn
                      // offset by hit width - picture width.
                      PlaceCase{true, 0.0f, 0.0f, 251, 15, 251 + 52 - 325, 0},
                      PlaceCase{true, 1.0f, 1.0f, 41, 175, 41 + 52 - 325, 32}));

// Values sit on a grid of 0.00001 and are rounded up on a plain axis: 0.123456 becomes 0.12346 and
// 0.000001 becomes 0.00001. A mirrored axis stores 0.12345, rounding the other way.
TEST(TirnelMicSlider2, StoresValuesInStepsRoundedUpAtTheFifthDecimal)
{
    struct Case
    {
        bool mirrored;
        float value;
        float stored;
    };
    for (const auto& c : {Case{false, 0.123456f, 0.12346f}, Case{false, 0.5f, 0.5f}, Case{false, 0.1f, 0.1f},
                          Case{false, 0.000001f, 0.00001f}, Case{false, 1.0f, 1.0f}, Case{true, 0.123456f, 0.12345f},
                          // Single precision: 0.3 is a hair above 0.3 and so goes up a step.
                          Case{false, 0.3f, 0.30001f},
                          Case{true, 0.25f, 0.25f}})
    {
        TirnelMicSlider2 pad("pad");
        pad.setMirroring(c.mirrored, c.mirrored);
        pad.setValueX(c.value, juce::dontSendNotification);
        pad.setValueY(c.value, juce::dontSendNotification);
        EXPECT_NEAR(pad.getValueX(), c.stored, 1e-7) << c.value;
        EXPECT_NEAR(pad.getValueY(), c.stored, 1e-7) << c.value;
    }
}

// dontSendNotification never calls listeners. sendNotification and sendNotificationAsync post one
// call for both setters together, which the message loop delivers. sendNotificationSync calls at
// once for each setter, so two calls come before delivery.
TEST(TirnelMicSlider2, NotifiesAsTheOwnerAsks)
{
    struct Case
    {
        juce::NotificationType type;
        int beforeDelivery;
        int afterDelivery;
    };
    for (const auto& c : {Case{juce::dontSendNotification, 0, 0}, Case{juce::sendNotification, 0, 1},
                          Case{juce::sendNotificationAsync, 0, 1}, Case{juce::sendNotificationSync, 2, 2}})
    {
        TirnelMicSlider2 pad("pad");
        CallLog log;
        pad.addListener(&log);
        pad.setValueX(0.3f, c.type);
        pad.setValueY(0.6f, c.type);
        EXPECT_EQ(log.calls, c.beforeDelivery) << (int) c.type;
        deliver();
        EXPECT_EQ(log.calls, c.afterDelivery) << (int) c.type;
        EXPECT_EQ(log.lastPad, c.afterDelivery > 0 ? &pad : nullptr);
        pad.removeListener(&log);
    }
}

TEST(TirnelMicSlider2, AnUnchangedValueNeitherRepaintsNorNotifies)
{
    TirnelMicSlider2 pad("pad");
    pad.setVisible(true);
    auto* counter = new RepaintCounter;
    // The pad takes ownership of the counter, as JUCE components do with cached images; the test
    // keeps a raw pointer only to read it.
    pad.setCachedComponentImage(counter);
    CallLog log;
    pad.addListener(&log);

    // A first change and its delivery; the count is then reset so only the setters that follow are
    // measured.
    pad.setValueX(0.4f, juce::sendNotificationAsync);
    deliver();
    counter->repaints = 0;
    // Setting the same value again must cause neither a call nor a repaint.
    pad.setValueX(0.4f, juce::sendNotificationAsync);
    // Equal after rounding to the step.
    pad.setValueX(0.399999f, juce::sendNotificationAsync);
    deliver();
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(counter->repaints, 0);

    pad.removeListener(&log);
    // Setting null deletes the counter before the pad goes.
    pad.setCachedComponentImage(nullptr);
}

TEST(TirnelMicSlider2, DraggingKeepsTheGrabPointUnderTheMouse)
{
    // Position 0.2 puts the hit area of pad B's Dynamic 57 at (22 + 42, 15): grab it anywhere.
    for (const auto& grab : {juce::Point<int>{64, 15}, juce::Point<int>{115, 144}, juce::Point<int>{90, 80}})
    {
        Pad pad(false, 0.2f, 0.0f);
        mouse::press(pad.pad, (float) grab.x, (float) grab.y);
        // 105 and 40 pixels are half of the 210 travel and a quarter of the 160 travel. From 0.2
        // and 0 the values therefore reach 0.7 and 0.25, wherever inside the hit area the press
        // landed.
        mouse::drag(pad.pad, (float) grab.x, (float) grab.y, (float) grab.x + 105.0f, (float) grab.y + 40.0f);
        EXPECT_FLOAT_EQ(pad.pad.getValueX(), 0.7f) << grab.toString();
        EXPECT_FLOAT_EQ(pad.pad.getValueY(), 0.25f) << grab.toString();
    }
}

TEST(TirnelMicSlider2, DraggingOnAMirroredPadMovesTheValueTheOtherWay)
{
    // Value 0.8 on pad A is position 0.2, so the hit area starts at 41 + 42.
    Pad pad(true, 0.8f, 0.0f);
    // 90 lies inside the hit area starting at 83. Moving 105 pixels right lowers the value by half
    // the travel, from 0.8 to 0.3.
    mouse::press(pad.pad, 90.0f, 50.0f);
    mouse::drag(pad.pad, 90.0f, 50.0f, 195.0f, 50.0f);
    EXPECT_FLOAT_EQ(pad.pad.getValueX(), 0.3f);
    EXPECT_FLOAT_EQ(pad.pad.getValueY(), 0.0f);
}

TEST(TirnelMicSlider2, AVerticallyMirroredPadCountsDistanceFromTheBottom)
{
    TirnelMicSlider2 pad("pad");
    pad.setMirroring(false, true);
    pad.setValueX(0.0f, juce::dontSendNotification);
    pad.setValueY(0.75f, juce::dontSendNotification);
    pad.setBounds(0, 0, 325, 248);
    pad.setImage(padStrip());
    pad.setHitSize(52, 130);
    pad.setGeometry(22, 15, 160);
    const auto image = synthetic::render(pad);

    // Position 0.25: frame 8, hit area 40 pixels down; no drawing offset for this axis.
    EXPECT_EQ(synthetic::frameAt(image, 22, 15), 8);
    EXPECT_EQ(synthetic::frameAt(image, 21, 15), -1);
    // Inside the hit area, which starts at 15 + 40 = 55. Dragging 40 down raises the position to
    // 0.5, which on this mirrored axis is value 0.5 as well.
    mouse::press(pad, 30.0f, 56.0f);
    mouse::drag(pad, 30.0f, 56.0f, 30.0f, 96.0f);
    EXPECT_FLOAT_EQ(pad.getValueY(), 0.5f);
}

TEST(TirnelMicSlider2, DraggingBeyondTheTravelStopsAtTheEnds)
{
    struct Case
    {
        float dx, dy, x, y;
    };
    // Each drag far past an end stops at exactly 0 or 1. 210 and 160 pixels from position 0 are
    // exactly the full travel of each axis.
    for (const auto& c : {Case{-500.0f, -500.0f, 0.0f, 0.0f}, Case{500.0f, 500.0f, 1.0f, 1.0f},
                          Case{-500.0f, 500.0f, 0.0f, 1.0f}, Case{210.0f, 160.0f, 1.0f, 1.0f}})
    {
        Pad pad(false, 0.0f, 0.0f);
        mouse::press(pad.pad, 30.0f, 20.0f);
        mouse::drag(pad.pad, 30.0f, 20.0f, 30.0f + c.dx, 20.0f + c.dy);
        EXPECT_EQ(pad.pad.getValueX(), c.x) << c.dx;
        EXPECT_EQ(pad.pad.getValueY(), c.y) << c.dy;
    }
}

TEST(TirnelMicSlider2, EveryDragEventNotifiesCoalescedWhileOnePending)
{
    Pad pad(false, 0.0f, 0.0f);
    mouse::press(pad.pad, 30.0f, 20.0f);
    mouse::drag(pad.pad, 30.0f, 20.0f, 40.0f, 20.0f);
    mouse::drag(pad.pad, 30.0f, 20.0f, 50.0f, 30.0f);
    mouse::drag(pad.pad, 30.0f, 20.0f, 50.0f, 30.0f);
    // Three drag events, the last repeating the second position, give no call before delivery and
    // one call after it: notifications are coalesced while one is pending.
    EXPECT_EQ(pad.log.calls, 0);
    deliver();
    EXPECT_EQ(pad.log.calls, 1);

    // Pinned at the left end: the position does not change, the owner still hears of it.
    mouse::drag(pad.pad, 30.0f, 20.0f, -300.0f, 20.0f);
    deliver();
    mouse::drag(pad.pad, 30.0f, 20.0f, -310.0f, 20.0f);
    deliver();
    // The two pinned drags were each delivered on their own, so both count: 1 + 2 = 3.
    EXPECT_EQ(pad.log.calls, 3);
    EXPECT_EQ(pad.pad.getValueX(), 0.0f);
}

TEST(TirnelMicSlider2, APressBesideTheMicrophoneMovesAndSendsNothing)
{
    Pad pad(false, 0.3f, 0.2f);
    const float x = pad.pad.getValueX(), y = pad.pad.getValueY();
    // (5, 5) lies outside the hit area at (22 + 63, 15 + 32), so neither the press nor the drag
    // changes a value.
    mouse::press(pad.pad, 5.0f, 5.0f);
    mouse::drag(pad.pad, 5.0f, 5.0f, 200.0f, 200.0f);
    deliver();
    EXPECT_EQ(pad.log.calls, 0);
    EXPECT_EQ(pad.pad.getValueX(), x);
    EXPECT_EQ(pad.pad.getValueY(), y);

    // A press elsewhere also ends an earlier grab.
    EXPECT_TRUE(pad.grabs(100, 80));
    // (100, 80) lies inside that area. The later press at (5, 5) must drop the grab, or its drag
    // would notify.
    EXPECT_FALSE(pad.grabs(5, 5));
}

TEST(TirnelMicSlider2, DoubleClickOnTheMicrophoneResetsAndNotifiesOnce)
{
    for (bool padA : {false, true})
    {
        Pad pad(padA, 0.9f, 0.7f);
        // Position x: 0.9 on pad B, 0.1 on pad A; distance 0.7 puts the hit area 112 pixels down.
        const int hitX = padA ? 41 + 21 : 22 + 189;
        // Three pixels inside the top left corner of the hit area.
        mouse::doubleClick(pad.pad, (float) hitX + 3.0f, 15.0f + 112.0f + 3.0f);
        // A double click sets the defaults 0.5 and 0 and sends one notification once delivered.
        EXPECT_EQ(pad.pad.getValueX(), 0.5f) << padA;
        EXPECT_EQ(pad.pad.getValueY(), 0.0f) << padA;
        deliver();
        EXPECT_EQ(pad.log.calls, 1) << padA;

        // At the defaults already: the owner is told again.
        pad.paint();
        // The earlier paint moved the hit area to the reset position. At 0.5 it starts at 41 + 105
        // on pad A or 22 + 105 on pad B, half of 210 being 105 either way.
        mouse::doubleClick(pad.pad, padA ? 41 + 105 + 3.0f : 22 + 105 + 3.0f, 18.0f);
        deliver();
        EXPECT_EQ(pad.log.calls, 2) << padA;
    }
}

TEST(TirnelMicSlider2, DoubleClickBesideTheMicrophoneDoesNothing)
{
    Pad pad(false, 0.9f, 0.7f);
    // (5, 5) is outside the hit area, so the values and the listener stay untouched.
    mouse::doubleClick(pad.pad, 5.0f, 5.0f);
    deliver();
    EXPECT_EQ(pad.log.calls, 0);
    EXPECT_FLOAT_EQ(pad.pad.getValueX(), 0.9f);
    EXPECT_FLOAT_EQ(pad.pad.getValueY(), 0.7f);
}

TEST(TirnelMicSlider2, RestoringTheLastSetValueAfterADragMovesThePictureBackWithoutNotifying)
{
    Pad pad(false, 0.2f, 0.0f);
    mouse::press(pad.pad, 70.0f, 20.0f);
    mouse::drag(pad.pad, 70.0f, 20.0f, 175.0f, 20.0f);
    deliver();
    ASSERT_FLOAT_EQ(pad.pad.getValueX(), 0.7f);
    const int calls = pad.log.calls;

    pad.pad.setVisible(true);
    auto* counter = new RepaintCounter;
    pad.pad.setCachedComponentImage(counter);
    counter->repaints = 0;
    // 0.2 is the value last set through setValueX, though the drag moved it to 0.7. The pad
    // repaints once to move the picture back, but it does not notify.
    pad.pad.setValueX(0.2f, juce::sendNotificationAsync);
    deliver();
    EXPECT_EQ(counter->repaints, 1);
    EXPECT_EQ(pad.log.calls, calls);
    EXPECT_FLOAT_EQ(pad.pad.getValueX(), 0.2f);
    pad.pad.setCachedComponentImage(nullptr);

    // The picture is back at 22 + 42.
    const auto image = pad.paint();
    // Column 64 = 22 + 0.2 * 210 holds frame 0, and column 63 is empty.
    EXPECT_EQ(synthetic::frameAt(image, 64, 20), 0);
    EXPECT_EQ(synthetic::frameAt(image, 63, 20), -1);
}

TEST(TirnelMicSlider2, WithoutAPictureDrawsNothingButStillTakesPresses)
{
    TirnelMicSlider2 pad("pad");
    pad.setBounds(0, 0, 325, 248);
    pad.setHitSize(40, 40);
    CallLog log;
    pad.addListener(&log);

    // No image was set, so the render shows no frame.
    EXPECT_EQ(synthetic::frameAt(synthetic::render(pad), 10, 10), -1);
    // Until a paint with a picture places it, the hit area lies at the top left corner; without
    // travel a drag keeps the start.
    mouse::press(pad, 10.0f, 10.0f);
    mouse::drag(pad, 10.0f, 10.0f, 100.0f, 100.0f);
    deliver();
    // A drag on a grabbed area notifies even though, with no travel set, both values stay 0.
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(pad.getValueX(), 0.0f);
    EXPECT_EQ(pad.getValueY(), 0.0f);
    pad.removeListener(&log);
}

TEST(TirnelMicSlider2, ListenersAreCalledLastAddedFirstAndOnlyOnce)
{
    TirnelMicSlider2 pad("pad");
    std::vector<int> order;
    CallLog first(&order, 1), second(&order, 2), third(&order, 3);
    pad.addListener(&first);
    pad.addListener(&second);
    // first is added a second time and null once; neither adds another entry.
    pad.addListener(&first);
    pad.addListener(nullptr);
    pad.addListener(&third);

    pad.setValueX(0.5f, juce::sendNotificationSync);
    // Called last-added first: 3, 2, 1.
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));

    pad.removeListener(&second);
    order.clear();
    pad.setValueY(0.5f, juce::sendNotificationSync);
    EXPECT_EQ(order, (std::vector<int>{3, 1}));
    pad.removeListener(&first);
    pad.removeListener(&third);
}

TEST(TirnelMicSlider2, AListenerThatDeletesThePadEndsTheRound)
{
    auto pad = std::make_unique<TirnelMicSlider2>("pad");
    std::vector<int> order;
    CallLog untouched(&order, 1);
    struct Deleter : TirnelMicSlider2::Listener
    {
        std::unique_ptr<TirnelMicSlider2>* owner;
        // Resets the unique_ptr from inside the callback, deleting the pad during notification.
        void micSliderValueChanged(TirnelMicSlider2*) override { owner->reset(); }
    } deleter;
    deleter.owner = &pad;
    pad->addListener(&untouched);
    // deleter is added last and so is called first. untouched must not be reached once the pad is
    // gone.
    pad->addListener(&deleter);

    pad->setValueX(0.5f, juce::sendNotificationAsync);
    deliver();
    EXPECT_EQ(pad, nullptr);
    EXPECT_TRUE(order.empty());
}

TEST(TirnelMicSlider2, APendingNotificationDiesWithThePad)
{
    CallLog log;
    {
        TirnelMicSlider2 pad("pad");
        pad.addListener(&log);
        // The async notification is still pending when the pad leaves scope, and delivery
        // afterwards must not reach the log.
        pad.setValueX(0.5f, juce::sendNotificationAsync);
    }
    deliver();
    EXPECT_EQ(log.calls, 0);
}
}

namespace
{
TEST(TirnelMicSlider2, ValuesFarOutsideTheRangeDrawNothingOfThePicture)
{
    // Only a faulty owner passes these; the pad must still paint and take presses.
    for (float wild : {1.0e30f, -1.0e30f, std::numeric_limits<float>::infinity()})
    {
        Pad pad(false, 0.0f, 0.0f);
        // Y values far outside 0 to 1, infinity included, must leave every checked column without
        // a frame.
        pad.pad.setValueY(wild, juce::dontSendNotification);
        const auto image = pad.paint();
        for (int x : {0, 100, 324})
            EXPECT_EQ(synthetic::frameAt(image, x, 100), -1) << wild;

        // Restoring 0 brings the picture back at (22, 15) and the hit area with it.
        pad.pad.setValueY(0.0f, juce::dontSendNotification);
        EXPECT_EQ(synthetic::frameAt(pad.paint(), 22, 15), 0) << wild;
        EXPECT_TRUE(pad.grabs(22, 15)) << wild;
    }
}
}
