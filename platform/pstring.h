#pragma once
// Length-prefixed strings of a fixed capacity.

#include <compare>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

/// Compares two texts byte by byte as unsigned values; a beginning is smaller.
inline std::strong_ordering compare_bytes(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.size() <=> b.size();
}

/// A string of at most N characters with its length byte; assigning a
/// longer text keeps its first N characters.
template <std::size_t N>
class pstring {
  static_assert(N <= 255, "a length byte counts to 255");

 public:
  static constexpr std::size_t capacity = N;
  static constexpr bool empty_is_zero = true;  ///< the empty string is all zero bytes

  pstring() = default;
  pstring(std::string_view s) { assign(s); }  // NOLINT: like a string assignment
  pstring& operator=(std::string_view s) {
    assign(s);
    return *this;
  }

  void assign(std::string_view s) {
    len_ = static_cast<std::uint8_t>(s.size() < N ? s.size() : N);
    std::memcpy(ch_, s.data(), len_);
  }
  std::uint8_t length() const { return len_; }
  bool empty() const { return len_ == 0; }
  /// The first character, or 0 for the empty string.
  char first() const { return len_ ? ch_[0] : '\0'; }
  std::string_view view() const { return std::string_view(ch_, len_); }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT

  friend bool operator==(const pstring& a, const pstring& b) { return a.view() == b.view(); }
  /// Byte order, unsigned; a beginning is smaller than the whole.
  friend std::strong_ordering operator<=>(const pstring& a, const pstring& b) {
    return compare_bytes(a.view(), b.view());
  }

 private:
  std::uint8_t len_ = 0;
  char ch_[N]{};
};

}  // namespace platform
