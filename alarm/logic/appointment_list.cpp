#include "appointment_list.h"

#include <algorithm>

namespace alrm {
namespace {

// Upper case in the range of code page 1252, where the list's texts come from.
char16_t Fold(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    switch (c) {
    case 0xFF:
        return 0x178;
    case 0x153:
        return 0x152;
    case 0x161:
        return 0x160;
    case 0x17E:
        return 0x17D;
    default:
        return c;
    }
}

}  // namespace

bool LineLess(std::u16string_view a, std::u16string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return Fold(x) < Fold(y); });
}

int AppointmentList::AddLine(std::u16string text)
{
    if (LineCount() >= kMaxLines)
        return -1;
    const auto at = std::upper_bound(lines_.begin(), lines_.end(), text,
                                     [](const std::u16string& t, const Line& line) { return LineLess(t, line.text); });
    const int index = static_cast<int>(at - lines_.begin());
    if (observer_)
        observer_->BeginInsert(index);
    lines_.insert(at, Line{std::move(text), nextId_++});
    if (observer_)
        observer_->EndInsert();
    return index;
}

void AppointmentList::DeleteLine(int index)
{
    if (!Valid(index))
        return;
    const bool wasSelected = lines_[index].id == selectedId_;
    if (observer_)
        observer_->BeginRemove(index);
    lines_.erase(lines_.begin() + index);
    if (wasSelected)
        selectedId_ = 0;
    if (observer_)
        observer_->EndRemove();
    if (wasSelected && observer_)
        observer_->SelectionChanged(-1);
}

std::u16string AppointmentList::LineText(int index) const
{
    return Valid(index) ? lines_[index].text : std::u16string();
}

int AppointmentList::Selection() const
{
    return selectedId_ == 0 ? -1 : IndexOfId(selectedId_);
}

void AppointmentList::Select(int index)
{
    const std::uint64_t id = Valid(index) ? lines_[index].id : 0;
    if (id == selectedId_)
        return;
    selectedId_ = id;
    if (observer_)
        observer_->SelectionChanged(Selection());
}

void AppointmentList::SetScrollWidth(int pixels)
{
    scrollWidth_ = pixels;
    if (observer_)
        observer_->ScrollWidthChanged(pixels);
}

std::uint64_t AppointmentList::LineId(int index) const
{
    return Valid(index) ? lines_[index].id : 0;
}

int AppointmentList::IndexOfId(std::uint64_t id) const
{
    const auto found = std::find_if(lines_.begin(), lines_.end(), [id](const Line& line) { return line.id == id; });
    return found == lines_.end() ? -1 : static_cast<int>(found - lines_.begin());
}

}  // namespace alrm
