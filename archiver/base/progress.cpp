#include "base/progress.h"

#include <algorithm>
#include <string>

#include "base/console.h"
#include "base/fatal.h"

namespace zok {

void ProgressState::begin_item(OwnText verb, std::string_view stored_name, std::string_view name_part,
                               std::string_view alternative_name) {
    verb_ = verb;
    const std::uint8_t long_names = settings_.sw(Switch::l);
    std::string_view name = long_names != 0 ? stored_name : name_part;
    if (!alternative_name.empty() && long_names == 2) name = alternative_name;
    name_ = ScreenName(name);
    width_ = long_names != 0 ? 67 : 57;
    ++item_number_;
}

void ProgressState::show_item_line() const {
    if (settings_.sw(Switch::n) == 2 || !settings_.stderr_terminal) return;
    if (settings_.sw(Switch::l) != 0)
        print_message("\r  %-8s ", verb_);
    else
        print_message("\r%-8s %s ", verb_, name_.padded(12));
}

void ProgressState::print_last_form(OwnText final_word) const {
    if (settings_.sw(Switch::l) != 0)
        print_message("  %s\n", final_word);
    else
        print_message("%-8s %s\n", final_word, name_);
}

void ProgressState::start_indicator(bool suppress, bool list_name, std::uint32_t original_size,
                                    unsigned dictionary_bits) {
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
    std::uint32_t block = std::uint32_t{1} << dictionary_bits;
    total_ticks_ = static_cast<std::int32_t>((original_size / block) + (original_size % block != 0));
    std::int32_t dots = std::min<std::int32_t>(total_ticks_, width_);
    for (std::int32_t i = 0; i < dots; ++i) put_indicator_char('.');
    show_item_line();
}

void ProgressState::reset_ticks() {
    ticks_so_far_ = 0;
    next_threshold_ = total_ticks_ == -1 ? never : 0;
}

void ProgressState::indicator_tick(char c) {
    check_break();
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
    if (!settings_.stderr_terminal)
        print_last_form(final_word);
    else if (settings_.sw(Switch::l) != 0)
        print_message("\r  %-8s \n", final_word);
    else
        print_message("\r%-8s \n", final_word);
}

void ProgressState::skip_item(SkipReason reason, std::string_view stored_name, std::string_view name_part,
                              std::string_view alternative_name) {
    status_.raise(reason.status());
    if (settings_.sw(Switch::n) == 2) return;
    begin_item("Skipped", stored_name, name_part, alternative_name);
    start_indicator(false, false, 0, 13);
    if (!settings_.stderr_terminal && settings_.sw(Switch::l) != 0)
        print_message("  %-8s ", verb_);
    else if (!settings_.stderr_terminal)
        print_message("%-8s %s ", verb_, name_.padded(12));
    print_message(": %s\n", ScreenName(reason.text()));
}

void ProgressState::leave_item_line() const {
    if (settings_.sw(Switch::n) != 2 && settings_.stderr_terminal) print_message("\n");
}

void ProgressState::end_item_with_ratio(unsigned percent) const {
    if (settings_.sw(Switch::n) == 2) return;
    const bool long_names = settings_.sw(Switch::l) != 0;
    if (settings_.stderr_terminal && long_names)
        print_message("\r  ==> %3u%%\n", percent);
    else if (settings_.stderr_terminal)
        print_message("\r==> %3u%%\n", percent);
    else if (long_names)
        print_message("  ==> %3u%%\n", percent);
    else
        print_message("==> %3u%% %s\n", percent, name_);
}

void ProgressState::end_item_at_line_start(OwnText word) const {
    if (settings_.stderr_terminal)
        print_message("\r%s\n", word);
    else
        print_last_form(word);
}

void ProgressState::refuse_item(SkipReason reason) {
    status_.raise(reason.status());
    print_message(" : %s\n", ScreenName(reason.text()));
}

void ProgressState::item_done(OwnText verb, std::string_view stored_name, std::string_view name_part) {
    begin_item(verb, stored_name, name_part);
    if (settings_.stdout_redirected) print_output("%s\n", name_);
    if (settings_.sw(Switch::n) != 2) print_message("%-8s %s", verb_, name_);
}

}  // namespace zok
