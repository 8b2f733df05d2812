// An allocator that can be given a ceiling, so that a test can make a list
// run out of memory after a few kilobytes and see how the program copes,
// without allocating gigabytes.  Without a ceiling it is std::allocator.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace rating {

// The bytes a group of containers may still take.  Not thread-safe: the
// containers that share one are filled by one thread.
struct AllocationCap {
  std::size_t left;
};

template <typename T>
class CappedAllocator {
 public:
  using value_type = T;

  CappedAllocator() = default;
  explicit CappedAllocator(AllocationCap* cap) : cap_(cap) {}
  template <typename U>
  CappedAllocator(const CappedAllocator<U>& other) : cap_(other.cap()) {}  // NOLINT: rebinding is implicit

  T* allocate(std::size_t n) {
    if (cap_ != nullptr) {
      if (n > cap_->left / sizeof(T)) throw std::bad_alloc();
      cap_->left -= n * sizeof(T);
    }
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    if (cap_ != nullptr) cap_->left += n * sizeof(T);
    std::allocator<T>().deallocate(p, n);
  }

  AllocationCap* cap() const { return cap_; }
  template <typename U>
  bool operator==(const CappedAllocator<U>& other) const {
    return cap_ == other.cap();
  }

 private:
  AllocationCap* cap_ = nullptr;
};

}  // namespace rating
