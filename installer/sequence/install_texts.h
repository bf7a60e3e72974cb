#pragma once

#include <cstddef>
#include <string_view>

namespace inskit {

// The installer's own texts, captions, styles and file names.

inline constexpr std::size_t kPathBufferSize = 256;

inline constexpr std::string_view kProgramDirName = "TERMINE";
inline constexpr std::u16string_view kDirectoryCaption = u"Programmverzeichnis";
inline constexpr std::u16string_view kDirectoryPrompt = u"Bitte das &Programmverzeichnis eingeben:";

inline constexpr std::u16string_view kCannotCreateDirectory = u"Verzeichnis kann nicht erzeugt werden!";
// A directory typed without its whole path is refused, and asked for again: "„TEXT“" before it.
inline constexpr std::u16string_view kNotAWholePath =
    u" ist kein vollständiger Pfad! Bitte das Programmverzeichnis mit dem ganzen Pfad angeben, beginnend mit /.";
// MB_ICONEXCLAMATION: the user can put it right.
inline constexpr unsigned kNotAWholePathStyle = 0x30;
// MB_TASKMODAL | MB_ICONHAND, also for the installer's own failure messages.
inline constexpr unsigned kFailureStyle = 0x2010;

inline constexpr std::string_view kProgramDiskProbe = "DOKU!.LZH";
inline constexpr std::u16string_view kProgramDiskPrompt = u"Bitte die Programmdiskette in Laufwerk ";
inline constexpr std::u16string_view kInstallDiskPrompt = u"Bitte wieder die Installationsdiskette in Laufwerk ";
inline constexpr std::u16string_view kInsertSuffix = u" einlegen!";
inline constexpr std::u16string_view kProgramDiskCaption = u"Achtung";
inline constexpr std::u16string_view kInstallDiskCaption = u"Achtung!";
inline constexpr unsigned kDiskPromptStyle = 0x31;

inline constexpr std::string_view kFirstArchiverRun = "ZOK e ";
inline constexpr std::string_view kFirstArchives = "*.LZH";
inline constexpr std::string_view kSecondArchiverRun = "zok e ";
inline constexpr std::string_view kSecondArchives = "*.lzh";

inline constexpr std::string_view kFirstMarker = "/VIVIZE3.EXE";
inline constexpr std::string_view kSecondMarker = "/ALRM.EXE";

// What the installer adds of its own: a failed start of the archiver, an
// archiver that failed, one that ended without leaving the file waited for, an
// accompanying file that cannot be opened, and a missing opener.
inline constexpr std::u16string_view kArchiverNotStarted = u"ZOK kann nicht gestartet werden! Fehler ";
inline constexpr std::u16string_view kCannotOpen = u" kann nicht geöffnet werden! Fehler ";
// The program that opens the texts is not there: said once, with where the texts are.
inline constexpr std::u16string_view kOpenerMissing = u"Die Texte zu J8 können nicht geöffnet werden: das Programm „";
inline constexpr std::u16string_view kOpenerMissingMiddle = u"“ fehlt! Sie liegen in ";
inline constexpr std::u16string_view kOpenerMissingSuffix = u".";
// WinExec's codes in words; the box shows "code: words."
struct StartErrorText {
    unsigned code;
    std::u16string_view words;
};
inline constexpr StartErrorText kStartErrorTexts[] = {
    {0, u"zu wenig Speicher"},
    {2, u"Datei nicht gefunden"},
    {3, u"Verzeichnis nicht gefunden"},
    {11, u"keine Berechtigung oder kein ausführbares Programm"},
};
inline constexpr std::u16string_view kUnknownStartError = u"unbekannter Fehler";
inline constexpr std::u16string_view kMarkerMissing = u"ZOK ist beendet, aber ";
inline constexpr std::u16string_view kMarkerMissingSuffix = u" fehlt!";
inline constexpr std::u16string_view kArchiverFailed = u"ZOK ist mit Status ";
inline constexpr std::u16string_view kArchiverFailedMiddle = u" beendet: ";
inline constexpr std::u16string_view kArchiverFailedSuffix = u" wurde nicht vollständig ausgepackt!";
inline constexpr std::u16string_view kArchiversFailedSuffix = u" wurden nicht vollständig ausgepackt!";
// Below the box's sentence, the archiver's own lines that say why: the first
// ones, and how many more there were.
inline constexpr std::size_t kShownArchiverReasons = 10;
inline constexpr std::u16string_view kMoreReasons = u"… und ";
inline constexpr std::u16string_view kMoreReasonsSuffix = u" weitere";
// "A, B und C aus DIR"
inline constexpr std::u16string_view kArchiveListSeparator = u", ";
inline constexpr std::u16string_view kArchiveListLast = u" und ";
inline constexpr std::u16string_view kArchivesFrom = u" aus ";
inline constexpr std::u16string_view kCannotEnterDirectory =
    u"In das Programmverzeichnis kann nicht gewechselt werden!";

inline constexpr std::string_view kPresetGermany = "/G_BRDKAL.GK3";
inline constexpr std::string_view kPresetAustria = "/G_AKAL.GK3";
inline constexpr std::string_view kPresetSwitzerland = "/G_CHKAL.GK3";
inline constexpr std::string_view kPresetCopyName = "G_Kal.GK3";

struct AccompanyingFile {
    std::string_view viewer;
    std::string_view file;
};

inline constexpr AccompanyingFile kAccompanyingFiles[] = {
    {"Notepad.exe ", "/bestell.txt"}, {"notepad.exe ", "/REKLAME.TXT"}, {"notepad.exe ", "/share.txt"},
    {"notepad.exe ", "/was_ist.neu"}, {"write.exe ", "/HANDBUCH.WRI"},
};

inline constexpr std::string_view kCommonDialogs = "/COMMDLG.DLL";
inline constexpr unsigned kWindows310 = 0x030A;

}  // namespace inskit
