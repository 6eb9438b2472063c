/*
 * Reads and writes PIF files as one block of bytes, with the texts at the offsets that the header
 * gives. Reading loads the whole file and cuts the texts out with field; writing starts from
 * zeros, pads the title with blanks and lays the other texts in with put.
 */
#include "platform/win/services/pif_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace mrv::win {
namespace {

constexpr char kExtensionsSignature[] = "MICROSOFT PIFEX";

// Stops at the first zero byte or at the field's end, so a title that fills its 30 bytes without a
// terminator is still read correctly.
std::string field(const std::vector<char>& bytes, std::size_t at, std::size_t size) {
  const char* start = bytes.data() + at;
  return std::string(start, strnlen(start, size));
}

// Copies at most size - 1 bytes and counts on the buffer being zeroed for the terminator: of a
// 70-character program name, 62 characters are kept.
void put(std::vector<char>& bytes, std::size_t at, std::size_t size, const std::string& text) {
  std::memcpy(bytes.data() + at, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

std::optional<PifFile> read_pif(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || bytes.size() < kPifBasicSize) return std::nullopt;
  PifFile pif;
  pif.title = field(bytes, kPifTitle, kPifTitleSize);
  while (!pif.title.empty() && pif.title.back() == ' ') pif.title.pop_back();
  pif.program = field(bytes, kPifProgram, kPifProgramSize);
  pif.start_directory = field(bytes, kPifStartDirectory, kPifStartDirectorySize);
  pif.parameters = field(bytes, kPifParameters, kPifParametersSize);
  return pif;
}

bool write_pif(const std::string& host_path, const PifFile& pif) {
  std::vector<char> bytes(kPifFileSize, 0);
  std::fill_n(bytes.begin() + kPifTitle, kPifTitleSize, ' ');
  std::memcpy(bytes.data() + kPifTitle, pif.title.data(), std::min(pif.title.size(), kPifTitleSize));
  put(bytes, kPifProgram, kPifProgramSize, pif.program);
  put(bytes, kPifStartDirectory, kPifStartDirectorySize, pif.start_directory);
  put(bytes, kPifParameters, kPifParametersSize, pif.parameters);
  std::memcpy(bytes.data() + kPifBasicSize, kExtensionsSignature, sizeof kExtensionsSignature);
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace mrv::win
