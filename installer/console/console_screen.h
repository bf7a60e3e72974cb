#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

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

private:
    static void OnOutput(const char* bytes, std::size_t length, void* self);

    int rows_;
    int columns_;
    KeyBytes keyBytes_;
    VTerm* vterm_;
    VTermScreen* screen_;
};

}  // namespace inskit
