/*
 * Checks what a skipped file does to the outcome of a run: the exit status and the text that each
 * SkipReason gives, and how RunStatus combines the statuses raised on it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/run_status.h"
#include "base/skip.h"

namespace zok {
namespace {

TEST(SkipReason, PolicyLeavesTheStatusFailuresWarnDamageIsFatal) {
    // not_regular_met and not_regular_file differ in status, done against warning, although the
    // next test expects the same text for both.
    struct Case {
        Skip kind;
        ExitStatus status;
    } cases[] = {
        {Skip::newer_exists, ExitStatus::done},
        {Skip::special_attribute, ExitStatus::done},
        {Skip::not_regular_met, ExitStatus::done},
        {Skip::unknown_method, ExitStatus::warning},
        {Skip::crc_not_supported, ExitStatus::warning},
        {Skip::read_only, ExitStatus::warning},
        {Skip::directory_exists, ExitStatus::warning},
        {Skip::cannot_assign_extension, ExitStatus::warning},
        {Skip::disk_full, ExitStatus::warning},
        {Skip::empty_name, ExitStatus::warning},
        {Skip::not_regular_file, ExitStatus::warning},
        {Skip::cannot_read, ExitStatus::warning},
        {Skip::name_refused, ExitStatus::warning},
        {Skip::path_too_long, ExitStatus::warning},
        {Skip::overwrite_needs_answer, ExitStatus::warning},
        {Skip::directory_needs_answer, ExitStatus::warning},
        {Skip::changed_while_read, ExitStatus::warning},
        {Skip::file_too_large, ExitStatus::warning},
        {Skip::broken_data, ExitStatus::fatal},
    };
    // The loop sets no trace, so the text streamed here is what identifies the failing row.
    for (const Case& c : cases) EXPECT_EQ(SkipReason(c.kind).status(), c.status) << SkipReason(c.kind).text();
}

TEST(SkipReason, TextsComeFromTheMessageTableOrTheSystem) {
    EXPECT_STREQ(SkipReason(Skip::disk_full).text(), "disk full");
    EXPECT_STREQ(SkipReason(Skip::not_regular_met).text(), SkipReason(Skip::not_regular_file).text());
    EXPECT_STREQ(SkipReason(Skip::broken_data).text(), "Broken archive.");
    // The second argument is an errno value, and the expected text is the C library's message for
    // it: EACCES gives "Permission denied".
    EXPECT_STREQ(SkipReason(Skip::cannot_read, EACCES).text(), "Permission denied");
    EXPECT_STREQ(SkipReason(Skip::name_refused, ENAMETOOLONG).text(), "File name too long");
}

TEST(RunStatus, HoldsTheWorst) {
    RunStatus status;
    EXPECT_EQ(status.value(), ExitStatus::done);
    status.raise(ExitStatus::fatal);
    // The milder status comes second on purpose: if the last one raised simply won, the value
    // would now be warning.
    status.raise(ExitStatus::warning);
    EXPECT_EQ(status.value(), ExitStatus::fatal);
    // copy_back_failed ranks above fatal, so it replaces a fatal status already held.
    status.raise(ExitStatus::copy_back_failed);
    EXPECT_EQ(status.value(), ExitStatus::copy_back_failed);
}

}  // namespace
}  // namespace zok
