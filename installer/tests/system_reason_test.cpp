/*
 * Checks that three errno values come back as German phrases, and that EHWPOISON comes back as
 * "Systemfehler " followed by its number in decimal.
 */
#include "sequence/system_reason.h"
#include "sequence/utf16.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace inskit {
namespace {

TEST(SystemReason, IsInGermanWordsOrByItsNumber) {
    EXPECT_EQ(SystemReason(EACCES), u"keine Berechtigung");
    EXPECT_EQ(SystemReason(ENOSPC), u"der Datenträger ist voll");
    EXPECT_EQ(SystemReason(EROFS), u"der Datenträger ist schreibgeschützt");
    EXPECT_EQ(SystemReason(EHWPOISON), u"Systemfehler " + Utf16Of(std::to_string(EHWPOISON)));
}

}  // namespace
}  // namespace inskit
