// The eleven primitive accesses to screen memory, in two forms: plain, and waiting for the start of a
// horizontal retrace before every read and every write (the CGA of the first PC models shows snow otherwise;
// a real one also disables interrupts around each access). The form is chosen once, when the adapter is
// known; no access tests the adapter. Callers clip: every offset and count given lies within the page.
#pragma once

#include <cstdint>

namespace mrv::vpc {
class Kernel;
}

namespace mrv::rt {

// The active page of screen memory as the primitives reach it. Buffers hold cells as character/attribute
// byte pairs.
struct ScreenMemory {
  std::uint8_t* page;
  vpc::Kernel* kernel;        // for the status port
  std::uint16_t status_port;  // CRT status: bit 0 set during a horizontal retrace
};

struct ScreenAccess {
  void (*store_word)(const ScreenMemory& m, std::uint32_t offset, std::uint16_t cell);
  void (*store_words)(const ScreenMemory& m, std::uint32_t offset, std::uint16_t cell, std::uint32_t n);
  void (*copy_to_buffer)(const ScreenMemory& m, std::uint32_t offset, std::uint8_t* buffer, std::uint32_t n);
  void (*write_chars)(const ScreenMemory& m, std::uint32_t offset, const std::uint8_t* chars, std::uint32_t n,
                      std::uint8_t attribute);
  std::uint16_t (*read_word)(const ScreenMemory& m, std::uint32_t offset);
  // Writes up to n characters of a zero-terminated text; returns how many it wrote.
  std::uint32_t (*write_text)(const ScreenMemory& m, std::uint32_t offset, const char* text, std::uint32_t n,
                              std::uint8_t attribute);
  void (*store_down)(const ScreenMemory& m, std::uint32_t offset, std::uint16_t cell, std::uint32_t n,
                     std::uint32_t stride);
  void (*store_attribute)(const ScreenMemory& m, std::uint32_t offset, std::uint8_t attribute, std::uint32_t n,
                          std::uint32_t stride);
  void (*xor_attributes)(const ScreenMemory& m, std::uint32_t offset, std::uint8_t mask, std::uint32_t n);
  void (*copy_from_buffer)(const ScreenMemory& m, std::uint32_t offset, const std::uint8_t* buffer, std::uint32_t n);
  void (*copy_screen)(const ScreenMemory& m, std::uint32_t from, std::uint32_t to, std::uint32_t n);
};

extern const ScreenAccess kPlainAccess;
extern const ScreenAccess kRetraceAccess;

}  // namespace mrv::rt
