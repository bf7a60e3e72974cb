/*
 * Turns a command letter into a new object that handles the archive's members, and defines the one
 * that lists them. A single set of totals runs through the listing: the heading, the line of each
 * selected member and the closing summary all receive it.
 */
#include "ops/command_operations.h"

#include "format/file_time.h"
#include "format/listing.h"
#include "ops/delete_members.h"
#include "ops/extract_members.h"
#include "ops/run.h"
#include "ops/sfx_archive.h"
#include "ops/update_members.h"

namespace zok {
namespace {

// L (and V): the table of the selected members.
class ListMembers : public MemberOperations {
public:
    void before_members(Run& run) override { list_head(totals_, run.settings); }
    unsigned member(Run& run, const std::string* match) override {
        // A null match means the member was not selected, so it gets no line.
        if (match != nullptr) list_member(totals_, run.header, run.settings, run.zone);
        return 0;
    }
    unsigned after_members(Run& run) override {
        list_summary(totals_, get_file_time(run.state.archive), run.settings, run.zone);
        return 0;
    }

private:
    ListingTotals totals_;
};

}  // namespace

std::unique_ptr<MemberOperations> make_member_operations(char command) {
    switch (command) {
    case 'D':
        return std::make_unique<DeleteMembers>();
    case 'E':
    case 'P':
    case 'T':
        return std::make_unique<ExtractMembers>();
    case 'U':
    case 'M':
        return std::make_unique<UpdateMembers>();
    case 'F':
        return std::make_unique<FreshenMembers>();
    case 'S':
        return std::make_unique<MakeSfx>();
    // L and V land here, and so does any letter without a case above.
    default:
        return std::make_unique<ListMembers>();
    }
}

}  // namespace zok
