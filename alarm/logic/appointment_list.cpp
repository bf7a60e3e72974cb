#include "appointment_list.h"

#include <algorithm>
#include <compare>
#include <string_view>

namespace alrm {
namespace {

// Letters of 0xC0-0xFF by their base letter; '*' marks the two signs among them.
constexpr std::u16string_view kLatin1Bases = u"AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTSAAAAAAACEEEEIIIIDNOOOOO*OUUUUYTY";

// Primary weight of a character: signs before digits before letters, letters
// by their base letter without regard to case or accents.
struct Weight {
    int group;
    char16_t base;
    auto operator<=>(const Weight&) const = default;
};

Weight WeightOf(char16_t c) {
    if (c >= u'0' && c <= u'9') return {1, c};
    if (c >= u'a' && c <= u'z') return {2, static_cast<char16_t>(c - 0x20)};
    if (c >= u'A' && c <= u'Z') return {2, c};
    if (c >= 0xC0 && c <= 0xFF && kLatin1Bases[c - 0xC0] != u'*') return {2, kLatin1Bases[c - 0xC0]};
    switch (c) {
    case 0x160:
    case 0x161:
        return {2, u'S'};
    case 0x17D:
    case 0x17E:
        return {2, u'Z'};
    case 0x152:
    case 0x153:
        return {2, u'O'};
    case 0x178:
        return {2, u'Y'};
    default:
        return {0, c};
    }
}

// Upper case in the range of code page 1252, where the list's texts come from.
char16_t Fold(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 0x20);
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

// The list box sorts as the user's language does: by the primary weights
// first; only where those agree do the characters themselves, case ignored.
bool LineLess(std::u16string_view a, std::u16string_view b) {
    const auto primary = std::lexicographical_compare_three_way(
        a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) { return WeightOf(x) <=> WeightOf(y); });
    if (primary != 0) return primary < 0;
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return Fold(x) < Fold(y); });
}

int AppointmentList::AddLine(std::u16string text) {
    if (LineCount() >= kMaxLines) return -1;
    const auto at = std::upper_bound(lines_.begin(), lines_.end(), text,
                                     [](const std::u16string& t, const Line& line) { return LineLess(t, line.text); });
    const int index = static_cast<int>(at - lines_.begin());
    if (observer_) observer_->BeginInsert(index);
    lines_.insert(at, Line{std::move(text), nextId_++});
    if (observer_) observer_->EndInsert();
    return index;
}

void AppointmentList::DeleteLine(int index) {
    if (!Valid(index)) return;
    const bool wasSelected = lines_[index].id == selectedId_;
    if (observer_) observer_->BeginRemove(index);
    lines_.erase(lines_.begin() + index);
    if (wasSelected) selectedId_ = 0;
    if (observer_) observer_->EndRemove();
    if (wasSelected && observer_) observer_->SelectionChanged(-1);
}

std::u16string AppointmentList::LineText(int index) const {
    return Valid(index) ? lines_[index].text : std::u16string();
}

int AppointmentList::Selection() const { return selectedId_ == 0 ? -1 : IndexOfId(selectedId_); }

void AppointmentList::Select(int index) {
    const std::uint64_t id = Valid(index) ? lines_[index].id : 0;
    if (id == selectedId_) return;
    selectedId_ = id;
    if (observer_) observer_->SelectionChanged(Selection());
}

void AppointmentList::SetScrollWidth(int pixels) {
    scrollWidth_ = pixels;
    if (observer_) observer_->ScrollWidthChanged(pixels);
}

std::uint64_t AppointmentList::LineId(int index) const { return Valid(index) ? lines_[index].id : 0; }

int AppointmentList::IndexOfId(std::uint64_t id) const {
    const auto found = std::find_if(lines_.begin(), lines_.end(), [id](const Line& line) { return line.id == id; });
    return found == lines_.end() ? -1 : static_cast<int>(found - lines_.begin());
}

}  // namespace alrm
