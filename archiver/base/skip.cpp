#include "base/skip.h"

#include <cstring>

#include "base/messages.h"

namespace zok {

const char* SkipReason::text() const {
    switch (kind) {
    case Skip::newer_exists:
        return msg::newer_exists;
    case Skip::special_attribute:
        return msg::special_attribute;
    case Skip::not_regular_met:
    case Skip::not_regular_file:
        return msg::not_regular_file;
    case Skip::unknown_method:
        return msg::unknown_method;
    case Skip::crc_not_supported:
        return msg::crc_not_supported;
    case Skip::read_only:
        return msg::read_only;
    case Skip::directory_exists:
        return msg::directory_exists;
    case Skip::cannot_assign_extension:
        return msg::cannot_assign_extension;
    case Skip::disk_full:
        return msg::disk_full;
    case Skip::empty_name:
        return msg::empty_name;
    case Skip::cannot_read:
    case Skip::name_refused:
        return std::strerror(system_error);
    case Skip::path_too_long:
        return msg::path_too_long;
    case Skip::path_meets_link:
        return msg::path_meets_link;
    case Skip::file_where_directory_goes:
        return msg::file_where_directory_goes;
    case Skip::overwrite_needs_answer:
        return msg::overwrite_needs_answer;
    case Skip::directory_needs_answer:
        return msg::directory_needs_answer;
    case Skip::broken_data:
        return msg::broken_archive;
    case Skip::changed_while_read:
        return msg::changed_while_read;
    case Skip::file_too_large:
        return msg::file_too_large;
    }
    return "";
}

ExitStatus SkipReason::status() const {
    switch (kind) {
    case Skip::newer_exists:
    case Skip::special_attribute:
    case Skip::not_regular_met:
        return ExitStatus::done;
    case Skip::unknown_method:
    case Skip::crc_not_supported:
    case Skip::read_only:
    case Skip::directory_exists:
    case Skip::cannot_assign_extension:
    case Skip::disk_full:
    case Skip::empty_name:
    case Skip::not_regular_file:
    case Skip::cannot_read:
    case Skip::name_refused:
    case Skip::path_too_long:
    case Skip::path_meets_link:
    case Skip::file_where_directory_goes:
    case Skip::overwrite_needs_answer:
    case Skip::directory_needs_answer:
    case Skip::changed_while_read:
    case Skip::file_too_large:
        return ExitStatus::warning;
    case Skip::broken_data:
        return ExitStatus::fatal;
    }
    return ExitStatus::fatal;
}

}  // namespace zok
