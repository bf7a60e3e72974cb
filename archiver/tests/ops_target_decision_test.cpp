/*
 * Checks decide_target, which settles what to do with one member when something may already stand
 * at its path. Each table row gives the entry found, the switches m, c and a, and perhaps the
 * user's answer, and names the expected action, skip reason and attribute clearing. The loop
 * builds fresh settings and a fresh header for each row, so the rows do not affect one another.
 */
#include <gtest/gtest.h>

#include "ops/target_decision.h"

namespace zok {
namespace {

constexpr std::int64_t member_time = 669558896;  // 1991-03-21 12:34:56 UTC, an even second

struct DecisionCase {
    const char* what;
    EntryKind kind;
    std::int64_t existing_time;
    std::uint16_t existing_attribute;
    std::uint8_t m, c, a;
    // Empty means that the question has not been answered yet; true and false are yes and no. The
    // same older file therefore gives ask, write or skip.
    std::optional<bool> answer;
    TargetAction action;
    // Empty also for a skip that follows from the answer no.
    std::optional<Skip> skip;
    bool clear_attributes;
};

TEST(TargetDecision, FollowsTheSwitchesTimesAndAttributes) {
    const std::int64_t older = member_time - 10;
    const std::int64_t newer = member_time + 10;
    // An equal time counts as newer_exists. With m at 1 an older file is written over without
    // asking, and c lifts the time check; with m at 2 a newer file leads to a rename. A link is
    // written over at m 1 although its time is newer.
    const DecisionCase cases[] = {
        {"nothing there", EntryKind::missing, 0, 0, 0, 0, 0, {}, TargetAction::write, {}, false},
        {"older, m0 asks", EntryKind::file, older, 0x20, 0, 0, 0, {}, TargetAction::ask, {}, false},
        {"older, m0, yes", EntryKind::file, older, 0x20, 0, 0, 0, true, TargetAction::write, {}, false},
        {"older, m0, no", EntryKind::file, older, 0x20, 0, 0, 0, false, TargetAction::skip, {}, false},
        {"same, m0", EntryKind::file, member_time, 0x20, 0, 0, 0, {}, TargetAction::skip, Skip::newer_exists, false},
        {"newer, m1", EntryKind::file, newer, 0x20, 1, 0, 0, {}, TargetAction::skip, Skip::newer_exists, false},
        {"newer, m1 c", EntryKind::file, newer, 0x20, 1, 1, 0, {}, TargetAction::write, {}, false},
        {"older, m1", EntryKind::file, older, 0x20, 1, 0, 0, {}, TargetAction::write, {}, false},
        {"newer, m2", EntryKind::file, newer, 0x20, 2, 0, 0, {}, TargetAction::rename, {}, false},
        {"read-only", EntryKind::file, older, 0x21, 1, 0, 0, {}, TargetAction::skip, Skip::read_only, false},
        {"read-only, a", EntryKind::file, older, 0x21, 1, 0, 1, {}, TargetAction::write, {}, true},
        {"read-only as the member", EntryKind::file, older, 0x21, 1, 0, 0, {}, TargetAction::write, {}, true},
        {"hidden", EntryKind::file, older, 0x22, 1, 0, 0, {}, TargetAction::write, {}, true},
        {"directory",
         EntryKind::directory,
         older,
         0x10,
         1,
         0,
         0,
         {},
         TargetAction::skip,
         Skip::directory_exists,
         false},
        {"link, newer", EntryKind::link, newer, 0x20, 1, 0, 0, {}, TargetAction::write, {}, false},
        {"link, m2", EntryKind::link, newer, 0x20, 2, 0, 0, {}, TargetAction::rename, {}, false},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings;
        settings.switches[Switch::m] = c.m;
        settings.switches[Switch::c] = c.c;
        settings.switches[Switch::a] = c.a;
        MemberHeader header;
        header.time = static_cast<std::int32_t>(member_time);
        // Compared as string_view, since == on two char pointers would compare addresses. This row
        // alone gives the member the read-only bit 0x01, which lets it replace a read-only file
        // without switch a.
        header.attribute = std::string_view(c.what) == "read-only as the member" ? 0x21 : 0x20;
        EntryInfo existing{c.kind, c.existing_attribute, c.existing_time};
        TargetDecision decision = decide_target(existing, header, settings, TimeZone{}, c.answer);
        EXPECT_EQ(decision.action, c.action);
        EXPECT_EQ(decision.skip, c.skip);
        EXPECT_EQ(decision.clear_attributes, c.clear_attributes);
    }
}

}  // namespace
}  // namespace zok
