/*
 * Writes messages and results byte by byte, so the layout does not depend on the machine's byte
 * order. FrameReader is the way back from a stream: Append collects bytes in whatever pieces they
 * arrive, and Next hands out at most one frame per call, so the caller repeats Next until it stops
 * answering Ready.
 */
#include "frame.h"

namespace desktop {
namespace {

void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t GetLittle(const std::uint8_t* in, int bytes) {
    std::uint32_t value = 0;
    // Starts from the highest byte: the bytes 34 12 (hex) become 0x12, then 0x1234.
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}

}  // namespace

std::vector<std::uint8_t> EncodeFrame(const WindowMessage& message) {
    std::vector<std::uint8_t> out;
    out.reserve(kFrameHeaderSize + message.payload.size());
    PutLittle(out, message.message, 2);
    PutLittle(out, message.wParam, 2);
    PutLittle(out, message.lParam, 4);
    PutLittle(out, static_cast<std::uint32_t>(message.payload.size()), 4);
    out.insert(out.end(), message.payload.begin(), message.payload.end());
    return out;
}

std::array<std::uint8_t, kResultSize> EncodeResult(std::uint32_t result) {
    std::vector<std::uint8_t> bytes;
    PutLittle(bytes, result, 4);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::uint32_t DecodeResult(std::span<const std::uint8_t, kResultSize> bytes) { return GetLittle(bytes.data(), 4); }

void FrameReader::Append(std::span<const std::uint8_t> bytes) {
    if (!tooLarge_) buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

FrameReader::State FrameReader::Next(WindowMessage& out) {
    if (tooLarge_) return State::TooLarge;
    if (buffer_.size() < kFrameHeaderSize) return State::NeedMore;
    const std::size_t length = GetLittle(buffer_.data() + 8, 4);
    // Tested before waiting for the payload, so a length above 1048576 - 12 = 1048564 is refused
    // before its bytes are collected. No later frame start is known then, which is why Append
    // drops what follows.
    if (length > kMaxFrameSize - kFrameHeaderSize) {
        tooLarge_ = true;
        buffer_.clear();
        return State::TooLarge;
    }
    if (buffer_.size() < kFrameHeaderSize + length) return State::NeedMore;
    out.message = static_cast<std::uint16_t>(GetLittle(buffer_.data(), 2));
    out.wParam = static_cast<std::uint16_t>(GetLittle(buffer_.data() + 2, 2));
    out.lParam = GetLittle(buffer_.data() + 4, 4);
    const auto payloadStart = buffer_.begin() + static_cast<std::ptrdiff_t>(kFrameHeaderSize);
    const auto payloadEnd = payloadStart + static_cast<std::ptrdiff_t>(length);
    out.payload.assign(payloadStart, payloadEnd);
    // Bytes behind this frame stay as the start of the next one.
    buffer_.erase(buffer_.begin(), payloadEnd);
    return State::Ready;
}

}  // namespace desktop
