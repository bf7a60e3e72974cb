#include "sequence/archiver_reasons.h"

#include <gtest/gtest.h>

namespace inskit {
namespace {

// The console of a reinstallation onto a nearly full disk, over a read-only
// file and a file the user changed since, that ends with an error.
TEST(ArchiverReasons, AreTheFailuresOfTheConsoleWithoutItsProgress) {
    const std::vector<std::u16string> console = {
        u"",
        u"Extracting from archive : /disk/PROGRAMM.LZH",
        u"'bestell.txt' Overwrite? [Y/N] Y",
        u"Melted   bestell.txt  oooo",
        u"Melting  REKLAME.TXT  ....",
        u"Skipped  HEUTE.TXT    : newer or same file exists.",
        u"Skipped  J8W.EXE      : Read only!",
        u"Skipped  J8FEED.EXE   : disk full",
        u"CRC err  ALRM.PNG     oo",
        u"Testing  VIVIZE3.EXE",
        u"WARNING: '/disk/WECKER.LZH' ends without its end mark.",
        u"",
        u"Can't create file : 'share.txt'",
    };
    EXPECT_EQ(ArchiverReasons(console),
              (std::vector<std::u16string>{
                  u"Skipped J8W.EXE : Read only!", u"Skipped J8FEED.EXE : disk full", u"CRC err ALRM.PNG oo",
                  u"WARNING: '/disk/WECKER.LZH' ends without its end mark.", u"Can't create file : 'share.txt'"}));
}

}  // namespace
}  // namespace inskit
