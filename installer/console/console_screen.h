#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace inskit {

enum class ConsoleKey { Enter, Backspace, Tab, Escape, Up, Down, Left, Right };

struct ConsoleCell {
    char32_t character = U' ';
    unsigned foreground = 0xC0C0C0;  // 0xRRGGBB
    unsigned background = 0x000000;
};

// The screen state of a console, kept by libvterm: program output goes in,
// typed keys come out as the bytes a terminal sends.
class ConsoleScreen {
public:
    using KeyBytes = std::function<void(std::string_view)>;
    ConsoleScreen(int rows, int columns, KeyBytes keyBytes);
    ~ConsoleScreen();
    ConsoleScreen(const ConsoleScreen&) = delete;
    ConsoleScreen& operator=(const ConsoleScreen&) = delete;

    void Feed(std::string_view output);
    void TypeCharacter(char32_t character);
    void TypeKey(ConsoleKey key);

    int Rows() const { return rows_; }
    ConsoleCell CellAt(int row, int column) const;
    // The row's text without trailing blanks.
    std::u32string RowText(int row) const;
    // Row and column.
    std::pair<int, int> Cursor() const;
    // Every line the program has written, from the first: those scrolled off the
    // top and the rows shown, a line the terminal wrapped in one piece, without
    // trailing blanks or empty rows at the end.
    std::vector<std::u32string> Lines() const;

private:
    static void OnOutput(const char* bytes, std::size_t length, void* self);

    int rows_;
    int columns_;
    KeyBytes keyBytes_;
    VTerm* vterm_;
    VTermScreen* screen_;
    std::vector<std::u32string> scrolledOff_;
};

}  // namespace inskit
