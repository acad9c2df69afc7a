#pragma once
// Bounds-checked storage: subrange numbers and arrays indexed from 0 to a
// declared bound. A value or index outside its range is run-time error 201.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/memory.h"
#include "platform/runtime.h"

namespace platform {

/// True for element types whose zero value is all zero bytes (declared by
/// the type with `static constexpr bool empty_is_zero = true`, or a number),
/// which checked_array::clear may clear as bytes.
template <class T>
constexpr bool empty_is_zero = std::is_arithmetic_v<T>;
template <class T>
  requires requires { T::empty_is_zero; }
constexpr bool empty_is_zero<T> = T::empty_is_zero;

/// The storage of a subrange 0 .. Max: 16 bits, or 32 beyond what they hold.
template <long Max>
using uint_for = std::conditional_t<(Max <= 0xFFFF), std::uint16_t, std::uint32_t>;

/// An unsigned number restricted to 0 .. Max; every assignment is checked.
template <long Max, class Rep = uint_for<Max>>
class subrange {
  static_assert(Max >= 0 && Max <= long(std::numeric_limits<Rep>::max()),
                "the storage holds the whole range");

 public:
  static constexpr bool empty_is_zero = true;
  static constexpr long max = Max;

  constexpr subrange() = default;
  subrange(long v) : v_(check(v)) {}  // NOLINT: checked like a Pascal assignment
  template <long M2, class R2>
  subrange(subrange<M2, R2> o) : v_(check(long(o))) {}  // NOLINT

  subrange& operator=(long v) {
    v_ = check(v);
    return *this;
  }
  operator long() const { return v_; }  // NOLINT

  subrange& operator++() { return *this = long(v_) + 1; }
  subrange& operator--() { return *this = long(v_) - 1; }
  subrange operator++(int) {
    subrange old = *this;
    ++*this;
    return old;
  }
  subrange operator--(int) {
    subrange old = *this;
    --*this;
    return old;
  }
  subrange& operator+=(long d) { return *this = long(v_) + d; }
  subrange& operator-=(long d) { return *this = long(v_) - d; }

 private:
  static Rep check(long v) {
    if (v < 0 || v > Max) runtime_error(range_error);
    return static_cast<Rep>(v);
  }
  Rep v_ = 0;
};

/// An array indexed from 0 to Bound inclusive; every index is checked.
template <class T, long Bound>
class checked_array {
 public:
  static constexpr long bound = Bound;

  T& operator[](long i) {
    if (i < 0 || i > Bound) runtime_error(range_error);
    return a_[i];
  }
  const T& operator[](long i) const {
    if (i < 0 || i > Bound) runtime_error(range_error);
    return a_[i];
  }
  /// Sets every element to its zero value.
  void clear() {
    if constexpr (empty_is_zero<T> && std::is_trivially_copyable_v<T>)
      zero_bytes(static_cast<void*>(this), sizeof *this);  // with the padding to whole pages
    else
      for (T& x : a_) x = T{};
  }
  T* begin() { return a_; }
  T* end() { return a_ + Bound + 1; }
  const T* begin() const { return a_; }
  const T* end() const { return a_ + Bound + 1; }

 private:
  // A large array takes whole pages of its own, which clear() gives back.
  alignas(store_alignment(sizeof(T) * (Bound + 1), alignof(T))) T a_[Bound + 1]{};
};

}  // namespace platform
