#pragma once
// The framework's hash map as the save format sees it. What reaches the bytes is the change counter
// (Version: each add, overwrite, successful remove and clear of a non-empty map), the bucket count
// (HashSize: 0 until the first entry, then 3, 7, 17, 37, 89, 197, 431, 919, ... as the map grows) and the
// entries in slot order, where a freed slot is reused last-in-first-out. The hash function never affects
// the slot order, so any hash serves.

#include <cassert>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nrbf {

namespace detail {
// The bucket count that follows `count` entries when the map is full.
int NextHashSize(int count);
}  // namespace detail

template <class TKey, class TValue, class Hash = std::hash<TKey>>
class Dictionary {
public:
    int Count() const { return static_cast<int>(index_.size()); }
    int Version() const { return version_; }
    int HashSize() const { return hashSize_; }
    // Whether the map ever held an entry; only then does the file carry its pairs.
    bool HasBuckets() const { return hashSize_ > 0; }

    bool ContainsKey(const TKey& key) const { return index_.count(key) != 0; }
    const TValue* Find(const TKey& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[static_cast<size_t>(it->second)].value;
    }
    bool TryGetValue(const TKey& key, TValue& out) const {
        const TValue* v = Find(key);
        if (v) out = *v;
        return v != nullptr;
    }

    // False, and nothing changes, when the key is already there.
    bool Add(TKey key, TValue value) {
        if (ContainsKey(key)) return false;
        Insert(std::move(key), std::move(value));
        return true;
    }
    // Adds or overwrites, as the indexer does.
    void Set(TKey key, TValue value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            slots_[static_cast<size_t>(it->second)].value = std::move(value);
            ++version_;
            return;
        }
        Insert(std::move(key), std::move(value));
    }
    bool Remove(const TKey& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        const int slot = it->second;
        index_.erase(it);
        slots_[static_cast<size_t>(slot)] = Slot{};
        free_.push_back(slot);
        ++version_;
        return true;
    }
    // Keeps the bucket count, as the framework does.
    void Clear() {
        if (slots_.empty()) return;
        slots_.clear();
        free_.clear();
        index_.clear();
        ++version_;
    }

    // Entries in slot order, the order the file lists them in.
    template <class F>
    void ForEach(F&& f) const {
        for (const Slot& s : slots_)
            if (s.used) f(s.key, s.value);
    }
    std::vector<std::pair<TKey, TValue>> Pairs() const {
        std::vector<std::pair<TKey, TValue>> out;
        out.reserve(index_.size());
        ForEach([&](const TKey& k, const TValue& v) { out.emplace_back(k, v); });
        return out;
    }

    // A map as a file held it: the framework rebuilds it by adding the pairs in order into a map of the
    // stored bucket count, then restores the stored version. False on a repeated key.
    static bool Restore(int version, int hashSize, std::vector<std::pair<TKey, TValue>> pairs,
                        Dictionary& out) {
        assert(hashSize >= 0);
        Dictionary d;
        d.hashSize_ = hashSize;
        if (hashSize > 0) {
            for (auto& [k, v] : pairs)
                if (!d.Add(std::move(k), std::move(v))) return false;
        }
        d.version_ = version;
        out = std::move(d);
        return true;
    }

    friend bool operator==(const Dictionary& a, const Dictionary& b) { return a.Pairs() == b.Pairs(); }

private:
    struct Slot {
        TKey key{};
        TValue value{};
        bool used = false;
    };

    void Insert(TKey key, TValue value) {
        if (hashSize_ == 0) hashSize_ = detail::NextHashSize(0);
        int slot = 0;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            if (static_cast<int>(slots_.size()) >= hashSize_)
                hashSize_ = detail::NextHashSize(static_cast<int>(slots_.size()));
            slot = static_cast<int>(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[static_cast<size_t>(slot)];
        s.key = key;
        s.value = std::move(value);
        s.used = true;
        index_.emplace(std::move(key), slot);
        ++version_;
    }

    std::vector<Slot> slots_;  // used and freed slots; the framework's entry count
    std::vector<int> free_;    // freed slots, the most recent last
    std::unordered_map<TKey, int, Hash> index_;
    int hashSize_ = 0;
    int version_ = 0;
};

// The map of the configuration cache.
using StringDictionary = Dictionary<std::string, std::string>;

}  // namespace nrbf
