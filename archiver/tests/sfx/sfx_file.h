#pragma once
// Self-extracting files as the archiver lays them out: DOS executable header,
// stub (patched for its form), level-0 members, end mark.
#include <cstdint>
#include <string>
#include <vector>

namespace sfx_test {

using Bytes = std::vector<std::uint8_t>;

enum class Form { small, large };

struct Member {
    std::string name;
    Bytes data;  // the file's bytes
    std::string method = "-qz0-";
    Bytes packed;  // the packed data; empty with -qz0- means the data itself
    std::uint16_t dos_time = 0;
    std::uint16_t dos_date = 0;
    std::uint8_t attribute = 0x20;
};

std::uint16_t dos_time(int hour, int minute, int second);
std::uint16_t dos_date(int year, int month, int day);

// 22 + N + 2 header bytes followed by the packed data.
Bytes level0_member(const Member& member);

// The 32-byte "MZ" header in front of a stub of stub_size bytes.
Bytes dos_exe_header(std::size_t stub_size);

// The stub image cut and patched for the form, with name in its name field.
Bytes stub_for(Form form, const std::string& name);

Bytes self_extracting_file(Form form, const std::string& name, const std::vector<Member>& members);

}  // namespace sfx_test
