/*
 * Appends little-endian values to a byte vector and reads them back from a buffer owned by the
 * caller. Multi-byte reads go through take, which checks the length before moving the shared
 * position, so fields must be read in the order they were written. Running out of bytes throws
 * BadResource.
 */
#include "platform/win/res/byte_writer.h"

#include <cstring>

namespace mrv::win {

void ByteWriter::sz(std::string_view s) {
  // The reader ends a text at its first zero, so anything after an inner zero would be read as the
  // next field.
  if (s.find('\0') != std::string_view::npos) throw BadResource("a text holds a zero byte");
  raw(s.data(), s.size());
  byte(0);
}

void ByteWriter::raw(const void* data, std::size_t size) {
  const BYTE* p = static_cast<const BYTE*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

BYTE ByteReader::byte() { return *take(1); }

WORD ByteReader::word() {
  const BYTE* p = take(2);
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD ByteReader::dword() {
  // Read in its own statement so that the low half is taken from the buffer before the high one.
  WORD low = word();
  return static_cast<DWORD>(MAKELONG(low, word()));
}

std::string ByteReader::sz() {
  const void* end = std::memchr(data_ + at_, 0, size_ - at_);
  if (!end) throw BadResource("a text runs past the end of the resource");
  std::size_t n = static_cast<const BYTE*>(end) - (data_ + at_);
  std::string s(reinterpret_cast<const char*>(data_ + at_), n);
  at_ += n + 1;
  return s;
}

const BYTE* ByteReader::take(std::size_t n) {
  // The position never exceeds the size, so this subtraction cannot wrap, while at_ + n could.
  if (n > size_ - at_) throw BadResource("the resource ends early");
  const BYTE* p = data_ + at_;
  at_ += n;
  return p;
}

BYTE ByteReader::peek() const {
  if (at_ == size_) throw BadResource("the resource ends early");
  return data_[at_];
}

}  // namespace mrv::win
