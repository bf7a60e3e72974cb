/*
 * Checks that selection and ids stay with a line while its index shifts, and that a full list
 * refuses further lines.
 */
#include "appointment_list.h"

#include <gtest/gtest.h>

namespace alrm {
namespace {

TEST(AppointmentList, SelectionStaysOnItsLineAndIsClearedWhenTheLineGoes) {
    AppointmentList list;
    list.AddLine(u"08:00 b");
    list.Select(list.AddLine(u"09:00 c"));
    EXPECT_EQ(list.Selection(), 1);
    // Sorts in front, so the selected line moves from index 1 to 2 without being selected again.
    list.AddLine(u"07:00 a");
    EXPECT_EQ(list.Selection(), 2);
    list.DeleteLine(0);
    EXPECT_EQ(list.Selection(), 1);
    list.DeleteLine(1);
    EXPECT_EQ(list.Selection(), -1);
    list.Select(-1);
    EXPECT_EQ(list.Selection(), -1);
}

TEST(AppointmentList, FullListRefusesTheLineAndKeepsTheOthers) {
    AppointmentList list;
    // Equal texts are all kept; each goes behind the ones before it.
    for (int i = 0; i < AppointmentList::kMaxLines; ++i) ASSERT_GE(list.AddLine(u"12:00 x"), 0);
    EXPECT_EQ(list.AddLine(u"00:00 first"), -1);
    EXPECT_EQ(list.LineCount(), AppointmentList::kMaxLines);
    EXPECT_EQ(list.LineText(0), u"12:00 x");
}

TEST(AppointmentList, IdsFindLinesAfterOthersMoved) {
    AppointmentList list;
    list.AddLine(u"09:00 c");
    const std::uint64_t id = list.LineId(0);
    list.AddLine(u"07:00 a");
    EXPECT_EQ(list.IndexOfId(id), 1);
    list.DeleteLine(1);
    EXPECT_EQ(list.IndexOfId(id), -1);
}

}  // namespace
}  // namespace alrm
