#pragma once
// Every text the archiver prints as a message, question or skip reason, in one place.
namespace zok::msg {

inline constexpr const char* no_archive_name = "No archive name";
inline constexpr const char* no_file_name = "No file name";
inline constexpr const char* archive_not_found = "Archive not found";
inline constexpr const char* cant_create_temporary = "Can't create temporary file";
inline constexpr const char* same_names = "Same names in another path";
inline constexpr const char* path_too_long = "Path name too long";
inline constexpr const char* no_file_found = "No file found";
inline constexpr const char* cant_create_file = "Can't create file";
inline constexpr const char* cant_read_file = "Can't read file";
inline constexpr const char* cant_write_file = "Can't write file";
inline constexpr const char* memory_overflow = "Memory overflow";
inline constexpr const char* ctrl_break = "Ctrl-break pressed";
inline constexpr const char* cant_find_file = "Can't find File";
inline constexpr const char* extension_question = "Extension of archive(%s) is not '.LZH'. Continue process? [Y/N] ";
inline constexpr const char* already_exists = "already exists.";
inline constexpr const char* overwrite_question = "Overwrite? [Y/N] ";
inline constexpr const char* make_directory_question = "Make directory? [Y/N] ";
inline constexpr const char* failed_making_directory = "Failed in making directory";
inline constexpr const char* read_only = "Read only!";
inline constexpr const char* copy_back_failed =
    "\nFailed in copying temporary file to archive\nTerminate and left temporary '%s'.\n";
inline constexpr const char* broken_archive = "Broken archive.";
inline constexpr const char* delete_question = "  delete? [Y/N] ";
inline constexpr const char* continue_question = "  continue? [Y/N] ";
inline constexpr const char* directory_exists = "a directory with the same name exists.";
inline constexpr const char* newer_exists = "newer or same file exists.";
inline constexpr const char* unknown_method = "unknown method.";
inline constexpr const char* disk_full = "disk full";
inline constexpr const char* crc_not_supported = "CRC is not supported.";
inline constexpr const char* cannot_assign_extension = "cannot assign extension.";
inline constexpr const char* special_attribute = "special attribute";
inline constexpr const char* empty_name = "no name to extract to.";
// Extraction never follows a link beneath the base directory: it could lead outside.
inline constexpr const char* path_meets_link = "a symbolic link is on its path.";
inline constexpr const char* file_where_directory_goes = "a file stands where its directory must go.";
// A FIFO, socket or device named with switch a, or as the archive or a response file:
// opening it could block for ever.
inline constexpr const char* not_regular_file = "not a regular file";
inline constexpr const char* extra_data_warning = "WARNING: Extra data preceeding the first header.\n\n";
inline constexpr const char* copying_back = "Copying TMP to ARC ... ";
inline constexpr const char* copying_done = "done.\n";
// Another run is replacing the same archive; this one goes on with that run's result.
inline constexpr const char* waiting_for_lock = "Waiting for another run to finish with '%s' ...\n";
// A file of 4 GiB or more cannot become a member: the format's size fields hold 32 bits.
inline constexpr const char* file_too_large = "File too large (4 GiB or more)";
// Printed once per run when a stored name would have begun with "/" or held "." or "..".
inline constexpr const char* stored_names_made_relative =
    "Removing leading '/' and any '.' or '..' component from stored names.\n";
// Printed after a test when the archive carries a valid distribution trailer.
inline constexpr const char* authentic_archive = "Authentic archive: %s\n";

}  // namespace zok::msg
