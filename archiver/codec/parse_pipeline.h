#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "codec/crc16.h"
#include "codec/sliding_dictionary.h"
#include "system/file_stream.h"

namespace zok {

class ProgressState;

// The parse of one member on a thread of its own, beside the encoder on the calling thread.
// The tree's state at a position depends on the member's whole history, not on the window
// alone, so the parse cannot be cut into parts that run side by side; what can go beside it
// is the encoder. The parse reads the member with read_at; the calling thread reads it again
// in step with the symbols it encodes, for the CRC and the progress ticks, so that these,
// the input's position and the encoder's early stop are those of the parse on one thread.
class ParsePipeline {
public:
    ParsePipeline(SlidingDictionary& dictionary, unsigned dictionary_bits, unsigned longest_match, FileStream& input,
                  std::uint32_t original_size, Crc16& crc, ProgressState* progress, const std::atomic<bool>* cancel);
    ~ParsePipeline();
    ParsePipeline(const ParsePipeline&) = delete;
    ParsePipeline& operator=(const ParsePipeline&) = delete;

    // Gives sink the symbols SlidingDictionary::parse_member would give it, in order, and
    // stops after the same symbol once done() says so.
    template <class Sink, class Done>
    void parse_member(Sink& sink, const Done& done) {
        start();
        std::uint64_t next_boundary = 0;
        while (const Chunk* chunk = take_chunk()) {
            for (std::uint32_t i = 0; i < chunk->count; ++i) {
                const std::uint32_t symbol = chunk->symbols[i];
                const unsigned c = symbol & symbol_mask;
                next_boundary += c < 256 ? 1 : c - 253;
                if (next_boundary + longest_ >= next_piece_at_) follow_input(next_boundary);
                sink.put_symbol(c, symbol >> symbol_bits);
                if (done()) {
                    stop();
                    return;
                }
            }
            give_back();
        }
        finish();
    }

private:
    static constexpr unsigned symbol_bits = 9;
    static constexpr std::uint32_t symbol_mask = (1u << symbol_bits) - 1;
    static constexpr std::size_t chunk_symbols = 16384;
    static constexpr std::size_t chunk_total = 4;

    struct Chunk {
        std::vector<std::uint32_t> symbols = std::vector<std::uint32_t>(chunk_symbols);
        std::uint32_t count = 0;
    };
    // What the parse thread hands over: put_symbol fills the chunks.
    class ChunkSink;

    void start();
    void parse();
    const Chunk* take_chunk();
    void give_back();
    Chunk* hand_over();
    void follow_input(std::uint64_t next_boundary);
    void read_piece();
    void stop();
    void finish();

    SlidingDictionary& dictionary_;
    const std::uint64_t piece_size_;
    const unsigned longest_;
    FileStream& input_;
    const std::uint32_t original_size_;
    std::uint32_t unread_;
    Crc16& crc_;
    ProgressState* progress_;
    const std::atomic<bool>* cancel_;
    std::vector<std::uint8_t> piece_;
    std::uint64_t next_piece_at_ = 0;

    std::array<Chunk, chunk_total> chunks_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t filled_ = 0;             // chunks handed over, in ring order
    std::size_t taken_ = 0;              // chunks given back
    bool parsed_ = false;                // the last chunk is handed over
    std::atomic<bool> stopping_{false};  // the encoder wants no more symbols
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace zok
