#pragma once
// The framework's growable list as the save files see it: a backing array whose length is the capacity
// (0, then 4, then doubling on Add; exactly the count when built from a collection), a count and a change
// counter. Every list made by the default constructor shares one empty array per element type, and the
// writer lays that sharing out, so a list that must round-trip byte for byte keeps its array as read.

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace nrbf {

template <class T>
class List {
public:
    using Array = std::vector<T>;

    List() : items_(EmptyArray()) {}
    // Like a collection initializer: default-constructed, then one Add per value.
    List(std::initializer_list<T> values) : List() {
        for (const T& v : values) Add(v);
    }
    static List WithCapacity(int capacity) {
        assert(capacity >= 0 && "capacity must not be negative");
        List l;
        if (capacity > 0) l.items_ = std::make_shared<Array>(static_cast<size_t>(capacity));
        return l;
    }
    // Like construction from another collection: capacity = count, version 0.
    static List FromCollection(std::span<const T> values) {
        List l;
        if (!values.empty()) l.items_ = std::make_shared<Array>(values.begin(), values.end());
        l.size_ = static_cast<int>(values.size());
        return l;
    }
    // A list as a file held it. An empty array may be shared with other lists read from the same file.
    static List Restore(std::shared_ptr<Array> items, int size, int version) {
        assert(items && size >= 0 && static_cast<size_t>(size) <= items->size());
        List l;
        l.items_ = std::move(items);
        l.size_ = size;
        l.version_ = version;
        return l;
    }

    // Copies keep sharing an empty array (its identity is all there is to it); a non-empty array is copied,
    // so no two lists ever write into one array.
    List(const List& o)
        : items_(o.items_->empty() ? o.items_ : std::make_shared<Array>(*o.items_)),
          size_(o.size_),
          version_(o.version_) {}
    List& operator=(const List& o) {
        if (this != &o) *this = List(o);
        return *this;
    }
    List(List&& o) noexcept
        : items_(std::exchange(o.items_, EmptyArray())),
          size_(std::exchange(o.size_, 0)),
          version_(std::exchange(o.version_, 0)) {}
    List& operator=(List&& o) noexcept {
        items_ = std::exchange(o.items_, EmptyArray());
        size_ = std::exchange(o.size_, 0);
        version_ = std::exchange(o.version_, 0);
        return *this;
    }

    int Count() const { return size_; }
    int Capacity() const { return static_cast<int>(items_->size()); }
    int Version() const { return version_; }

    const T& operator[](int i) const {
        assert(i >= 0 && i < size_ && "list index out of range");
        return (*items_)[static_cast<size_t>(i)];
    }
    // In-place access to an element, as to a field of an object the list refers to: not a change of the
    // list itself, so `_version` stays.
    T& Edit(int i) {
        assert(i >= 0 && i < size_ && "list index out of range");
        return (*items_)[static_cast<size_t>(i)];
    }
    void Set(int i, T value) {
        assert(i >= 0 && i < size_ && "list index out of range");
        (*items_)[static_cast<size_t>(i)] = std::move(value);
        ++version_;
    }

    void Add(T value) {
        if (size_ == Capacity()) Grow(size_ + 1);
        (*items_)[static_cast<size_t>(size_++)] = std::move(value);
        ++version_;
    }
    void Insert(int index, T value) {
        assert(index >= 0 && index <= size_ && "insert index out of range");
        if (size_ == Capacity()) Grow(size_ + 1);
        auto& a = *items_;
        std::move_backward(a.begin() + index, a.begin() + size_, a.begin() + size_ + 1);
        a[static_cast<size_t>(index)] = std::move(value);
        ++size_;
        ++version_;
    }
    void RemoveAt(int index) {
        assert(index >= 0 && index < size_ && "remove index out of range");
        auto& a = *items_;
        --size_;
        std::move(a.begin() + index + 1, a.begin() + size_ + 1, a.begin() + index);
        a[static_cast<size_t>(size_)] = T{};
        ++version_;
    }
    bool Remove(const T& value) {
        const int i = IndexOf(value);
        if (i < 0) return false;
        RemoveAt(i);
        return true;
    }
    // Keeps the capacity; counts as a change even on an empty list.
    void Clear() {
        if (size_ > 0) std::fill(items_->begin(), items_->begin() + size_, T{});
        size_ = 0;
        ++version_;
    }
    int IndexOf(const T& value) const {
        const auto end = items_->begin() + size_;
        const auto it = std::find(items_->begin(), end, value);
        return it == end ? -1 : static_cast<int>(it - items_->begin());
    }
    bool Contains(const T& value) const { return IndexOf(value) >= 0; }

    const T* begin() const { return items_->data(); }
    const T* end() const { return items_->data() + size_; }

    // The whole backing array, slots past the count included, and its identity for the writer.
    std::span<const T> Items() const { return *items_; }
    const std::shared_ptr<Array>& ArrayRef() const { return items_; }

    // Equal contents; capacity, version and sharing are storage details.
    friend bool operator==(const List& a, const List& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

    static const std::shared_ptr<Array>& EmptyArray() {
        static const std::shared_ptr<Array> empty = std::make_shared<Array>();
        return empty;
    }

private:
    void Grow(int min) {
        int capacity = Capacity() == 0 ? 4 : Capacity() * 2;
        if (capacity < min) capacity = min;
        auto next = std::make_shared<Array>(static_cast<size_t>(capacity));
        std::move(items_->begin(), items_->begin() + size_, next->begin());
        items_ = std::move(next);
    }

    std::shared_ptr<Array> items_;
    int size_ = 0;
    int version_ = 0;
};

}  // namespace nrbf
