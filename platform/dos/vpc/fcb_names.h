// A file name parsed into a file-control block, as DOS function 29h does for the two blocks of a command tail:
// an optional drive, a name of up to 8 and an extension of up to 3 characters in upper case, padded with
// blanks, a "*" filled out with "?". The control bits keep what the block already holds where the text gives
// no drive, name or extension; bit 0 first skips blanks and one separator.
#pragma once

#include <cstdint>
#include <string_view>

namespace mrv::vpc {

enum ParseControl : std::uint8_t {
  kSkipLeadingSeparator = 0x01,
  kKeepDrive = 0x02,
  kKeepName = 0x04,
  kKeepExtension = 0x08,
};

struct ParsedFcbName {
  std::uint8_t result = 0;  // AL: 0 no wildcards, 1 wildcards, 0xFF an invalid drive
  std::size_t consumed = 0;  // characters of the text parsed (DS:SI moves on by that many)
};

// `fcb` is the block's first 12 bytes (drive, name, extension); bit n of `mapped_drives` is set when drive n
// (0 = A) is mapped.
ParsedFcbName parse_fcb_name(std::string_view text, std::uint8_t control, std::uint8_t* fcb,
                             std::uint32_t mapped_drives);

}  // namespace mrv::vpc
