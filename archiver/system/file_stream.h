#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/own_temporary.h"

namespace zok {

// A buffered file over a descriptor, a read-only view of bytes in memory, or bytes written
// to the end of a vector.
// Byte access goes through the buffer; block access (read_block, write_block) goes to the
// file directly after the buffer has been made consistent. Every failure is fatal:
// "Can't read file" or "Can't write file" with the stream's report name.
class FileStream {
public:
    static constexpr std::size_t default_buffer_size = 8192;

    FileStream() = default;
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    enum class Opened { file, failed, not_regular };
    // Opens a regular file for reading; a FIFO, socket or device is never opened for reading,
    // since it could block for ever. Unless a file is opened, the stream stays closed.
    Opened open_read(const std::string& path);
    // Creates or truncates for reading and writing. No link is followed at the last
    // component: an existing link is replaced by a new file. `mode` before the umask.
    bool create(const std::string& path, bool exclusive = false, unsigned mode = 0666);
    // Creates `made`, a new temporary file in `directory` (see OwnTemporary), and writes to it;
    // its name is the report name.
    bool create_temporary(OwnTemporary& made, std::shared_ptr<DirectoryHandle> directory,
                          const std::string& shown_directory, std::string_view suffix, unsigned mode = 0666);
    // Reads bytes from memory; nothing is copied, the bytes must outlive the stream.
    void open_memory(std::span<const std::uint8_t> bytes, std::string report_name);
    // Appends what is written to `sink`, which must outlive the stream.
    void open_sink(std::vector<std::uint8_t>& sink, std::string report_name);
    // A duplicate of standard output, for printing members.
    void open_stdout();
    bool is_regular_file() const;

    bool is_open() const { return fd_ >= 0 || memory_ || sink_ != nullptr; }
    void close();
    // Closes without writing what is still buffered (the clean-up after a failure).
    void discard();

    // The name reported when this stream fails.
    const std::string& report_name() const { return report_name_; }
    void set_report_name(std::string name) { report_name_ = std::move(name); }

    int get_byte() {
        if (read_pos_ < read_end_) return buffer_[read_pos_++];
        return refill_and_get();
    }
    void put_byte(std::uint8_t b) {
        if (write_pos_ == buffer_.size() || read_end_ != 0) make_room();
        buffer_[write_pos_++] = b;
    }
    // Reads up to count bytes; fewer only at the end of the file.
    std::size_t read_block(std::uint8_t* data, std::size_t count);
    // Writes all bytes; a shortfall is fatal, on a terminal or a device too.
    void write_block(const std::uint8_t* data, std::size_t count);
    void write(std::span<const std::uint8_t> bytes) { write_block(bytes.data(), bytes.size()); }

    void flush();
    void seek(std::uint64_t position);
    // Drops the file's bytes from `position` on; the next write goes there.
    void cut_at(std::uint64_t position);
    std::uint64_t tell() const;
    std::uint64_t size();
    // Flushes and forces the data to the disk.
    void sync();

    int fd() const { return fd_; }

private:
    int refill_and_get();
    // One read into the empty buffer; false at the end of the file.
    bool fill_buffer();
    std::size_t take_buffered(std::uint8_t* data, std::size_t count);
    void make_room();
    void drop_read_buffer();
    [[noreturn]] void fail_read() const;
    [[noreturn]] void fail_write() const;

    int fd_ = -1;
    bool memory_ = false;
    std::span<const std::uint8_t> memory_bytes_;
    std::vector<std::uint8_t>* sink_ = nullptr;
    std::string report_name_;
    std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(default_buffer_size);
    std::size_t read_pos_ = 0;    // next byte to hand out
    std::size_t read_end_ = 0;    // bytes valid in the buffer when reading
    std::size_t write_pos_ = 0;   // bytes waiting to be written
    std::uint64_t file_pos_ = 0;  // position of the descriptor (or in memory)
};

}  // namespace zok
