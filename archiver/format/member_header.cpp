// Member headers of levels 0, 1 and 2: read into, and built in, one buffer
// (`MemberHeader::raw`) beside the decoded fields. Keeping the bytes lets an unchanged
// member be copied with its header byte for byte, and lets a header written before its
// member was compressed get the sizes, CRC and checksums patched in afterwards (seal_header).
// Level 0 holds the whole path in the base header; level 1 holds the name there and the
// rest in extended headers that follow it, and its stored size counts those extended
// headers too (`stored_size_field`, while `packed_size` is the data alone); level 2 has a
// 16-bit header size and holds every name in extended headers.
// A header that does not read does not end the run here: reading says whether it found a
// member, the end (a byte 0 or the DOS end-of-text byte 0x1A where a header would start)
// or damage, and the caller decides.
// find_first_header looks for the first method identifier "-...-" that starts a valid
// header, so an archive behind leading data (a self-extracting program) reads as any other.
#include "format/member_header.h"

#include <algorithm>
#include <cstring>

#include "base/fatal.h"
#include "codec/crc16.h"
#include "base/multibyte.h"
#include "format/code_page_850.h"

namespace zok {
namespace {

// Where the fields stand in a header. Up to the level byte every level has the same layout.
namespace offset {
constexpr std::size_t base_length = 0;    // levels 0 and 1: the base header's length minus 2
constexpr std::size_t header_length = 0;  // level 2: the whole header's length, 16 bits
constexpr std::size_t checksum = 1;       // levels 0 and 1: sum of the base header's bytes behind it
constexpr std::size_t method = 2;
constexpr std::size_t stored_size = 7;
constexpr std::size_t original_size = 11;
constexpr std::size_t time = 15;  // a DOS stamp in levels 0 and 1, seconds since 1970 in level 2
constexpr std::size_t attribute = 19;
constexpr std::size_t level = 20;
// Levels 0 and 1: the name's length and the name, then the file CRC and (level 1) the OS id.
constexpr std::size_t name_length = 21;
constexpr std::size_t name = 22;
constexpr std::size_t file_crc(std::size_t stored_name_length) { return name + stored_name_length; }
constexpr std::size_t os_id(std::size_t stored_name_length) { return file_crc(stored_name_length) + 2; }
// Level 2: fixed fields up to the first extended header.
constexpr std::size_t level2_file_crc = 21;
constexpr std::size_t level2_os_id = 23;
constexpr std::size_t level2_extended = 26;
}  // namespace offset

constexpr std::size_t first_read = offset::level + 1;  // bytes common to every level
constexpr std::size_t base_limit = 257;                // the base length byte holds the length minus 2
constexpr std::uint8_t end_of_text = 0x1A;
constexpr std::uint8_t plain_attribute = 0x20;  // what a header without attributes holds

// Extended headers: a 16-bit size (that of the next one ends each), a type, the data.
constexpr std::size_t extended_overhead = 3;  // size and type
constexpr std::uint8_t header_crc_type = 0x00;
constexpr std::uint8_t name_type = 0x01;
constexpr std::uint8_t directory_type = 0x02;
constexpr std::uint8_t attribute_type = 0x40;

std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

// Header bytes are C strings in the format: a name ends at its first byte 0.
std::string name_bytes(const std::uint8_t* p, std::size_t length) {
    const auto* end = std::find(p, p + length, std::uint8_t{0});
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
}

std::uint8_t base_checksum(const MemberHeader& header) {
    unsigned sum = 0;
    const std::size_t end = std::size_t{header.raw[offset::base_length]} + 2;
    for (std::size_t i = offset::checksum + 1; i < end; ++i) sum += header.raw[i];
    return static_cast<std::uint8_t>(sum);
}

// CRC over the whole header with the two bytes of the stored value taken as 0.
std::uint16_t compute_header_crc(MemberHeader& header) {
    std::size_t at = *header.header_crc_position;
    std::uint8_t saved[2] = {header.raw[at], header.raw[at + 1]};
    header.raw[at] = header.raw[at + 1] = 0;
    Crc16 crc;
    crc.add(header.raw.data(), header.header_size);
    header.raw[at] = saved[0];
    header.raw[at + 1] = saved[1];
    return crc.value();
}

void clear_fields(MemberHeader& header) {
    header.header_size = 0;
    header.packed_size = header.stored_size_field = header.original_size = header.dos_stamp = 0;
    header.time = 0;
    header.attribute = 0;
    header.level = 0;
    header.file_crc = header.header_crc = 0;
    header.os_id = 0;
    header.extension_byte = 0;
    header.full_name.clear();
    header.dos_name.clear();
    header.name_part = 0;
    header.header_crc_position.reset();
}

struct NameParts {
    std::string directory;
    std::string name;
};

// One extended header of `size` bytes at raw[pos]; false when it cannot be what its type says.
bool interpret_extended(MemberHeader& header, std::size_t pos, std::size_t size, NameParts& names) {
    const std::uint8_t* data = header.raw.data() + pos + 1;
    std::size_t length = size - extended_overhead;
    switch (header.raw[pos]) {
    case header_crc_type:
        if (length < 2) return false;
        header.header_crc = get16(data);
        header.header_crc_position = pos + 1;
        if (length >= 3) header.extension_byte = data[2];
        break;
    case name_type:
        names.name = name_bytes(data, length);
        break;
    case directory_type:
        names.directory = name_bytes(data, length);
        break;
    case attribute_type:
        if (header.os_id == 'M' && length >= 2) header.attribute = get16(data);
        break;
    default:
        break;
    }
    return true;
}

// Walks the chain of extended headers already in the buffer, from the size field at
// raw[pos - 2] up to `limit`; the position after the chain, or 0 when it is malformed.
std::size_t walk_extended(MemberHeader& header, std::size_t pos, std::size_t limit, NameParts& names) {
    for (std::size_t size = get16(header.raw.data() + pos - 2); size != 0; size = get16(header.raw.data() + pos - 2)) {
        if (size < extended_overhead || pos + size > limit || !interpret_extended(header, pos, size, names)) return 0;
        pos += size;
    }
    return pos;
}

void set_full_name(MemberHeader& header, NameParts names) {
    if (!names.directory.empty() && convert_separators(names.directory, '/') != names.directory.size())
        names.directory += '/';  // a directory header without its final separator
    header.full_name = names.directory + names.name;
    header.name_part = convert_separators(header.full_name, '/');
    // Not a name of this system: written under DOS, in its code page.
    if (name_encoding() != NameEncoding::shift_jis && !is_valid_text(header.full_name)) {
        header.dos_name = header.full_name;
        header.full_name = code_page_850_to_utf8(header.full_name);
        header.name_part = header.full_name.rfind('/') + 1;  // npos + 1 == 0
    }
}

HeaderRead read_level2(FileStream& archive, MemberHeader& header, std::uint64_t start) {
    std::size_t size = get16(header.raw.data() + offset::header_length);
    if (size < offset::level2_extended || size > header_buffer_size) return HeaderRead::damaged;
    if (archive.read_block(header.raw.data() + first_read, size - first_read) < size - first_read)
        return HeaderRead::damaged;
    header.header_size = static_cast<std::uint16_t>(size);
    header.time = get32(header.raw.data() + offset::time);
    header.file_crc = get16(header.raw.data() + offset::level2_file_crc);
    header.os_id = header.raw[offset::level2_os_id];
    NameParts names;
    if (walk_extended(header, offset::level2_extended, size, names) == 0) return HeaderRead::damaged;
    header.header_offset = start + size + header.packed_size;
    if (!header.header_crc_position) return HeaderRead::damaged;
    if (compute_header_crc(header) != header.header_crc) return HeaderRead::damaged;
    set_full_name(header, std::move(names));
    return HeaderRead::member;
}

// Level 1: the extended headers follow the base header in the stream, each read as its
// size is learnt.
bool read_level1_extended(FileStream& archive, MemberHeader& header, NameParts& names) {
    std::size_t pos = header.header_size;
    for (std::size_t size = get16(header.raw.data() + pos - 2); size != 0; size = get16(header.raw.data() + pos - 2)) {
        if (size < extended_overhead || pos + size > header_buffer_size) return false;
        if (archive.read_block(header.raw.data() + pos, size) < size) return false;
        if (!interpret_extended(header, pos, size, names)) return false;
        pos += size;
    }
    std::size_t extended = pos - header.header_size;
    if (extended > header.stored_size_field) return false;
    header.packed_size = header.stored_size_field - static_cast<std::uint32_t>(extended);
    header.header_size = static_cast<std::uint16_t>(pos);
    return true;
}

// Sizes, CRC, method, checksum and header CRC from the fields into the buffer.
void seal_header(MemberHeader& header) {
    std::uint8_t* raw = header.raw.data();
    header.stored_size_field = header.packed_size;
    if (header.level == 1)
        header.stored_size_field += static_cast<std::uint32_t>(header.header_size - raw[offset::base_length] - 2);
    put32(raw + offset::stored_size, header.stored_size_field);
    std::memcpy(raw + offset::method, header.method.data(), header.method.size());
    if (header.level == 2) {
        put16(raw + offset::level2_file_crc, header.file_crc);
    } else {
        put16(raw + offset::file_crc(raw[offset::name_length]), header.file_crc);
        raw[offset::checksum] = base_checksum(header);
    }
    if (header.header_crc_position) {
        header.header_crc = compute_header_crc(header);
        put16(raw + *header.header_crc_position, header.header_crc);
    }
}

// Appends extended headers behind the pending size field.
class ExtendedWriter {
public:
    ExtendedWriter(std::uint8_t* raw, std::size_t length) : raw_(raw), size_field_(length), length_(length + 2) {}
    void add(std::uint8_t type, std::string_view data) {
        put16(raw_ + size_field_, static_cast<std::uint32_t>(data.size() + extended_overhead));
        raw_[length_] = type;
        std::memcpy(raw_ + length_ + 1, data.data(), data.size());
        size_field_ = length_ + 1 + data.size();
        length_ = size_field_ + 2;
        ++count_;
    }
    std::size_t length() const { return length_; }
    bool empty() const { return count_ == 0; }

private:
    std::uint8_t* raw_;
    std::size_t size_field_;
    std::size_t length_;
    int count_ = 0;
};

}  // namespace

HeaderRead read_member_header(FileStream& archive, MemberHeader& header, const TimeZone& zone) {
    std::uint8_t* raw = header.raw.data();
    clear_fields(header);
    raw[offset::base_length] = 0;
    raw[offset::level] = 0;
    std::uint64_t start = header.header_offset;
    archive.seek(start);
    // A first byte 0 is the end mark, whatever the level.
    if (archive.read_block(raw, first_read) < first_read || raw[0] == 0) return HeaderRead::end;

    std::memcpy(header.method.data(), raw + offset::method, header.method.size());
    header.packed_size = header.stored_size_field = get32(raw + offset::stored_size);
    header.original_size = get32(raw + offset::original_size);
    header.attribute = raw[offset::attribute];
    header.level = raw[offset::level];
    if (header.level == 2) return read_level2(archive, header, start);

    bool text_end = raw[offset::base_length] == end_of_text;
    if (header.level != 0 && header.level != 1) return text_end ? HeaderRead::end : HeaderRead::damaged;
    header.dos_stamp = get32(raw + offset::time);
    header.time = stamp_to_time(header.dos_stamp, zone);
    std::size_t size = std::size_t{raw[offset::base_length]} + 2;
    if (size < first_read + 1) return HeaderRead::end;
    if (archive.read_block(raw + first_read, size - first_read) < size - first_read ||
        raw[offset::checksum] != base_checksum(header))
        return text_end ? HeaderRead::end : HeaderRead::damaged;
    header.header_size = static_cast<std::uint16_t>(size);

    std::size_t n = raw[offset::name_length];
    if (offset::name + n > size) return HeaderRead::damaged;
    if (offset::file_crc(n) + 2 <= size)
        header.file_crc = get16(raw + offset::file_crc(n));
    else
        header.level = -1;
    if (offset::os_id(n) < size) header.os_id = raw[offset::os_id(n)];
    header.header_offset = start + size + header.stored_size_field;

    NameParts names{{}, name_bytes(raw + offset::name, n)};
    if (header.level == 1) {
        if (!read_level1_extended(archive, header, names)) return HeaderRead::damaged;
        if (header.header_crc_position && compute_header_crc(header) != header.header_crc) return HeaderRead::damaged;
    }
    set_full_name(header, std::move(names));
    return HeaderRead::member;
}

std::uint64_t find_first_header(FileStream& archive, MemberHeader& header, const TimeZone& zone) {
    archive.seek(0);
    // The last five bytes read: a candidate is a "-" at p with another at p + 4.
    std::uint8_t window[5] = {};
    // From the last byte of a method identifier back to the start of its header.
    constexpr std::uint64_t back_to_start = offset::method + sizeof window - 1;
    std::uint64_t position = 0;
    for (int c = archive.get_byte(); c >= 0; c = archive.get_byte(), ++position) {
        std::memmove(window, window + 1, 4);
        window[4] = static_cast<std::uint8_t>(c);
        if (position < back_to_start || window[0] != '-' || window[4] != '-') continue;
        std::uint64_t candidate = position - back_to_start;
        header.header_offset = candidate;
        if (read_member_header(archive, header, zone) == HeaderRead::member) {
            header.header_offset = candidate;
            return candidate;
        }
        archive.seek(position + 1);
    }
    header.header_offset = position;
    return position;
}

namespace {

// Level 2: the time as it is, every name in an extended header. Returns the length so far.
std::size_t place_level2_fields(MemberHeader& header, std::string_view name, std::string_view directory) {
    put32(header.raw.data() + offset::time, level2_seconds(header.time));
    // The extended headers add_extended_headers writes, and a byte of padding at most.
    std::size_t needed = offset::level2_extended + extended_overhead + name.size() +
                         (directory.empty() ? 0 : extended_overhead + directory.size()) +
                         (header.attribute != plain_attribute ? extended_overhead + 2 : 0) + extended_overhead +
                         (header.extension_byte != 0 ? 3 : 2) + 1;
    if (needed > header_buffer_size) fatal_error(Failure::path_too_long, header.full_name);
    return first_read;
}

// Levels 0 and 1: the DOS stamp and the name in the base header (level 0: the whole path,
// with the delimiter asked for). Returns the length so far.
std::size_t place_base_name(MemberHeader& header, const TimeZone& zone, char path_delimiter, std::string_view name,
                            std::string_view directory) {
    std::uint8_t* raw = header.raw.data();
    std::string stored(name);
    if (header.level == 0) {
        stored = header.full_name;
        std::replace(stored.begin(), stored.end(), '/', path_delimiter);
    }
    // Level 1 adds the OS id and the size of the first extended header to the base header.
    std::size_t base = offset::file_crc(stored.size()) + 2 + (header.level == 0 ? 0 : 3);
    std::size_t extended = header.level == 1 ? (directory.empty() ? 0 : directory.size() + extended_overhead) +
                                                   (extended_overhead + 2) + (extended_overhead + 3)
                                             : 0;
    if (base > base_limit || base + extended > header_buffer_size)
        fatal_error(Failure::path_too_long, header.full_name);
    raw[offset::name_length] = static_cast<std::uint8_t>(stored.size());
    std::memcpy(raw + offset::name, stored.data(), stored.size());
    header.dos_stamp = time_to_stamp(header.time, zone);
    put32(raw + offset::time, header.dos_stamp);
    return offset::name + stored.size();
}

// Levels 1 and 2: the OS id, then the extended headers (level 2 the name; the directory, the
// attributes other than plain, and the header CRC). Returns the header's length.
std::size_t add_extended_headers(MemberHeader& header, std::size_t length, std::string_view name,
                                 std::string directory) {
    std::uint8_t* raw = header.raw.data();
    header.os_id = 'M';
    raw[length++] = header.os_id;
    if (header.level == 1) raw[offset::base_length] = static_cast<std::uint8_t>(length);  // with the size field to come

    ExtendedWriter extended(raw, length);
    if (header.level == 2) extended.add(name_type, name);
    if (!directory.empty()) {
        std::replace(directory.begin(), directory.end(), '/', '\xFF');
        extended.add(directory_type, directory);
    }
    if (header.attribute != plain_attribute) {
        const char attribute[2] = {static_cast<char>(header.attribute & 0xFF),
                                   static_cast<char>(header.attribute >> 8)};
        extended.add(attribute_type, {attribute, 2});
    }
    if (!extended.empty() || header.extension_byte != 0) {
        const char crc_data[3] = {0, 0, static_cast<char>(header.extension_byte)};
        header.header_crc_position = extended.length() + 1;
        extended.add(header_crc_type, {crc_data, header.extension_byte != 0 ? 3u : 2u});
    }
    length = extended.length();
    if (header.level == 2) {
        if ((length & 0xFF) == 0) raw[length++] = 0;  // a first byte 0 would read as the end mark
        put16(raw + offset::header_length, static_cast<std::uint32_t>(length));
    }
    return length;
}

}  // namespace

void build_member_header(MemberHeader& header, const TimeZone& zone, char path_delimiter) {
    if (header.level != 1 && header.level != 2) header.level = 0;
    std::uint8_t* raw = header.raw.data();
    std::memset(raw, 0, header_buffer_size);
    raw[offset::attribute] = plain_attribute;
    raw[offset::level] = static_cast<std::uint8_t>(header.level);
    put32(raw + offset::original_size, header.original_size);
    header.header_crc_position.reset();

    std::string directory(header.directory());
    std::string name(header.name());
    std::size_t length = header.level == 2 ? place_level2_fields(header, name, directory)
                                           : place_base_name(header, zone, path_delimiter, name, directory);
    length += 2;  // file CRC, filled in by seal_header
    if (header.level == 0) {
        raw[offset::base_length] = static_cast<std::uint8_t>(length - 2);
        raw[offset::attribute] = static_cast<std::uint8_t>(header.attribute);
    } else {
        length = add_extended_headers(header, length, name, std::move(directory));
    }
    header.header_size = static_cast<std::uint16_t>(length);
    seal_header(header);
}

void write_member_header(FileStream& out, MemberHeader& header) {
    header.header_position = out.tell();
    out.write_block(header.raw.data(), header.header_size);
}

void rewrite_member_header(FileStream& out, MemberHeader& header) {
    seal_header(header);
    out.seek(header.header_position);
    out.write_block(header.raw.data(), header.header_size);
    out.seek(out.size());
}

}  // namespace zok
