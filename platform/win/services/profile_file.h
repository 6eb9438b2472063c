// Profile files (WIN.INI, Marovane.ini): sections "[name]" of lines "key=value", read and written the way
// Windows 3.1 did. Section and key names compare without regard to case; blanks around names and values are
// dropped, and a value in matching quotes loses them; lines starting with ';' are comments. Writing keeps every
// other line as it was, replaces a key's line in place, adds a missing key at the end of its section and a
// missing section at the end of the file, with CR LF line ends.
//
// A write is safe against other writers, in this process or another: it takes a write lock on the file (an
// open-file-description lock, so it holds between two handles of one process too), reads the file again under
// the lock, writes the result to a temporary file beside it and renames that into place. A reader therefore
// always sees a whole file, the old one or the new one, and no writer loses another's change.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mrv::win {

// The value of the key, nothing when the file, the section or the key is missing.
std::optional<std::string> read_profile_value(const std::string& path, const std::string& section,
                                              const std::string& key);
// The keys of a section in file order, nothing when the section is missing.
std::optional<std::vector<std::string>> read_profile_keys(const std::string& path, const std::string& section);

struct ProfileChange {
  std::string section;
  std::optional<std::string> key;    // nothing: the whole section goes
  std::optional<std::string> value;  // nothing: the key goes
};
// False when the file cannot be written (its directory missing, no right, no lock).
bool write_profile(const std::string& path, const ProfileChange& change);

}  // namespace mrv::win
