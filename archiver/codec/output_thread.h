#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "codec/crc16.h"
#include "system/file_stream.h"

namespace zok {

// Runs restored data through the CRC and out on a thread of its own, so that the decoder
// goes on meanwhile. The data are copied into a few large chunks; the decoder waits only
// when all of them are still being written.
class OutputThread {
public:
    // A null output only counts the CRC, as write_with_crc does.
    OutputThread(FileStream* output, Crc16& crc);
    // What is not written by then stays unwritten.
    ~OutputThread();
    OutputThread(const OutputThread&) = delete;
    OutputThread& operator=(const OutputThread&) = delete;

    // Throws a failure of the writing thread.
    void put(const std::uint8_t* data, std::size_t count);
    // Returns once everything put is written and in the CRC; throws a failure of the writing thread.
    void finish();

private:
    static constexpr std::size_t chunk_size = 512 * 1024;
    static constexpr std::size_t chunk_count = 3;

    std::uint8_t* chunk(std::uint64_t number) { return chunks_.data() + number % chunk_count * chunk_size; }
    void hand_over();
    void write_chunks();

    FileStream* const output_;
    Crc16& crc_;
    std::vector<std::uint8_t> chunks_;
    std::size_t lengths_[chunk_count] = {};
    std::size_t filled_ = 0;  // bytes in the chunk being filled
    std::mutex mutex_;
    std::condition_variable handed_over_;
    std::condition_variable written_;
    std::uint64_t handed_count_ = 0;
    std::uint64_t written_count_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last, so that it starts after what it uses
};

}  // namespace zok
