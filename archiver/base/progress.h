#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/console.h"
#include "base/run_status.h"
#include "base/screen_name.h"
#include "base/settings.h"
#include "base/skip.h"

namespace zok {

struct LineForms;

// The per-item console line: verb, name and the row of dots overwritten by ticks.
class ProgressState {
public:
    // A skip that reports a failure raises `status`.
    ProgressState(const Settings& settings, RunStatus& status) : settings_(settings), status_(status) {}

    void reset_item_counters() {
        item_number_ = 0;
        item_total_ = 0;
    }
    void count_candidate() { ++item_total_; }
    void count_item() { ++item_number_; }

    // `stored_name` is the member's whole name, `name_part` its file name.
    void begin_item(OwnText verb, std::string_view stored_name, std::string_view name_part,
                    std::string_view alternative_name = {});
    void show_item_line() const;
    // `original_size` and `dictionary_bits` give the number of ticks to come.
    void start_indicator(bool suppress, bool list_name, std::uint32_t original_size, unsigned dictionary_bits);
    void reset_ticks();
    void indicator_tick(char c);
    void end_item(OwnText final_word) const;
    // The compression ratio over the verb: "==>  36%".
    void end_item_with_ratio(unsigned percent) const;
    // A word written from the line's start over the verb, unpadded (printed even with switch n 2).
    void end_item_at_line_start(OwnText word) const;
    void skip_item(SkipReason reason, std::string_view stored_name, std::string_view name_part,
                   std::string_view alternative_name = {});
    // Ends the item's line as far as it is shown on a terminal, so that a Skipped line after
    // it starts on a line of its own.
    void leave_item_line() const;
    // The reason an item whose line is out already was left out, as " : reason" on that line.
    void refuse_item(SkipReason reason);
    void item_done(OwnText verb, std::string_view stored_name, std::string_view name_part);

private:
    static constexpr std::uint32_t never = 0xFFFFFFFF;
    // Most indicator characters on a line: the row stays within 80 columns after the head,
    // which takes 22 columns with short names and 11 with long ones.
    static constexpr std::uint16_t indicator_width_short_names = 57;
    static constexpr std::uint16_t indicator_width_long_names = 67;

    // The forms of the item's line for where standard error goes and the names shown.
    const LineForms& forms() const;
    void start_indicator_of(bool suppress, bool list_name, std::int32_t blocks);

    const Settings& settings_;
    RunStatus& status_;
    OwnText verb_ = "";
    ScreenName name_{""};
    std::uint16_t width_ = indicator_width_short_names;
    // 32 bits: an item of 256 MiB has more blocks than 16 bits hold.
    std::int32_t total_ticks_ = -1;
    std::uint32_t ticks_so_far_ = 0;
    std::uint32_t next_threshold_ = never;
    std::uint64_t item_number_ = 0;
    std::uint64_t item_total_ = 0;
};

}  // namespace zok
