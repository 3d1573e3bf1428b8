#include "ComboBoxCustom.h"

#include <gtest/gtest.h>

TEST(ComboBoxCustom, UnknownIdSelectsNothing)
{
    ComboBoxCustom box;
    box.addItem("Input L", 1);
    box.setSelectedId(7, juce::dontSendNotification);
    EXPECT_EQ(box.getSelectedId(), 0);
    EXPECT_EQ(box.getSelectedItemIndex(), -1);
}
