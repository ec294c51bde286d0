#pragma once
// A 64-bit digest of game state, fed field by field. Numbers go in by their bit patterns, so two states
// hash alike only when they are bit for bit the same (a float that differs in its last bit differs);
// strings and byte runs carry their length, so ("ab", "c") and ("a", "bc") differ. Not for secrets: it
// tells replays apart, it does not resist someone who wants a collision.

#include <cstdint>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <string_view>
#include <type_traits>

class StateHasher {
public:
    void Bytes(const void* data, size_t size);
    void Bytes(std::span<const uint8_t> bytes) { Bytes(bytes.data(), bytes.size()); }
    template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
    void Add(T value) {
        uint64_t word = 0;
        static_assert(sizeof(T) <= sizeof word);
        std::memcpy(&word, &value, sizeof value);
        Word(word);
    }
    void Add(std::string_view text) {
        Word(text.size());
        Bytes(text.data(), text.size());
    }
    void Add(const char* text) { Add(std::string_view(text)); }
    void Add(glm::vec3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(glm::quat q) {
        Add(q.x);
        Add(q.y);
        Add(q.z);
        Add(q.w);
    }

    uint64_t digest() const;
    // The digest of a byte run, as a checksum.
    static uint64_t Of(const void* data, size_t size);

private:
    void Word(uint64_t word);
    uint64_t state_ = 0x243F6A8885A308D3ull;
    uint64_t count_ = 0;
};
