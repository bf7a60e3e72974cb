#pragma once
// Source archives for the S command, their headers built by the archiver's own code.
#include "sfx_file.h"

#include <cstdint>
#include <vector>

namespace sfx_test {

struct SourceMember {
    Member member;  // dos_time and dos_date are not used: every member gets `time`
    int level;
};

// The members with headers at their levels, then the end mark.
Bytes source_archive(const std::vector<SourceMember>& members, std::int32_t time);

}  // namespace sfx_test
