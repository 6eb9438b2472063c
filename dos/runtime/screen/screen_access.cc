/*
 * Implements each screen primitive once as a template and instantiates it twice, with and without
 * the wait for retrace. Single-cell traffic goes through put and get, which call wait first; the
 * plain bulk copies bypass them and use memory block functions. access_form gathers one
 * instantiation of each primitive into a table, and callers reach the templates only through the
 * two tables at the end.
 */
#include "dos/runtime/screen/screen_access.h"

#include <cstring>

#include "platform/dos/vpc/kernel.h"

namespace mrv::rt {
namespace {

// First wait while a retrace is in progress, then until the next one starts.
template <bool kWait>
void wait(const ScreenMemory& m) {
  // In the plain form the body is empty, so the status port is never read. In the waiting form the
  // first loop matters: entering in the middle of a retrace would otherwise leave only the rest of
  // it for the access.
  if constexpr (kWait) {
    while (m.kernel->port_in(m.status_port) & 1) {
    }
    while (!(m.kernel->port_in(m.status_port) & 1)) {
    }
  }
}

template <bool kWait>
void put(const ScreenMemory& m, std::uint32_t offset, std::uint16_t cell) {
  wait<kWait>(m);
  // The character goes to the even byte and the attribute after it: cell 0741h stores 41h at
  // offset and 07h at offset + 1. One wait covers both bytes.
  m.page[offset] = static_cast<std::uint8_t>(cell);
  m.page[offset + 1] = static_cast<std::uint8_t>(cell >> 8);
}

template <bool kWait>
std::uint16_t get(const ScreenMemory& m, std::uint32_t offset) {
  wait<kWait>(m);
  return static_cast<std::uint16_t>(m.page[offset] | (m.page[offset + 1] << 8));
}

std::uint16_t cell_of(std::uint8_t ch, std::uint8_t attribute) {
  return static_cast<std::uint16_t>(ch | (attribute << 8));
}

template <bool kWait>
void store_word(const ScreenMemory& m, std::uint32_t offset, std::uint16_t cell) {
  put<kWait>(m, offset, cell);
}

template <bool kWait>
void store_words(const ScreenMemory& m, std::uint32_t offset, std::uint16_t cell, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) put<kWait>(m, offset + 2 * i, cell);
}

template <bool kWait>
void copy_to_buffer(const ScreenMemory& m, std::uint32_t offset, std::uint8_t* buffer, std::uint32_t n) {
  // The plain form needs a buffer that does not overlap the page, as memcpy requires. Counts are
  // in cells, hence 2 * n bytes.
  if constexpr (!kWait) {
    std::memcpy(buffer, m.page + offset, 2 * n);
  } else {
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint16_t cell = get<kWait>(m, offset + 2 * i);
      buffer[2 * i] = static_cast<std::uint8_t>(cell);
      buffer[2 * i + 1] = static_cast<std::uint8_t>(cell >> 8);
    }
  }
}

template <bool kWait>
void write_chars(const ScreenMemory& m, std::uint32_t offset, const std::uint8_t* chars, std::uint32_t n,
                 std::uint8_t attribute) {
  for (std::uint32_t i = 0; i < n; ++i) put<kWait>(m, offset + 2 * i, cell_of(chars[i], attribute));
}

template <bool kWait>
std::uint16_t read_word(const ScreenMemory& m, std::uint32_t offset) {
  return get<kWait>(m, offset);
}

template <bool kWait>
std::uint32_t write_text(const ScreenMemory& m, std::uint32_t offset, const char* text, std::uint32_t n,
                         std::uint8_t attribute) {
  std::uint32_t i = 0;
  // The count is tested before the character, so text[n] is never read. With n = 5 the text "AB"
  // writes two cells and returns 2; the terminator itself is not written.
  for (; i < n && text[i] != 0; ++i)
    put<kWait>(m, offset + 2 * i, cell_of(static_cast<std::uint8_t>(text[i]), attribute));
  return i;
}

template <bool kWait>
void store_down(const ScreenMemory& m, std::uint32_t offset, std::uint16_t cell, std::uint32_t n,
                std::uint32_t stride) {
  // The stride is in bytes, not cells: 160 moves down one row on an 80-column screen.
  for (std::uint32_t i = 0; i < n; ++i) put<kWait>(m, offset + stride * i, cell);
}

template <bool kWait>
void store_attribute(const ScreenMemory& m, std::uint32_t offset, std::uint8_t attribute, std::uint32_t n,
                     std::uint32_t stride) {
  for (std::uint32_t i = 0; i < n; ++i) {
    wait<kWait>(m);
    // The + 1 picks the attribute byte, so the characters stay. This write does not use put, which
    // would replace both bytes, and so waits for itself.
    m.page[offset + stride * i + 1] = attribute;
  }
}

template <bool kWait>
void xor_attributes(const ScreenMemory& m, std::uint32_t offset, std::uint8_t mask, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint16_t cell = get<kWait>(m, offset + 2 * i);
    // Shifting the mask into the high byte leaves the character bits unchanged. In the waiting
    // form each cell costs two retraces, one for the read and one for the write.
    put<kWait>(m, offset + 2 * i, static_cast<std::uint16_t>(cell ^ (mask << 8)));
  }
}

template <bool kWait>
void copy_from_buffer(const ScreenMemory& m, std::uint32_t offset, const std::uint8_t* buffer, std::uint32_t n) {
  if constexpr (!kWait) {
    std::memcpy(m.page + offset, buffer, 2 * n);
  } else {
    for (std::uint32_t i = 0; i < n; ++i) {
      put<kWait>(m, offset + 2 * i, static_cast<std::uint16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8)));
    }
  }
}

template <bool kWait>
void copy_screen(const ScreenMemory& m, std::uint32_t from, std::uint32_t to, std::uint32_t n) {
  if constexpr (!kWait) {
    std::memmove(m.page + to, m.page + from, 2 * n);
  } else {
    for (std::uint32_t i = 0; i < n; ++i) put<kWait>(m, to + 2 * i, get<kWait>(m, from + 2 * i));
  }
}

template <bool kWait>
constexpr ScreenAccess access_form() {
  // The initialisers are positional, so their order must follow the members of ScreenAccess.
  return ScreenAccess{store_word<kWait>,     store_words<kWait>,      copy_to_buffer<kWait>, write_chars<kWait>,
                      read_word<kWait>,      write_text<kWait>,       store_down<kWait>,     store_attribute<kWait>,
                      xor_attributes<kWait>, copy_from_buffer<kWait>, copy_screen<kWait>};
}

}  // namespace

// Both tables are constant-initialised, so they are ready before any dynamic initialiser runs; a
// fresh ScreenState already points at the plain one.
const ScreenAccess kPlainAccess = access_form<false>();
const ScreenAccess kRetraceAccess = access_form<true>();

}  // namespace mrv::rt
