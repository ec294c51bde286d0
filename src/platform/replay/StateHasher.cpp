#include "platform/replay/StateHasher.h"

namespace {
constexpr uint64_t kMul1 = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kMul2 = 0xBF58476D1CE4E5B9ull;

uint64_t Rotl(uint64_t x, int r) {
    return (x << r) | (x >> (64 - r));
}
}  // namespace

void StateHasher::Word(uint64_t word) {
    state_ ^= Rotl(word * kMul1, 31) * kMul2;
    state_ = Rotl(state_, 27) * 5 + 0x52DCE729;
    ++count_;
}

void StateHasher::Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size >= 8) {
        uint64_t word = 0;
        std::memcpy(&word, p, 8);
        Word(word);
        p += 8;
        size -= 8;
    }
    // The tail is tagged with its length so that trailing zero bytes still count.
    uint64_t tail = static_cast<uint64_t>(size) << 56;
    for (size_t i = 0; i < size; ++i) tail |= static_cast<uint64_t>(p[i]) << (8 * i);
    Word(tail);
}

uint64_t StateHasher::digest() const {
    // The finalizer of splitmix64: every bit of the state reaches every bit of the digest.
    uint64_t z = state_ ^ (count_ * kMul1);
    z = (z ^ (z >> 30)) * kMul2;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t StateHasher::Of(const void* data, size_t size) {
    StateHasher h;
    h.Bytes(data, size);
    return h.digest();
}
