/*
 * Looks an error number up in a fixed table of German phrases and falls back to the number itself,
 * so the result is never empty.
 */
#include "system_reason.h"

#include "utf16.h"

#include <cerrno>
#include <string_view>
#include <utility>

namespace inskit {
namespace {

// Searched from the top, and the first match wins; several numbers may share the same words.
constexpr std::pair<int, std::u16string_view> kReasons[] = {
    {EACCES, u"keine Berechtigung"},
    {EPERM, u"keine Berechtigung"},
    {EROFS, u"der Datenträger ist schreibgeschützt"},
    {ENOSPC, u"der Datenträger ist voll"},
    {EDQUOT, u"der zugeteilte Platz ist aufgebraucht"},
    {ENOENT, u"nicht vorhanden"},
    {ENOTDIR, u"ein Teil des Pfads ist kein Verzeichnis"},
    {EISDIR, u"ein Verzeichnis steht an seiner Stelle"},
    {ENAMETOOLONG, u"der Name ist zu lang"},
    {ELOOP, u"zu viele symbolische Verknüpfungen im Pfad"},
    {EIO, u"Ein-/Ausgabefehler"},
    {EMFILE, u"zu viele offene Dateien"},
    {ENFILE, u"zu viele offene Dateien"},
};
// The blank at the end separates the number appended to it: an unlisted 200 gives "Systemfehler
// 200".
constexpr std::u16string_view kOtherReason = u"Systemfehler ";

}  // namespace

std::u16string SystemReason(int errorNumber) {
    for (const auto& [number, words] : kReasons)
        if (number == errorNumber) return std::u16string(words);
    return std::u16string(kOtherReason) + Utf16Of(std::to_string(errorNumber));
}

}  // namespace inskit
