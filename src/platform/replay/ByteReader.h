#pragma once
// Reads what ByteWriter wrote, from bytes nobody vouches for: every read checks what is left, and the
// first failure sticks (later reads return zeros), so a caller checks ok() once after a group of reads.
// Lengths are checked against the bytes left before anything is allocated.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    explicit ByteReader(const std::string& bytes)
        : bytes_(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}

    bool ok() const { return ok_; }
    size_t offset() const { return at_; }
    size_t left() const { return bytes_.size() - at_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    void Fail() { ok_ = false; }

    uint8_t U8() { return static_cast<uint8_t>(Fixed(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Fixed(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Fixed(4)); }
    uint64_t U64() { return Fixed(8); }
    float F32() {
        const uint32_t bits = U32();
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    uint64_t Varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (!Need(1)) return 0;
            const uint8_t b = bytes_[at_++];
            // The tenth byte may carry only the top bit of a 64-bit value.
            if (shift == 63 && b > 1) break;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        ok_ = false;
        return 0;
    }
    int64_t Signed() {
        const uint64_t z = Varint();
        return static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
    }
    // A string of at most `maxLength` bytes.
    std::string Text(size_t maxLength) {
        const uint64_t n = Varint();
        if (!ok_ || n > maxLength || !Need(static_cast<size_t>(n))) {
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<size_t>(n));
        at_ += static_cast<size_t>(n);
        return s;
    }

private:
    bool Need(size_t n) {
        if (ok_ && n <= left()) return true;
        ok_ = false;
        return false;
    }
    uint64_t Fixed(int width) {
        if (!Need(static_cast<size_t>(width))) return 0;
        uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v |= static_cast<uint64_t>(bytes_[at_ + static_cast<size_t>(i)]) << (8 * i);
        at_ += static_cast<size_t>(width);
        return v;
    }

    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};
