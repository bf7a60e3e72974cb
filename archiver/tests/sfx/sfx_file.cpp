/*
 * Builds, from plain data, the bytes a self-extracting file must have, so that tests can compare
 * them with zok's output or run them under DOS. self_extracting_file chains the parts: stub_for
 * cuts and patches the stub image, dos_exe_header describes a stub of that size, level0_member
 * writes each member, and a zero byte ends the archive. The stub has to come first because its
 * final length goes into the header. Numbers are written low byte first.
 */
#include "sfx_file.h"

#include "codec/crc16.h"
#include "sfx_stub_layout.h"

#include <algorithm>
#include <stdexcept>

namespace sfx_test {

namespace {

void put16(Bytes& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(Bytes& out, std::size_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void patch16(Bytes& image, std::size_t offset, std::size_t value) {
    image[offset] = static_cast<std::uint8_t>(value & 0xFF);
    image[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

std::uint16_t dos_time(int hour, int minute, int second) {
    // 12:34:56 gives 24576 + 1088 + 28 = 0x645C; halving the seconds loses an odd one.
    return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

std::uint16_t dos_date(int year, int month, int day) {
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

Bytes level0_member(const Member& member) {
    const Bytes& packed = member.packed.empty() && member.method == "-qz0-" ? member.data : member.packed;
    zok::Crc16 crc;
    crc.add(member.data.data(), member.data.size());
    Bytes out;
    out.reserve(32 + member.name.size() + packed.size());
    out.assign(2, 0);  // header size and checksum, filled in below
    out.insert(out.end(), member.method.begin(), member.method.end());
    put32(out, packed.size());
    put32(out, member.data.size());
    put16(out, member.dos_time);
    put16(out, member.dos_date);
    out.push_back(member.attribute);
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(member.name.size()));
    out.insert(out.end(), member.name.begin(), member.name.end());
    put16(out, crc.value());
    // The size byte leaves out itself and the checksum: 27 for A.TXT, whose header has 22 + 5 + 2
    // bytes. Being one byte, it limits names to 233.
    out[0] = static_cast<std::uint8_t>(out.size() - 2);
    unsigned sum = 0;
    // The sum covers the header from the method on, CRC included, so it must run before the packed
    // data is appended.
    for (std::size_t i = 2; i < out.size(); ++i) sum += out[i];
    out[1] = static_cast<std::uint8_t>(sum & 0xFF);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

Bytes dos_exe_header(std::size_t stub_size) {
    const std::size_t total = 32 + stub_size;
    Bytes out{'M', 'Z'};
    put16(out, total % 512);
    put16(out, (total + 511) / 512);
    put16(out, 0);       // relocations
    put16(out, 2);       // header paragraphs
    put16(out, 0x1000);  // minimum extra paragraphs: a whole segment for the stub
    put16(out, 0xFFFF);
    // 0xFFF0 is -16 paragraphs, from the load address back to the prefix, so entry at 0x100 hits
    // the stub's first byte.
    put16(out, 0xFFF0);  // SS and CS = the program segment prefix
    put16(out, 0x0100);
    put16(out, 0);
    put16(out, 0x0100);
    put16(out, 0xFFF0);
    put16(out, 0x1C);
    put16(out, 0);
    put32(out, 0);
    return out;
}

Bytes stub_for(Form form, const std::string& name) {
    namespace layout = zok::sfx_stub_layout;
    if (name.size() > 12) throw std::invalid_argument("name field holds 12 characters");
    Bytes image(zok::sfx_stub_image, zok::sfx_stub_image + zok::sfx_stub_image_size);
    // Clearing 13 bytes makes even a 12-character name end in zero.
    std::fill_n(image.begin() + layout::name_field, 13, 0);
    std::copy(name.begin(), name.end(), image.begin() + layout::name_field);
    if (form == Form::small) {
        image[layout::form_letter] = 'S';
        // EB 01 is a short jump over the byte after it, so the three-byte call at each site does
        // nothing once the large form's code is cut away.
        for (std::size_t site : layout::call_sites) {
            image[site] = 0xEB;
            image[site + 1] = 0x01;
            image[site + 2] = 0x00;
        }
        image.resize(layout::small_end);
        patch16(image, layout::archive_offset, 32 + image.size());
    }
    return image;
}

Bytes self_extracting_file(Form form, const std::string& name, const std::vector<Member>& members) {
    Bytes stub = stub_for(form, name);
    Bytes out = dos_exe_header(stub.size());
    out.insert(out.end(), stub.begin(), stub.end());
    for (const Member& member : members) {
        Bytes bytes = level0_member(member);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    out.push_back(0);
    return out;
}

}  // namespace sfx_test
