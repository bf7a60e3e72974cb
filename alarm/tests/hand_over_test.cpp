/*
 * Feeds binary blocks to the alarm logic and checks the resulting list, next alarm time, scroll
 * width and edit items. HandOver wraps a block in begin and end, and the logic merges it into the
 * sorted list; the closing test calls begin and end itself to look at the state between them.
 */
#include "alarm_constants.h"
#include "logic_fixture.h"

namespace alrm::testing {
namespace {

using HandOverTest = LogicTest;

TEST_F(HandOverTest, FirstRecordMarkedLastAddsExactlyOneLine) {
    HandOver(Block({Record(1, 1, 7, 5, "Zahnarzt"), Record(0, 1, 8, 0, "after the end")}));
    EXPECT_EQ(Lines(), std::vector<std::u16string>{u"07:05 Wecken Zahnarzt"});
    EXPECT_EQ(logic.NextAlarm(), At(7, 5));
    EXPECT_TRUE(host.editItemsEnabled);
    EXPECT_EQ(logic.List().Selection(), -1);
}

TEST_F(HandOverTest, SecondHandOverMergesSortedAndNextAlarmIsTheEarliest) {
    HandOver(Block({Record(0, 1, 9, 0, "b"), Record(1, 2, 7, 30, "/bin/a")}));
    EXPECT_EQ(logic.NextAlarm(), At(7, 30));
    // Equal times are ordered by the text that follows, so "Arzt" comes before "Ausführen".
    HandOver(Block({Record(0, 1, 8, 15, "c"), Record(0, 0, 7, 30, "Arzt"), Record(1, 1, 12, 0, "d")}));
    const std::vector<std::u16string> expected = {u"07:30 Arzt", u"07:30 Ausführen /bin/a", u"08:15 Wecken c",
                                                  u"09:00 Wecken b", u"12:00 Wecken d"};
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(logic.NextAlarm(), At(7, 30));
    HandOver(Block({Record(1, 1, 6, 0, "early")}));
    EXPECT_EQ(logic.NextAlarm(), At(6, 0));
}

TEST_F(HandOverTest, SortsLikeTheListBoxCaseAndAccentsAside) {
    // The byte C4 is Ä in code page 1252; it sorts like a plain A and so lands between alpha and
    // beta.
    HandOver(Block({Record(0, 0, 7, 0, "beta"), Record(0, 0, 7, 0, "Alpha"), Record(0, 0, 7, 0, "\xC4rger"),
                    Record(0, 0, 7, 0, "[Notiz]"), Record(0, 0, 7, 0, "2 Uhr"), Record(1, 0, 7, 0, "alpha")}));
    const std::vector<std::u16string> expected = {u"07:00 [Notiz]", u"07:00 2 Uhr", u"07:00 Alpha",
                                                  u"07:00 alpha",   u"07:00 Ärger", u"07:00 beta"};
    EXPECT_EQ(Lines(), expected);
}

TEST_F(HandOverTest, ScrollWidthIsTheWidestLineHandedOverAndNeverShrinks) {
    HandOver(Block({Record(0, 1, 9, 0, "a long text"), Record(1, 1, 7, 0, "x")}));
    // 24 characters at 7 each plus 1 give 169; the later "10:00 Wecken y" needs 99 and must not
    // lower it.
    const int widest = host.TextWidth(u"09:00 Wecken a long text");
    EXPECT_EQ(logic.MaxExtent(), widest);
    EXPECT_EQ(logic.List().ScrollWidth(), widest);
    HandOver(Block({Record(1, 1, 10, 0, "y")}));
    EXPECT_EQ(logic.List().ScrollWidth(), widest);
}

TEST_F(HandOverTest, EmptyOrUnreadableBlocksChangeNothing) {
    HandOver({});
    // 100 bytes are less than one 260-byte record, so nothing can be read.
    HandOver(std::vector<std::uint8_t>(100, 0xFF));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(logic.NextAlarm(), kNoAlarm);
    EXPECT_FALSE(host.editItemsEnabled);
}

TEST_F(HandOverTest, BlockWithoutLastFlagKeepsWhatItRead) {
    auto block = Block({Record(0, 1, 9, 0, "a"), Record(0, 1, 8, 0, "b")});
    // The 10 extra bytes are too short for a third record and are dropped, while both whole
    // records stay.
    block.resize(block.size() + 10, 0xEE);
    HandOver(block);
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"08:00 Wecken b", u"09:00 Wecken a"}));
}

TEST_F(HandOverTest, ClosingIsRefusedWhileAHandOverIsOpen) {
    EXPECT_EQ(logic.TransferBegin(), 1u);
    EXPECT_FALSE(logic.CanClose());
    EXPECT_EQ(log, EventLog{"box Achtung | Es werden gerade Daten übertragen! | 8208"});
    logic.TransferEnd();
    EXPECT_TRUE(logic.CanClose());
    // Still 1: the close that was allowed showed no box.
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace alrm::testing
