// Little-endian byte building and reading for the binary resource forms.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/core/types.h"

namespace mrv::win {

// A binary form that ends early or holds a value it cannot hold.
struct BadResource : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ByteWriter {
 public:
  void byte(BYTE b) { bytes_.push_back(b); }
  void word(WORD w) {
    byte(LOBYTE(w));
    byte(HIBYTE(w));
  }
  void dword(DWORD d) {
    word(LOWORD(d));
    word(HIWORD(d));
  }
  void sz(std::string_view s);  // the characters and a zero byte; a zero inside is refused
  void raw(const void* data, std::size_t size);
  std::size_t size() const { return bytes_.size(); }
  std::vector<BYTE>& bytes() { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
};

class ByteReader {
 public:
  ByteReader(const BYTE* data, std::size_t size) : data_(data), size_(size) {}
  BYTE byte();
  WORD word();
  DWORD dword();
  std::string sz();                 // up to the zero byte, which is stepped over
  const BYTE* take(std::size_t n);  // n bytes in place
  BYTE peek() const;
  std::size_t position() const { return at_; }
  std::size_t left() const { return size_ - at_; }
  bool done() const { return at_ == size_; }

 private:
  const BYTE* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace mrv::win
