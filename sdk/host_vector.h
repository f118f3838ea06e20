#pragma once
// HostVector<T>: the list type of every record that crosses to the host by address.
//
// What a caller may rely on:
// - The object is exactly 32 bytes: pointers to the first element, one past the last and the end
//   of storage, then an 8-byte allocator slot that is always 0. The host reads lists in this form.
// - It owns its elements. Copies are deep (each element is copy-constructed; trivially copyable
//   elements, pixels and bytes, are copied as one block, which is the same), moves steal the
//   storage and leave the source empty, and assigning a list to itself changes nothing.
// - Appending a copy of one of the list's own elements is safe even when the storage has to grow.
// - An empty list holds no allocation; all three pointers are null.
// - Allocation failure throws std::bad_alloc, as the standard containers do; a growth that fails
//   leaves the list as it was.
// - T may be incomplete where the list is declared (a record may hold a list of itself), as long
//   as it is complete where the list is used.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class HostVector {
  public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    HostVector() noexcept = default;
    HostVector(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
    explicit HostVector(size_t count) { resize(count); }
    HostVector(size_t count, const T& value) { resize(count, value); }
    HostVector(const HostVector& other) { assign(other.begin(), other.end()); }
    HostVector(HostVector&& other) noexcept { swap(other); }
    ~HostVector() { release(); }

    HostVector& operator=(const HostVector& other) {
        if (this != &other) {
            HostVector copy(other);
            swap(copy);
        }
        return *this;
    }
    HostVector& operator=(HostVector&& other) noexcept {
        if (this != &other) {
            HostVector taken(std::move(other));
            swap(taken);
        }
        return *this;
    }

    void swap(HostVector& other) noexcept {
        std::swap(first_, other.first_);
        std::swap(last_, other.last_);
        std::swap(end_, other.end_);
        std::swap(allocator_, other.allocator_);
    }

    size_t size() const noexcept { return static_cast<size_t>(last_ - first_); }
    size_t capacity() const noexcept { return static_cast<size_t>(end_ - first_); }
    bool empty() const noexcept { return first_ == last_; }

    T* data() noexcept { return first_; }
    const T* data() const noexcept { return first_; }
    iterator begin() noexcept { return first_; }
    iterator end() noexcept { return last_; }
    const_iterator begin() const noexcept { return first_; }
    const_iterator end() const noexcept { return last_; }
    const_iterator cbegin() const noexcept { return first_; }
    const_iterator cend() const noexcept { return last_; }

    // Unchecked, as the standard containers' operator[]: index must be below size().
    T& operator[](size_t index) noexcept { return first_[index]; }
    const T& operator[](size_t index) const noexcept { return first_[index]; }
    T& front() noexcept { return *first_; }
    const T& front() const noexcept { return *first_; }
    T& back() noexcept { return last_[-1]; }
    const T& back() const noexcept { return last_[-1]; }

    // Makes room for at least count elements; never shrinks.
    void reserve(size_t count) {
        if (count > capacity()) reallocate(count);
    }

    void clear() noexcept {
        std::destroy(first_, last_);
        last_ = first_;
    }

    template <typename... Args>
    T& emplace_back(Args&&... args) {
        if (last_ != end_) {
            ::new (static_cast<void*>(last_)) T(std::forward<Args>(args)...);
            return *last_++;
        }
        // Build the new element in the new storage before the old elements move, so that an
        // argument referring to one of them is still intact when it is read.
        const size_t count = size();
        const size_t newCapacity = grownCapacity(count + 1);
        T* storage = allocate(newCapacity);
        try {
            ::new (static_cast<void*>(storage + count)) T(std::forward<Args>(args)...);
        } catch (...) {
            deallocate(storage);
            throw;
        }
        try {
            relocate(first_, last_, storage);
        } catch (...) {
            storage[count].~T();
            deallocate(storage);
            throw;
        }
        release();
        first_ = storage;
        last_ = storage + count + 1;
        end_ = storage + newCapacity;
        return *(last_ - 1);
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    void pop_back() noexcept {
        --last_;
        last_->~T();
    }

    void resize(size_t count) {
        resizeWith(count, [](T* at) { ::new (static_cast<void*>(at)) T(); });
    }
    void resize(size_t count, const T& value) {
        if (count > capacity() && !empty() && &value >= first_ && &value < last_) {
            // The value lives in the storage about to be replaced.
            T copy(value);
            resize(count, copy);
            return;
        }
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (count > size()) {
                reserve(count);
                std::uninitialized_fill(last_, first_ + count, value);
                last_ = first_ + count;
                return;
            }
        }
        resizeWith(count, [&value](T* at) { ::new (static_cast<void*>(at)) T(value); });
    }

    template <typename InputIt>
    void assign(InputIt from, InputIt to) {
        if constexpr (IsBulkSource<InputIt>()) {
            // Pixels and bytes: one block copy into storage of exactly the size.
            const size_t count = static_cast<size_t>(to - from);
            HostVector built;
            if (count != 0) {
                built.first_ = allocate(count);
                std::memcpy(static_cast<void*>(built.first_), static_cast<const void*>(std::to_address(from)),
                            count * sizeof(T));
                built.last_ = built.end_ = built.first_ + count;
            }
            swap(built);
            return;
        }
        HostVector built;
        if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                        typename std::iterator_traits<InputIt>::iterator_category>) {
            built.reserve(static_cast<size_t>(std::distance(from, to)));
        }
        for (; from != to; ++from) built.emplace_back(*from);
        swap(built);
    }

    // Removes the element at pos (or the range [from, to)); later elements move up.
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    iterator erase(const_iterator from, const_iterator to) {
        T* begin = first_ + (from - first_);
        T* stop = first_ + (to - first_);
        if (begin == stop) return begin;
        T* newLast = std::move(stop, last_, begin);
        std::destroy(newLast, last_);
        last_ = newLast;
        return begin;
    }

    friend bool operator==(const HostVector& a, const HostVector& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

    // The host's field order; checked below for one instantiation (the layout does not depend on T).
    static constexpr bool HasHostLayout() noexcept {
        return offsetof(HostVector, first_) == 0 && offsetof(HostVector, last_) == 8 &&
               offsetof(HostVector, end_) == 16 && offsetof(HostVector, allocator_) == 24 &&
               sizeof(HostVector) == 32;
    }

  private:
    // A range that can be copied as one block: contiguous elements of T itself, trivially
    // copyable.
    template <typename It>
    static constexpr bool IsBulkSource() {
        if constexpr (!std::is_trivially_copyable_v<T> || !std::contiguous_iterator<It>) {
            return false;
        } else {
            return std::is_same_v<std::remove_cv_t<std::iter_value_t<It>>, T>;
        }
    }

    static T* allocate(size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(::operator new (count * sizeof(T), std::align_val_t{alignof(T)}));
    }
    static void deallocate(T* storage) noexcept {
        if (storage) ::operator delete (storage, std::align_val_t{alignof(T)});
    }
    // Moves when that cannot throw (or when copying is impossible), else copies, so a failure
    // leaves the source untouched.
    static void relocate(T* from, T* to, T* target) {
        if constexpr (std::is_nothrow_move_constructible_v<T> || !std::is_copy_constructible_v<T>) {
            std::uninitialized_move(from, to, target);
        } else {
            std::uninitialized_copy(from, to, target);
        }
    }

    size_t grownCapacity(size_t needed) const {
        const size_t doubled = capacity() > SIZE_MAX / 2 ? SIZE_MAX : capacity() * 2;
        return std::max<size_t>({needed, doubled, 4});
    }

    void reallocate(size_t newCapacity) {
        T* storage = allocate(newCapacity);
        try {
            relocate(first_, last_, storage);
        } catch (...) {
            deallocate(storage);
            throw;
        }
        const size_t count = size();
        release();
        first_ = storage;
        last_ = storage + count;
        end_ = storage + newCapacity;
    }

    template <typename Construct>
    void resizeWith(size_t count, Construct construct) {
        if (count <= size()) {
            std::destroy(first_ + count, last_);
            last_ = first_ + count;
            return;
        }
        reserve(count);
        T* const start = last_;
        T* at = start;
        try {
            for (; at != first_ + count; ++at) construct(at);
        } catch (...) {
            std::destroy(start, at);
            throw;
        }
        last_ = at;
    }

    void release() noexcept {
        std::destroy(first_, last_);
        deallocate(first_);
        first_ = last_ = end_ = nullptr;
    }

    T* first_ = nullptr;
    T* last_ = nullptr;
    T* end_ = nullptr;
    uint64_t allocator_ = 0;  // the host's allocator slot; stateless, always 0
};

namespace host_vector_layout {
struct Probe {
    int value;
};
static_assert(sizeof(HostVector<Probe>) == 32, "a host list is three pointers and an allocator slot");
static_assert(alignof(HostVector<Probe>) == 8);
static_assert(std::is_standard_layout_v<HostVector<Probe>>);
static_assert(HostVector<Probe>::HasHostLayout(), "first, last, end of storage, allocator slot");
}  // namespace host_vector_layout
