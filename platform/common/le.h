// Little-endian field types for records that live in files and shared memory.
// Alignment 1, so a record struct has exactly the bytes its file holds and can be read and written whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace mrv {

template <typename T>
struct LittleEndian {
  static_assert(std::is_integral_v<T>);
  using value_type = T;
  std::uint8_t bytes[sizeof(T)];

  constexpr LittleEndian() : bytes{} {}
  constexpr LittleEndian(T v) { set(v); }  // NOLINT: fields read like the integers they hold

  constexpr T get() const {
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<U>(static_cast<U>(bytes[i]) << (8 * i));
    return static_cast<T>(v);
  }
  constexpr void set(T v) {
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(v);
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<std::uint8_t>(u >> (8 * i));
  }
  constexpr operator T() const { return get(); }  // NOLINT
  constexpr LittleEndian& operator=(T v) {
    set(v);
    return *this;
  }
  constexpr LittleEndian& operator|=(T v) { return *this = static_cast<T>(get() | v); }
  constexpr LittleEndian& operator&=(T v) { return *this = static_cast<T>(get() & v); }
  constexpr LittleEndian& operator+=(T v) { return *this = static_cast<T>(get() + v); }
  constexpr LittleEndian& operator-=(T v) { return *this = static_cast<T>(get() - v); }
};

using le16 = LittleEndian<std::uint16_t>;
using le32 = LittleEndian<std::uint32_t>;
using sle16 = LittleEndian<std::int16_t>;
using sle32 = LittleEndian<std::int32_t>;

static_assert(sizeof(le16) == 2 && alignof(le16) == 1);
static_assert(sizeof(le32) == 4 && alignof(le32) == 1);

// A record's bytes, for reading and writing it whole.
template <typename Record>
std::span<std::uint8_t, sizeof(Record)> record_bytes(Record& r) {
  static_assert(std::is_trivially_copyable_v<Record> && alignof(Record) == 1);
  return std::span<std::uint8_t, sizeof(Record)>(reinterpret_cast<std::uint8_t*>(&r), sizeof(Record));
}
template <typename Record>
std::span<const std::uint8_t, sizeof(Record)> record_bytes(const Record& r) {
  static_assert(std::is_trivially_copyable_v<Record> && alignof(Record) == 1);
  return std::span<const std::uint8_t, sizeof(Record)>(reinterpret_cast<const std::uint8_t*>(&r), sizeof(Record));
}

// Copies a zero-terminated text into a fixed byte field, cut to leave room for the zero; the rest is zeroed.
template <std::size_t N>
void put_field_text(std::uint8_t (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::size_t n = text ? std::strlen(text) : 0;
  if (n > N - 1) n = N - 1;
  std::memcpy(field, text, n);
}

// The text of a fixed field up to its first zero (or the whole field when it has none).
template <std::size_t N>
std::string_view field_text(const std::uint8_t (&field)[N]) {
  const void* z = std::memchr(field, 0, N);
  std::size_t n = z ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(z) - field) : N;
  return std::string_view(reinterpret_cast<const char*>(field), n);
}

}  // namespace mrv
