#pragma once
// Little-endian stream bytes written by hand, for inputs our own writer would never produce.

#include <cstdint>
#include <string>
#include <vector>

struct ByteBuilder {
    std::vector<uint8_t> b;
    ByteBuilder& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    ByteBuilder& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    ByteBuilder& Raw(std::initializer_list<uint8_t> bytes) {
        b.insert(b.end(), bytes);
        return *this;
    }
    ByteBuilder& Str(const std::string& s) {
        size_t n = s.size();
        do {
            b.push_back(static_cast<uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            n >>= 7;
        } while (n);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    ByteBuilder& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    // A framework class with one member of the given binary type (and no extra type info).
    ByteBuilder& ClassOneMember(int32_t id, uint8_t binaryType) {
        return U8(0x04).I32(id).Str("C").I32(1).Str("m").U8(binaryType);
    }
};
