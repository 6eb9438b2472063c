// A program information file (".PIF"): how a windowed program starts a DOS program. Its first 369 bytes are
// the part every version reads: the window title (30 bytes from offset 2, blank-padded), the program file
// (63 bytes from 36, zero-terminated), the start-up directory (64 bytes from 101) and the parameters (64 bytes
// from 165), texts in the OEM code page. The file as this layer writes it is 545 bytes, the rest zeros
// behind the extensions' signature.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace mrv::win {

inline constexpr std::size_t kPifTitle = 2, kPifTitleSize = 30;
inline constexpr std::size_t kPifProgram = 36, kPifProgramSize = 63;
inline constexpr std::size_t kPifStartDirectory = 101, kPifStartDirectorySize = 64;
inline constexpr std::size_t kPifParameters = 165, kPifParametersSize = 64;
inline constexpr std::size_t kPifBasicSize = 369, kPifFileSize = 545;

struct PifFile {
  std::string title;  // trailing blanks dropped
  std::string program;
  std::string start_directory;
  std::string parameters;
};

// Nothing when the file cannot be read or is shorter than the basic part.
std::optional<PifFile> read_pif(const std::string& host_path);
bool write_pif(const std::string& host_path, const PifFile& pif);

}  // namespace mrv::win
