#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace alrm {

// The sorted list of appointment lines, as the list box with the sort style
// keeps it. Each line also carries an id of its own, so that a line can be
// found again after others were added or removed in front of it.
class AppointmentList {
public:
    // Told about every change, so that a view can follow.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void BeginInsert(int index) = 0;
        virtual void EndInsert() = 0;
        virtual void BeginRemove(int index) = 0;
        virtual void EndRemove() = 0;
        virtual void SelectionChanged(int index) = 0;
        virtual void ScrollWidthChanged(int pixels) = 0;
    };

    // As many lines as a list box can index.
    static constexpr int kMaxLines = 32767;

    void SetObserver(Observer* observer) { observer_ = observer; }

    // Inserts at the sorted place; the new index, or -1 when the list is full.
    int AddLine(std::u16string text);
    void DeleteLine(int index);
    int LineCount() const { return static_cast<int>(lines_.size()); }
    std::u16string LineText(int index) const;
    int Selection() const;
    void Select(int index);
    void SetScrollWidth(int pixels);
    int ScrollWidth() const { return scrollWidth_; }

    std::uint64_t LineId(int index) const;
    // -1 when the line is gone.
    int IndexOfId(std::uint64_t id) const;

private:
    struct Line {
        std::u16string text;
        std::uint64_t id;
    };

    bool Valid(int index) const { return index >= 0 && index < LineCount(); }

    std::vector<Line> lines_;
    std::uint64_t nextId_ = 1;
    std::uint64_t selectedId_ = 0;
    int scrollWidth_ = 0;
    Observer* observer_ = nullptr;
};

// The list box's order.
bool LineLess(std::u16string_view a, std::u16string_view b);

}  // namespace alrm
