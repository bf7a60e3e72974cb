#pragma once
// Every text the archiver prints as a message, question or skip reason, in one place.
namespace zok::msg {

inline constexpr char no_archive_name[] = "No archive name";
inline constexpr char no_file_name[] = "No file name";
inline constexpr char archive_not_found[] = "Archive not found";
inline constexpr char cant_create_temporary[] = "Can't create temporary file";
inline constexpr char same_names[] = "Same names in another path";
inline constexpr char path_too_long[] = "Path name too long";
inline constexpr char no_file_found[] = "No file found";
inline constexpr char cant_create_file[] = "Can't create file";
inline constexpr char cant_read_file[] = "Can't read file";
inline constexpr char cant_write_file[] = "Can't write file";
// The name a failed write to standard output is reported with.
inline constexpr char standard_output[] = "standard output";
inline constexpr char memory_overflow[] = "Memory overflow";
inline constexpr char ctrl_break[] = "Ctrl-break pressed";
inline constexpr char cant_find_file[] = "Can't find File";
inline constexpr char extension_question[] = "Extension of archive(%s) is not '.LZH'. Continue process? [Y/N] ";
inline constexpr char already_exists[] = "already exists.";
inline constexpr char overwrite_question[] = "Overwrite? [Y/N] ";
inline constexpr char make_directory_question[] = "Make directory? [Y/N] ";
inline constexpr char failed_making_directory[] = "Failed in making directory";
inline constexpr char read_only[] = "Read only!";
inline constexpr char copy_back_failed[] =
    "\nFailed in copying temporary file to archive\nTerminate and left temporary '%s'.\n";
// Said after copy_back_failed: the left file is the only complete new archive.
inline constexpr char temporary_kept[] = "It holds the new archive and stays until you remove it: no run deletes it.\n";
inline constexpr char broken_archive[] = "Broken archive.";
inline constexpr char delete_question[] = "  delete? [Y/N] ";
inline constexpr char continue_question[] = "  continue? [Y/N] ";
inline constexpr char directory_exists[] = "a directory with the same name exists.";
inline constexpr char newer_exists[] = "newer or same file exists.";
inline constexpr char unknown_method[] = "unknown method.";
inline constexpr char disk_full[] = "disk full";
inline constexpr char crc_not_supported[] = "CRC is not supported.";
inline constexpr char cannot_assign_extension[] = "cannot assign extension.";
inline constexpr char special_attribute[] = "special attribute";
inline constexpr char empty_name[] = "no name to extract to.";
// Extraction never follows a link beneath the base directory: it could lead outside.
inline constexpr char path_meets_link[] = "a symbolic link is on its path.";
// Without a terminal nobody answers a question: what it would have asked is left undone.
inline constexpr char overwrite_needs_answer[] = "already exists: overwriting it needs -m (or a terminal).";
inline constexpr char directory_needs_answer[] = "its directory is missing: making it needs -m (or a terminal).";
inline constexpr char file_where_directory_goes[] = "a file stands where its directory must go.";
// A FIFO, socket or device named with switch a, or as the archive or a response file:
// opening it could block for ever.
inline constexpr char not_regular_file[] = "not a regular file";
// The archive ends after a member where its end mark should be: cut short there, or never finished.
inline constexpr char missing_end_mark[] = "WARNING: '%s' ends without its end mark.\n";
// A switch letter outside the table ends its word; a value outside the letter's range is taken
// as the command line's rules take it. Either is said.
inline constexpr char unknown_switch[] =
    "WARNING: Unknown switch '%s' in '-%s': it and the rest of the word are ignored.\n";
inline constexpr char switch_value_out_of_range[] = "WARNING: Switch '%s' takes %s, not '%s'.\n";
// Bytes before the first header that are no DOS program ("MZ"): most likely a first header
// that is damaged, so its member is missing.
inline constexpr char leading_data_skipped[] =
    "WARNING: Skipped %llu bytes of leading data before the first header of '%s': they are no program.\n";
inline constexpr char extra_data_warning[] = "WARNING: Extra data preceeding the first header.\n\n";
inline constexpr char copying_back[] = "Copying TMP to ARC ... ";
inline constexpr char copying_done[] = "done.\n";
// Another run is replacing the same archive; this one goes on with that run's result.
inline constexpr char waiting_for_lock[] = "Waiting for another run to finish with '%s' ...\n";
// A file of 4 GiB or more cannot become a member: the format's size fields hold 32 bits.
inline constexpr char file_too_large[] = "File too large (4 GiB or more)";
// The bytes read were not the file's size, or the file was changed or replaced while it was
// read (a growing log, a pseudo-file whose size is not its content): no member is made of it.
inline constexpr char changed_while_read[] = "changed while read";
// Printed once per run when a stored name would have begun with "/" or held "." or "..".
inline constexpr char stored_names_made_relative[] =
    "Removing leading '/' and any '.' or '..' component from stored names.\n";
// Printed once per run when a file's time lies outside what the member header holds.
inline constexpr char times_brought_into_range[] =
    "File times the header cannot hold (before 1980 or after 2107; level 2: 1970 to 2106) are stored as the nearest it "
    "can hold.\n";
// Printed after a test when the archive carries a valid distribution trailer.
inline constexpr char authentic_archive[] = "Authentic archive: %s\n";

}  // namespace zok::msg
