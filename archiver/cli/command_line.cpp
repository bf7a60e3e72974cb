#include "cli/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <memory>
#include <new>
#include <optional>

#include "base/console.h"
#include "base/fatal.h"
#include "base/messages.h"
#include "cli/driver.h"
#include "cli/help.h"
#include "ops/run.h"
#include "ops/wildcard.h"
#include "system/file_stream.h"
#include "system/terminal.h"

namespace zok {
namespace {

constexpr std::string_view command_letters = "EXTDLVAUMFPS";
constexpr std::string_view modifying_commands = "AUMFD";
// X has become E by the end of the command line.
constexpr std::string_view read_only_commands = "LVTEP";
// Position divided by 2 is the value: 0 and - give 0, 1 and + give 1, and 2 gives 2.
constexpr std::string_view value_characters = "0-1+2";
// The highest value each switch takes, in the order of switch_letters ("rpxmacntuvwihozl-").
constexpr std::array<std::uint8_t, switch_letters.size()> highest_value = {2, 1, 1, 2, 1, 1, 2, 1, 1,
                                                                           1, 1, 1, 2, 1, 2, 2, 1};

// A word of the command line, the environment, a response file or the name stream.
struct Word {
    std::string text;
    bool as_written = false;  // from the name stream: never a switch or a response file
};

// Where words come from after the command line: a response file holds words (runs of
// characters above 0x20); the name stream on standard input holds one name per line, as
// written (blanks kept, a carriage return before the line end dropped, lines of nothing but
// blanks ignored).
class NameSource {
public:
    enum class Unit { word, line };
    NameSource(std::FILE* file, Unit unit) : file_(file), unit_(unit) {}
    ~NameSource() { close(); }
    NameSource(const NameSource&) = delete;
    NameSource& operator=(const NameSource&) = delete;

    bool is_open() const { return file_ != nullptr; }
    std::optional<Word> read_word() {
        if (file_ == nullptr) return std::nullopt;
        std::optional<std::string> text = unit_ == Unit::word ? read_blank_separated() : read_line();
        if (!text) {
            // A break signal during a blocked read ends the run, not the list of names.
            check_break();
            close();
            return std::nullopt;
        }
        return Word{std::move(*text), unit_ == Unit::line};
    }

private:
    std::optional<std::string> read_blank_separated() {
        int c;
        do c = std::getc(file_);
        while (c != EOF && c <= 0x20);
        if (c == EOF) return std::nullopt;
        std::string word;
        while (c != EOF && c > 0x20) {
            word += static_cast<char>(c);
            c = std::getc(file_);
        }
        return word;
    }

    std::optional<std::string> read_line() {
        std::string line;
        for (int c = std::getc(file_);; c = std::getc(file_)) {
            if (c != EOF && c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // A line of blanks alone is as empty as one without them: no word, so no name.
            if (std::any_of(line.begin(), line.end(), [](char b) { return static_cast<unsigned char>(b) > 0x20; }))
                return line;
            line.clear();
            if (c == EOF) return std::nullopt;
        }
    }

    void close() {
        if (file_ != nullptr && file_ != stdin) std::fclose(file_);
        file_ = nullptr;
    }
    std::FILE* file_;
    Unit unit_;
};

// A response file is read only when it is a regular file: opening a FIFO, or reading a
// device, could wait for ever.
std::FILE* open_response_file(const std::string& name) {
    FileStream file;
    FileStream::Opened opened = file.open_read(name);
    if (opened == FileStream::Opened::not_regular) fatal_error(Failure::not_regular_file, name);
    if (opened != FileStream::Opened::file) fatal_error(Failure::cant_read_file, name);
    // The stream gets a descriptor of its own, so closing it leaves the one in `file` alone. A
    // failed dup gives -1, which fdopen refuses, so one check covers both.
    std::FILE* stream = ::fdopen(::dup(file.fd()), "rb");
    if (stream == nullptr) fatal_error(Failure::cant_read_file, name);
    return stream;
}

class CommandLine {
    // What the next word that is not a switch or a response file stands for.
    enum class Expected { command, archive_name, first_file_name, more_file_names };

public:
    CommandLine(Settings& settings, int argc, char** argv) : settings_(settings), argc_(argc), argv_(argv) {}

    void gather() {
        answer_help_or_version();
        start_up();
        while (auto word = next_word()) classify(*word);
        finish();
    }

private:
    // The options every Linux program answers, when they are the only argument.
    void answer_help_or_version() {
        if (argc_ != 2) return;
        const std::string_view only = argv_[1];
        if (only == "--help" || only == "-h") show_help(ExitStatus::done);
        if (only == "--version") show_version();
    }

    void start_up() {
        if (const char* tmp = std::getenv("TMP")) {
            std::string value(tmp);
            std::size_t begin = value.find_first_not_of(" \t");
            if (begin != std::string::npos) {
                settings_.work_directory = value.substr(begin, value.find_first_of(" \t", begin) - begin);
                settings_.switches[Switch::w] = 1;
            }
        }
        const char* env = std::getenv("ZOK");
        if (env == nullptr) env = std::getenv("ZOKER");
        if (env != nullptr) environment_text_ = env;
        if (holds_a_list(0)) {
            settings_.names_from_file = true;
            name_stream_ = std::make_unique<NameSource>(stdin, NameSource::Unit::line);
        }
        settings_.stdout_redirected = !is_terminal(1);
        settings_.stderr_terminal = is_terminal(2);
    }

    std::optional<Word> next_word() {
        while (environment_pos_ < environment_text_.size()) {
            std::size_t begin = environment_pos_;
            while (begin < environment_text_.size() && static_cast<unsigned char>(environment_text_[begin]) <= 0x20)
                ++begin;
            std::size_t end = begin;
            while (end < environment_text_.size() && static_cast<unsigned char>(environment_text_[end]) > 0x20) ++end;
            environment_pos_ = end;
            if (end > begin) return Word{environment_text_.substr(begin, end - begin)};
        }
        if (response_file_ && response_file_->is_open()) {
            settings_.names_from_file = true;
            response_file_consulted_ = true;
            if (auto word = response_file_->read_word()) return word;
        }
        if (next_argument_ < argc_) return Word{argv_[next_argument_++]};
        if (!name_stream_) return std::nullopt;
        auto word = name_stream_->read_word();
        if (word) name_stream_had_word_ = true;
        return word;
    }

    void classify(const Word& given) {
        const std::string& word = given.text;
        bool dash_names = settings_.sw(Switch::dash) != 0 || given.as_written;
        if (!word.empty() && word[0] == '-' && !dash_names) {
            parse_switch_token(word.substr(1));
            return;
        }
        if (!word.empty() && word[0] == '@' && !dash_names && !(response_file_ && response_file_->is_open())) {
            response_file_ = std::make_unique<NameSource>(open_response_file(word.substr(1)), NameSource::Unit::word);
            return;
        }
        if (expected_ == Expected::command) {
            char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            expected_ = Expected::archive_name;
            if (word.size() > 1 || command_letters.find(letter) == std::string_view::npos) {
                settings_.command = 'L';
            } else {
                settings_.modifying = modifying_commands.find(letter) != std::string_view::npos;
                settings_.command = letter;
                if (letter == 'X') {
                    settings_.command = 'E';
                    settings_.switches[Switch::m] = 1;
                    settings_.switches[Switch::x] = 1;
                }
                return;
            }
        }
        if (expected_ == Expected::archive_name) {
            settings_.archive_name = word;
            expected_ = Expected::first_file_name;
            return;
        }
        std::string name = to_slashes(word);
        if (!name.empty() && name.back() == '/') {
            base_directory_ = name == "./" ? std::string() : name;
            return;
        }
        NamePattern pattern;
        pattern.base_directory = base_directory_;
        pattern.name_part = name_part_of(name);
        pattern.pattern = std::move(name);
        settings_.patterns.push_back(std::move(pattern));
        expected_ = Expected::more_file_names;
    }

    void parse_switch_token(const std::string& text) {
        for (std::size_t i = 0; i < text.size();) {
            char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
            std::size_t index = switch_letters.find(letter);
            if (index == std::string_view::npos) {
                if (letter == '?') show_help(ExitStatus::fatal);
                print_message(msg::unknown_switch, ScreenName(text.substr(i - 1, 1)), ScreenName(text));
                return;
            }
            auto sw = static_cast<Switch>(index);
            std::size_t value = i < text.size() ? value_characters.find(text[i]) : std::string_view::npos;
            // A value the switch does not take is said, then taken as the rules of the command line
            // take it: 2 is stored; another digit is no value, so the letter toggles and the digit
            // ends the word. "z" and "w" take any text.
            const bool takes_text = sw == Switch::z || sw == Switch::w;
            const bool other_digit = value == std::string_view::npos && !takes_text && i < text.size() &&
                                     std::isdigit(static_cast<unsigned char>(text[i]));
            if (other_digit || (value != std::string_view::npos && value / 2 > highest_value[index])) {
                print_message(msg::switch_value_out_of_range, ScreenName(text.substr(i - 1, 1)),
                              ScreenName(highest_value[index] == 2 ? "0, 1, 2" : "0, 1"),
                              ScreenName(text.substr(i, 1)));
            }
            if (other_digit) {
                settings_.switches[sw] = settings_.switches[sw] == 0 ? 1 : 0;
                return;
            }
            if (value != std::string_view::npos) {
                settings_.switches[sw] = static_cast<std::uint8_t>(value / 2);
                ++i;
            } else if (sw == Switch::z && i < text.size()) {
                settings_.switches[sw] = 2;
                std::string extension = text.substr(i);
                if (extension[0] == '.') extension.erase(0, 1);
                settings_.store_list.insert(settings_.store_list.begin(), extension);
                return;
            } else if (sw == Switch::w && i < text.size()) {
                settings_.work_directory = text.substr(i);
                settings_.switches[sw] = 1;
                return;
            } else {
                settings_.switches[sw] = settings_.switches[sw] == 0 ? 1 : 0;
            }
        }
    }

    void finish() {
        if (expected_ == Expected::command) show_help(ExitStatus::fatal);
        if (expected_ == Expected::archive_name) fatal_error(Failure::no_archive_name);
        if (expected_ == Expected::first_file_name) {
            if (settings_.command == 'D' || (settings_.names_from_file && !empty_stream_names_nothing()))
                fatal_error(Failure::no_file_name);
            NamePattern all;
            all.base_directory = base_directory_;
            all.pattern = "+";
            settings_.patterns.push_back(std::move(all));
        }
        if (settings_.sw(Switch::o) != 0) settings_.switches[Switch::h] = 0;
        normalise_archive_name();
        settle_command();
    }

    // A is U that skips the time-stamp check, V is L with path names; the switches given
    // with them do not undo that.
    void settle_command() {
        if (settings_.command == 'A') {
            settings_.switches[Switch::c] = 1;
            settings_.command = 'U';
        } else if (settings_.command == 'V') {
            settings_.switches[Switch::x] = 1;
            settings_.command = 'L';
        }
    }

    // A name stream without a single word (</dev/null, cron, a script) gives no names: the
    // read-only commands then take every member, while A, U, M, F and D keep refusing, so that
    // an empty list never adds or deletes everything.
    bool empty_stream_names_nothing() const {
        return !response_file_consulted_ && !name_stream_had_word_ &&
               read_only_commands.find(settings_.command) != std::string_view::npos;
    }

    void normalise_archive_name() {
        std::string& name = settings_.archive_name;
        for (char& c : name)
            if (c == '\\') c = '/';
        std::size_t last = name_part_of(name);
        std::size_t dot = name.find('.', last);
        if (dot == std::string::npos) {
            name += ".LZH";
        } else if (upper_cased(name.substr(dot)) != ".LZH" && settings_.modifying) {
            if (settings_.sw(Switch::m) == 0) {
                print_message(msg::extension_question, ScreenName(name));
                if (ask_yes_no() == 'N') throw ExitRequest{ExitStatus::fatal};
            }
            settings_.switches[Switch::h] = 0;
        }
        if (name.size() >= PATH_MAX) fatal_error(Failure::path_too_long, name);
    }

    Settings& settings_;
    int argc_;
    char** argv_;
    int next_argument_ = 1;
    std::string environment_text_;
    std::size_t environment_pos_ = 0;
    std::unique_ptr<NameSource> response_file_;
    std::unique_ptr<NameSource> name_stream_;
    bool response_file_consulted_ = false;
    bool name_stream_had_word_ = false;
    std::string base_directory_;
    Expected expected_ = Expected::command;
};

}  // namespace

ExitStatus run_program(int argc, char** argv) {
    install_break_handling();
    std::unique_ptr<Run> run;
    // None before the run began, on the command line.
    auto state_to_clean = [&]() -> RunState* { return run != nullptr ? &run->state : nullptr; };
    ExitStatus status;
    try {
        Settings settings;
        CommandLine(settings, argc, argv).gather();
        run = std::make_unique<Run>(std::move(settings));
        run_archives(*run);
        flush_standard_output();
        status = run->status.value();
    } catch (const ExitRequest& request) {
        status = request.status;
    } catch (const FatalError& error) {
        status = finish_after_fatal(state_to_clean(), error);
    } catch (const std::bad_alloc&) {
        status = finish_after_fatal(state_to_clean(), FatalError{Failure::memory_overflow, std::nullopt});
    }
    std::fflush(stdout);
    return status;
}

}  // namespace zok
