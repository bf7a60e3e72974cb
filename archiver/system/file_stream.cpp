/*
 * Offers the same byte and block calls over a descriptor, a span of memory or a vector that grows.
 * One buffer serves both directions and holds either bytes read ahead or bytes waiting to be
 * written, never both; a switch of direction first flushes it or moves the descriptor back to
 * where the reader is. file_pos_ follows the descriptor, not the caller, so the caller's position
 * is worked out from it and the buffer indexes. Opening closes whatever was open before, and bytes
 * still waiting reach the file only through a flush, which close includes and the destructor does
 * not.
 */
#include "system/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/fatal.h"
#include "base/messages.h"
#include "system/files.h"

namespace zok {
namespace {

// open() may block (a FIFO waits for its other end); a break signal ends the wait and the run.
int open_interruptible(const std::string& path, int flags, mode_t mode = 0) {
    for (;;) {
        int fd = ::open(path.c_str(), flags, mode);
        if (fd >= 0 || errno != EINTR) return fd;
        check_break();
    }
}

}  // namespace

// Descriptors 0 to 2 are left open, as they belong to the whole process.
FileStream::~FileStream() {
    if (fd_ >= 0 && fd_ > 2) ::close(fd_);
}

FileStream::Opened FileStream::open_read(const std::string& path) {
    close();
    // Without O_NONBLOCK, opening a FIFO waits for a writer, perhaps for ever.
    int fd = open_interruptible(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Opened::failed;
    struct stat st {};
    int flags = ::fcntl(fd, F_GETFL);
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // The type is checked on the open descriptor, so the file checked is the one read. O_NONBLOCK
    // was only for the open and is cleared again.
    if (!regular || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return regular ? Opened::failed : Opened::not_regular;
    }
    fd_ = fd;
    report_name_ = path;
    return Opened::file;
}

bool FileStream::create(const std::string& path, bool exclusive, unsigned mode) {
    close();
    struct stat st {};
    // Unlinking removes the link and leaves its target untouched. A link put there after this
    // check makes the open fail through O_NOFOLLOW; an exclusive create needs no check, since
    // O_EXCL refuses any existing name.
    if (!exclusive && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (::unlink(path.c_str()) != 0) return false;
    }
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (exclusive ? O_EXCL : O_TRUNC);
    int fd = open_interruptible(path, flags, static_cast<mode_t>(mode));
    if (fd < 0) return false;
    fd_ = fd;
    report_name_ = path;
    return true;
}

bool FileStream::create_temporary(OwnTemporary& made, std::shared_ptr<DirectoryHandle> directory,
                                  const std::string& shown_directory, std::string_view suffix, unsigned mode) {
    close();
    int fd = made.create(std::move(directory), shown_directory, suffix, mode);
    if (fd < 0) return false;
    fd_ = fd;
    report_name_ = made.path();
    return true;
}

void FileStream::open_memory(std::span<const std::uint8_t> bytes, std::string report_name) {
    close();
    memory_ = true;
    memory_bytes_ = bytes;
    report_name_ = std::move(report_name);
}

void FileStream::open_sink(std::vector<std::uint8_t>& sink, std::string report_name) {
    close();
    sink_ = &sink;
    report_name_ = std::move(report_name);
}

void FileStream::open_stdout() {
    close();
    // A duplicate numbered 3 or higher is one that close really closes, while standard output
    // itself stays open.
    fd_ = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    report_name_ = msg::standard_output;
}

bool FileStream::is_regular_file() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

// The flush needs fd_ or sink_, so it comes before the reset. The report name is kept.
void FileStream::close() {
    if (fd_ >= 0 || sink_ != nullptr) {
        // A failed flush during close must not hide the failure.
        if (write_pos_ > 0) flush();
        if (fd_ > 2) ::close(fd_);
    }
    fd_ = -1;
    memory_ = false;
    memory_bytes_ = {};
    sink_ = nullptr;
    read_pos_ = read_end_ = write_pos_ = 0;
    file_pos_ = 0;
}

void FileStream::discard() {
    // With nothing waiting, close skips its flush.
    write_pos_ = 0;
    close();
}

void FileStream::fail_read() const { fatal_error(Failure::cant_read_file, report_name_); }
void FileStream::fail_write() const { fatal_error(Failure::cant_write_file, report_name_); }

// Called once the buffer has no unread byte. Memory is handed out straight from the span and
// leaves the buffer empty; a file fills the buffer and gives its first byte, hence read_pos_ = 1.
// The end is -1, which no byte from 0 to 255 can be mistaken for.
int FileStream::refill_and_get() {
    if (write_pos_ > 0) flush();
    check_break();
    read_pos_ = read_end_ = 0;
    if (memory_) {
        if (file_pos_ >= memory_bytes_.size()) return -1;
        return memory_bytes_[file_pos_++];
    }
    if (!fill_buffer()) return -1;
    read_pos_ = 1;
    return buffer_[0];
}

bool FileStream::fill_buffer() {
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR && !break_pending());
    // A read interrupted by a break also leaves got at -1, so the break is handled before that
    // counts as a read failure.
    check_break();
    if (got < 0) fail_read();
    file_pos_ += static_cast<std::uint64_t>(got);
    read_pos_ = 0;
    read_end_ = static_cast<std::size_t>(got);
    return got > 0;
}

std::size_t FileStream::take_buffered(std::uint8_t* data, std::size_t count) {
    std::size_t n = std::min(count, read_end_ - read_pos_);
    if (n > 0) std::memcpy(data, buffer_.data() + read_pos_, n);
    read_pos_ += n;
    return n;
}

void FileStream::drop_read_buffer() {
    // Bytes read ahead but not handed out: put the descriptor back where the reader is.
    if (read_end_ > read_pos_ && !memory_) {
        // With 8192 bytes read from the start and 100 handed out, this goes back 8092 bytes, to
        // position 100.
        file_pos_ -= read_end_ - read_pos_;
        if (::lseek(fd_, static_cast<off_t>(file_pos_), SEEK_SET) < 0) fail_read();
    }
    read_pos_ = read_end_ = 0;
}

// Buffered bytes go first, then large remainders are read straight into `data`. Asked for 20000
// bytes with an empty buffer, it reads directly; if 16384 arrive, the remaining 3616 are fewer
// than the buffer holds and go through it.
std::size_t FileStream::read_block(std::uint8_t* data, std::size_t count) {
    if (write_pos_ > 0) flush();
    std::size_t done = take_buffered(data, count);
    if (done == count) return done;
    // The buffer is used up here. A direct read moves file_pos_ on without filling it, and a stale
    // read_end_ would make seek work out a wrong buffer_start.
    read_pos_ = read_end_ = 0;
    if (memory_) {
        // The minimum keeps the subtraction from wrapping when a seek went past the end; nothing
        // is left then.
        std::size_t left = memory_bytes_.size() - std::min<std::size_t>(file_pos_, memory_bytes_.size());
        std::size_t n = std::min(count - done, left);
        std::memcpy(data + done, memory_bytes_.data() + file_pos_, n);
        file_pos_ += n;
        return done + n;
    }
    while (done < count) {
        // A short read goes through the buffer, so that what follows it (the next header, say)
        // comes without another call.
        if (count - done < buffer_.size()) {
            if (!fill_buffer()) break;
            done += take_buffered(data + done, count - done);
            continue;
        }
        check_break();
        ssize_t got = ::read(fd_, data + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail_read();
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
        file_pos_ += static_cast<std::uint64_t>(got);
    }
    check_break();
    return done;
}

// Bytes put singly before this call are flushed first, so the output keeps the order of the calls.
void FileStream::write_block(const std::uint8_t* data, std::size_t count) {
    if (write_pos_ > 0) flush();
    if (read_end_ > 0) drop_read_buffer();
    if (memory_) fail_write();
    if (sink_ != nullptr) {
        sink_->insert(sink_->end(), data, data + count);
        file_pos_ += count;
        return;
    }
    std::size_t done = 0;
    while (done < count) {
        check_break();
        ssize_t put = ::write(fd_, data + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        // A write may take only part, and the loop goes on with the rest; zero counts as a
        // failure, since repeating it might never end.
        if (put <= 0) fail_write();
        done += static_cast<std::size_t>(put);
        file_pos_ += static_cast<std::uint64_t>(put);
    }
    check_break();
}

void FileStream::make_room() {
    if (read_end_ != 0) drop_read_buffer();
    if (memory_) fail_write();
    if (write_pos_ == buffer_.size()) flush();
}

void FileStream::flush() {
    if (write_pos_ == 0) return;
    std::size_t pending = write_pos_;
    // Cleared before the call because write_block flushes whenever bytes are waiting, and the two
    // would call each other without end.
    write_pos_ = 0;
    write_block(buffer_.data(), pending);
}

void FileStream::seek(std::uint64_t position) {
    // Waiting bytes belong at the old position, so they are written before the descriptor moves.
    if (write_pos_ > 0) flush();
    // A position among the bytes read ahead is only a step in the buffer.
    const std::uint64_t buffer_start = file_pos_ - read_end_;
    // If the buffer holds file bytes 0 to 8191, seeking to 100 only sets read_pos_ to 100.
    // Position 8192 is accepted too: nothing is left unread, and the next read refills.
    if (!memory_ && read_end_ > 0 && position >= buffer_start && position <= file_pos_) {
        read_pos_ = static_cast<std::size_t>(position - buffer_start);
        return;
    }
    read_pos_ = read_end_ = 0;
    if (memory_) {
        file_pos_ = position;
        return;
    }
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) fail_read();
    file_pos_ = position;
}

void FileStream::cut_at(std::uint64_t position) {
    // The seek also flushes, so waiting bytes are in the file before its length is cut.
    seek(position);
    if (fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(position)) != 0) fail_write();
}

// Reading, with file_pos_ 8192 and 100 of 8192 buffered bytes handed out, gives 100; writing, with
// file_pos_ 8192 and 10 bytes waiting, gives 8202.
std::uint64_t FileStream::tell() const { return file_pos_ - (read_end_ - read_pos_) + write_pos_; }

std::uint64_t FileStream::size() {
    if (memory_) return memory_bytes_.size();
    // fstat sees only what has reached the file, so waiting bytes are written first.
    if (write_pos_ > 0) flush();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail_read();
    return static_cast<std::uint64_t>(st.st_size);
}

void FileStream::sync() {
    flush();
    if (fd_ > 2 && ::fsync(fd_) != 0) fail_write();
}

}  // namespace zok
