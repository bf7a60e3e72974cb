#include "ops/sfx_archive.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "base/messages.h"
#include "format/copy.h"
#include "ops/embedded.h"
#include "ops/run.h"
#include "ops/wildcard.h"
#include "sfx_stub_layout.h"
#include "system/files.h"
#include "system/terminal.h"

namespace zok {

extern const std::uint8_t sfx_stub_blob[];
extern const std::size_t sfx_stub_blob_size;

namespace {

namespace layout = sfx_stub_layout;

constexpr std::size_t exe_header_size = 32;
constexpr std::size_t page_size = 512;
constexpr std::size_t name_field_size = 13;
constexpr std::array<std::uint8_t, 3> jump_over_call = {0xEB, 0x01, 0x00};
// The image is taken from the decoding window, which it must fit whole.
static_assert(layout::large_end <= window_size);

void put16(std::uint8_t* at, std::size_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// DOS loads the stub at offset 0x100 of a segment whose start is the program segment
// prefix, so CS = SS = PSP and the stack tops out at the end of that segment.
std::array<std::uint8_t, exe_header_size> exe_header(std::size_t stub_size) {
    const std::size_t total = exe_header_size + stub_size;
    std::array<std::uint8_t, exe_header_size> header{};
    header[0] = 'M';
    header[1] = 'Z';
    put16(&header[0x02], total % page_size);
    put16(&header[0x04], (total + page_size - 1) / page_size);
    put16(&header[0x08], exe_header_size / 16);
    put16(&header[0x0A], 0x1000);
    put16(&header[0x0C], 0xFFFF);
    put16(&header[0x0E], 0xFFF0);
    put16(&header[0x10], 0x0100);
    put16(&header[0x14], 0x0100);
    put16(&header[0x16], 0xFFF0);
    put16(&header[0x18], 0x1C);
    return header;
}

bool stub_can_decode(std::string_view method) { return method == "-qz0-" || method == "-qz4-" || method == "-qz5-"; }

}  // namespace

void write_sfx_stub(Run& run) {
    RunState& state = run.state;
    const bool large = run.settings.sw(Switch::x) != 0;
    std::string name = state.archive_name.substr(name_part_of(state.archive_name));
    name = name.substr(0, name.rfind('.')) + ".EXE";
    state.replaced_name = name;  // the file name alone until the finish puts it in its directory

    expand_embedded(run.codec, nullptr, {sfx_stub_blob, sfx_stub_blob_size});
    std::vector<std::uint8_t> stub(run.codec.window().begin(), run.codec.window().begin() + layout::large_end);
    if (!large) {
        stub[layout::form_letter] = 'S';
        put16(&stub[layout::archive_offset], exe_header_size + layout::small_end);
        for (std::size_t site : layout::call_sites)
            std::copy(jump_over_call.begin(), jump_over_call.end(), &stub[site]);
        stub.resize(layout::small_end);
    }
    // The field is the stub's fallback when DOS gives no program path; a longer Linux
    // name is cut so that it never runs into the code behind the field.
    std::fill_n(&stub[layout::name_field], name_field_size, 0);
    std::copy_n(name.begin(), std::min(name.size(), name_field_size - 1), &stub[layout::name_field]);

    state.temporary.write(exe_header(stub.size()));
    state.temporary.write(stub);
}

unsigned copy_member_to_sfx(Run& run) {
    MemberHeader& header = run.header;
    const Settings& settings = run.settings;
    if (settings.sw(Switch::x) == 0) {
        header.full_name = std::string(header.name());
        header.name_part = 0;
    }
    run.progress.item_done("Extract", header.full_name, header.name());
    // The stub runs on DOS: a name read in the DOS code page goes back in its own bytes.
    if (!header.dos_name.empty()) {
        std::string_view dos_name = header.dos_name;
        header.full_name = settings.sw(Switch::x) == 0 ? dos_name.substr(dos_name.rfind('/') + 1) : dos_name;
    }
    if (!stub_can_decode(header.method_id())) {
        run.progress.refuse_item(Skip::unknown_method);
        return 0;
    }
    header.level = 0;
    run.newest_member_time = std::max(run.newest_member_time, header.time);
    build_member_header(header, run.zone, settings.path_delimiter);
    write_member_header(run.state.temporary, header);
    run.state.archive.seek(header.data_offset());
    copy_bytes(run.state.archive, &run.state.temporary, header.packed_size, run.crc, nullptr, 0);
    if (settings.sw(Switch::n) != 2) print_message("\n");
    return 1;
}

void finish_sfx(Run& run, const std::string& base_directory) {
    RunState& state = run.state;
    state.archive.close();
    const std::string path = base_directory + state.replaced_name;
    state.archive_name = path;
    state.replaced_name = resolve_links(path);
    std::optional<DirEntry> existing = stat_entry(path);
    if (!existing) return;
    if (run.settings.sw(Switch::m) == 0) {
        const bool asked = terminal_available();
        if (asked)
            print_message("\n%s : %s\n%s", ScreenName(path), msg::already_exists, msg::overwrite_question);
        else
            run.progress.skip_item(Skip::overwrite_needs_answer, path,
                                   std::string_view(path).substr(name_part_of(path)));
        if (!asked || ask_yes_no() == 'N') {
            state.temporary.discard();
            state.temporary_file.remove();
            return;
        }
    }
    // The old file stays until the rename replaces it, so that nothing is lost when no
    // member was copied or the program is made from that very file.
    if ((existing->attribute & (attr::read_only | attr::directory)) != 0) fatal_error(Failure::read_only, path);
}

unsigned MakeSfx::member(Run& run, const std::string* match) {
    unsigned copied = match != nullptr ? copy_member_to_sfx(run) : 0;
    copied_ += copied;
    return copied;
}

unsigned MakeSfx::after_members(Run& run) {
    // Every selected member was refused: there is no program to write.
    if (copied_ == 0) run.status.raise(ExitStatus::fatal);
    // The base directory in force at the end of the command line.
    finish_sfx(run, run.settings.patterns.back().base_directory);
    return 0;
}

}  // namespace zok
