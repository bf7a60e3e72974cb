#include "base/progress.h"

#include <algorithm>
#include <string>

#include "base/console.h"

namespace zok {
namespace {

// With short names the name stands in a column wide enough for a DOS name (8.3), after the
// verb field of 8 ("%-8s" in the forms).
constexpr std::size_t name_column = 12;
// A Skipped item moves no data: its head comes with an indicator of no blocks.
constexpr std::int32_t no_blocks = 0;

}  // namespace

// The forms of an item's line. Each is given its text (verb, final word or percent), then the
// name, which a form leaves unused where the name is on the screen already. On a terminal the
// line is drawn in place: a piece starts with a carriage return and writes over the verb
// field. A log gets each piece once, finished, with the name at its end. With long names the
// name stands on a line of its own above, and the item's line starts two blanks in.
struct LineForms {
    OwnText head;           // the verb, the name in its column: the indicator follows
    OwnText final_word;     // over the verb field
    OwnText ratio;          // over the verb field
    OwnText word_at_start;  // from the line's start, unpadded
};

namespace {

// By where standard error goes, then by the names shown.
constexpr LineForms line_forms[2][2] = {
    {
        // a terminal, short names
        {"\r%-8s %s ", "\r%-8s \n", "\r==> %3u%%\n", "\r%s\n"},
        // a terminal, long names
        {"\r  %-8s ", "\r  %-8s \n", "\r  ==> %3u%%\n", "\r%s\n"},
    },
    {
        // a log, short names
        {"%-8s %s ", "%-8s %s\n", "==> %3u%% %s\n", "%-8s %s\n"},
        // a log, long names
        {"  %-8s ", "  %s\n", "  ==> %3u%%\n", "  %s\n"},
    },
};

}  // namespace

const LineForms& ProgressState::forms() const {
    return line_forms[settings_.stderr_terminal ? 0 : 1][settings_.sw(Switch::l) != 0 ? 1 : 0];
}

void ProgressState::begin_item(OwnText verb, std::string_view stored_name, std::string_view name_part,
                               std::string_view alternative_name) {
    verb_ = verb;
    const std::uint8_t long_names = settings_.sw(Switch::l);
    std::string_view name = long_names != 0 ? stored_name : name_part;
    if (!alternative_name.empty() && long_names == 2) name = alternative_name;
    name_ = ScreenName(name);
    width_ = long_names != 0 ? indicator_width_long_names : indicator_width_short_names;
    ++item_number_;
}

void ProgressState::show_item_line() const {
    if (settings_.sw(Switch::n) == 2 || !settings_.stderr_terminal) return;
    print_message(forms().head, verb_, name_.padded(name_column));
}

void ProgressState::start_indicator(bool suppress, bool list_name, std::uint32_t original_size,
                                    unsigned dictionary_bits) {
    const std::uint32_t block = std::uint32_t{1} << dictionary_bits;
    start_indicator_of(suppress, list_name,
                       static_cast<std::int32_t>((original_size / block) + (original_size % block != 0)));
}

void ProgressState::start_indicator_of(bool suppress, bool list_name, std::int32_t blocks) {
    total_ticks_ = -1;
    if (suppress) return;
    if (list_name) print_output("%s\n", name_);
    if (settings_.sw(Switch::n) == 2) return;
    if (settings_.sw(Switch::l) != 0) {
        print_message("[%llu", static_cast<unsigned long long>(item_number_));
        if (settings_.command == 'U' || settings_.command == 'M')
            print_message("/%llu", static_cast<unsigned long long>(item_total_));
        print_message("] %s\n", name_);
    }
    show_item_line();
    if (settings_.sw(Switch::n) != 0 || !settings_.stderr_terminal) return;
    total_ticks_ = blocks;
    std::int32_t dots = std::min<std::int32_t>(total_ticks_, width_);
    for (std::int32_t i = 0; i < dots; ++i) put_indicator_char('.');
    show_item_line();
}

// Needs the total from start_indicator: -1 sets a threshold that suppresses output, anything else
// lets the first tick print.
void ProgressState::reset_ticks() {
    ticks_so_far_ = 0;
    next_threshold_ = total_ticks_ == -1 ? never : 0;
}

void ProgressState::indicator_tick(char c) {
    std::uint32_t k = ticks_so_far_;
    ++ticks_so_far_;
    if (k < next_threshold_) return;
    put_indicator_char(c);
    if (total_ticks_ > width_) {
        auto total = static_cast<std::uint64_t>(total_ticks_);
        std::uint64_t step = (std::uint64_t{k} * width_ + total - 1) / total + 1;
        next_threshold_ = static_cast<std::uint32_t>(step * total / width_);
    } else {
        next_threshold_ = k + 1;
    }
}

void ProgressState::end_item(OwnText final_word) const {
    if (settings_.sw(Switch::n) == 2) return;
    print_message(forms().final_word, final_word, name_);
}

void ProgressState::skip_item(SkipReason reason, std::string_view stored_name, std::string_view name_part,
                              std::string_view alternative_name) {
    status_.raise(reason.status());
    if (settings_.sw(Switch::n) == 2) return;
    begin_item("Skipped", stored_name, name_part, alternative_name);
    start_indicator_of(false, false, no_blocks);
    if (!settings_.stderr_terminal) print_message(forms().head, verb_, name_.padded(name_column));
    print_message(": %s\n", ScreenName(reason.text()));
}

void ProgressState::leave_item_line() const {
    if (settings_.sw(Switch::n) != 2 && settings_.stderr_terminal) print_message("\n");
}

void ProgressState::end_item_with_ratio(unsigned percent) const {
    if (settings_.sw(Switch::n) == 2) return;
    print_message(forms().ratio, percent, name_);
}

void ProgressState::end_item_at_line_start(OwnText word) const { print_message(forms().word_at_start, word, name_); }

// Unlike skip_item, this prints even when switch n is 2 and does not count a new item.
void ProgressState::refuse_item(SkipReason reason) {
    status_.raise(reason.status());
    print_message(" : %s\n", ScreenName(reason.text()));
}

void ProgressState::item_done(OwnText verb, std::string_view stored_name, std::string_view name_part) {
    // Sets verb_ and name_ for the prints below and advances the item number.
    begin_item(verb, stored_name, name_part);
    if (settings_.stdout_redirected) print_output("%s\n", name_);
    if (settings_.sw(Switch::n) != 2) print_message("%-8s %s", verb_, name_);
}

}  // namespace zok
