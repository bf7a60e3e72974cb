/*
 * Wraps a libvterm terminal: program output is fed in, cells and text are read out, and typed keys
 * leave as bytes through a callback. libvterm holds only the rows on show, so a scroll callback
 * saves each row pushed off the top, and Lines joins those with the visible rows into the full
 * text. Typing does not touch the screen itself; a character appears when the program echoes it
 * through Feed.
 */
#include "console_screen.h"

#include <array>
#include <utility>
#include <vterm.h>

namespace inskit {
namespace {

constexpr std::array<std::pair<ConsoleKey, VTermKey>, 8> kKeys = {{
    {ConsoleKey::Enter, VTERM_KEY_ENTER},
    {ConsoleKey::Backspace, VTERM_KEY_BACKSPACE},
    {ConsoleKey::Tab, VTERM_KEY_TAB},
    {ConsoleKey::Escape, VTERM_KEY_ESCAPE},
    {ConsoleKey::Up, VTERM_KEY_UP},
    {ConsoleKey::Down, VTERM_KEY_DOWN},
    {ConsoleKey::Left, VTERM_KEY_LEFT},
    {ConsoleKey::Right, VTERM_KEY_RIGHT},
}};

std::u32string WithoutTrailingBlanks(std::u32string text) {
    // For an all-blank row the search gives npos, and npos + 1 wraps to 0, which erases
    // everything.
    text.erase(text.find_last_not_of(U' ') + 1);
    return text;
}

// Reads the RGB members directly, so an indexed colour must be converted first. Red 0xC0, green
// 0x80, blue 0x10 give 0xC08010.
unsigned Rgb(VTermColor color) {
    return static_cast<unsigned>(color.rgb.red) << 16 | static_cast<unsigned>(color.rgb.green) << 8 | color.rgb.blue;
}

}  // namespace

ConsoleScreen::ConsoleScreen(int rows, int columns, KeyBytes keyBytes)
    : rows_(rows), columns_(columns), keyBytes_(std::move(keyBytes)), vterm_(vterm_new(rows, columns)),
      screen_(vterm_obtain_screen(vterm_)) {
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, &ConsoleScreen::OnOutput, this);
    // Static because libvterm keeps the pointer, not a copy. Entries go by position: the seventh
    // receives a row as it scrolls off the top.
    static constexpr VTermScreenCallbacks kCallbacks = {
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        [](int width, const VTermScreenCell* cells, void* self) {
            std::u32string text;
            for (int column = 0; column < width; ++column)
                text += cells[column].chars[0] != 0 ? cells[column].chars[0] : U' ';
            static_cast<ConsoleScreen*>(self)->scrolledOff_.push_back(WithoutTrailingBlanks(std::move(text)));
            return 1;
        },
        nullptr};
    vterm_screen_set_callbacks(screen_, &kCallbacks, this);
    // libvterm needs a reset before the screen is used; 1 asks for a hard one.
    vterm_screen_reset(screen_, 1);
}

// Frees the screen layer along with the terminal, so screen_ needs no call of its own.
ConsoleScreen::~ConsoleScreen() { vterm_free(vterm_); }

void ConsoleScreen::Feed(std::string_view output) {
    // The parser keeps its state between calls, so an escape sequence may be split over two of
    // them. Replies to terminal queries come out through OnOutput during this call.
    vterm_input_write(vterm_, output.data(), output.size());
    vterm_screen_flush_damage(screen_);
}

void ConsoleScreen::TypeCharacter(char32_t character) { vterm_keyboard_unichar(vterm_, character, VTERM_MOD_NONE); }

void ConsoleScreen::TypeKey(ConsoleKey key) {
    for (const auto& [ours, theirs] : kKeys)
        if (ours == key) vterm_keyboard_key(vterm_, theirs, VTERM_MOD_NONE);
}

ConsoleCell ConsoleScreen::CellAt(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    vterm_screen_convert_color_to_rgb(screen_, &cell.fg);
    vterm_screen_convert_color_to_rgb(screen_, &cell.bg);
    ConsoleCell result;
    if (cell.chars[0] != 0) result.character = cell.chars[0];
    result.foreground = Rgb(cell.fg);
    result.background = Rgb(cell.bg);
    // libvterm reports reverse video as an attribute beside unswapped colours; swapping here lets
    // callers paint the cell as it is.
    if (cell.attrs.reverse) std::swap(result.foreground, result.background);
    return result;
}

std::u32string ConsoleScreen::RowText(int row) const {
    std::u32string text;
    for (int column = 0; column < columns_; ++column) text += CellAt(row, column).character;
    return WithoutTrailingBlanks(std::move(text));
}

// A row filled to its last column went on in the next: the terminal wrapped it.
std::vector<std::u32string> ConsoleScreen::Lines() const {
    std::vector<std::u32string> rows = scrolledOff_;
    for (int row = 0; row < rows_; ++row) rows.push_back(RowText(row));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::vector<std::u32string> lines;
    bool wrapped = false;
    for (const std::u32string& row : rows) {
        // True only after a row has been added, so lines.back() exists.
        if (wrapped)
            lines.back() += row;
        else
            lines.push_back(row);
        // With 80 columns, rows of 80, 80 and 5 characters become one line of 165, and the row
        // after them starts a new one.
        wrapped = row.size() == static_cast<std::size_t>(columns_);
    }
    return lines;
}

std::pair<int, int> ConsoleScreen::Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return {pos.row, pos.col};
}

void ConsoleScreen::OnOutput(const char* bytes, std::size_t length, void* self) {
    auto* screen = static_cast<ConsoleScreen*>(self);
    // Without a callback the bytes are dropped.
    if (screen->keyBytes_) screen->keyBytes_(std::string_view(bytes, length));
}

}  // namespace inskit
