// The pager password as Marovane.ini keeps it: sealed with a key of the Unix user's own (a random key made once
// in a file only he may read, beside the profile files), so the file never holds it in the clear and a copy of
// the file alone gives nothing away. A value without the mark is a plain one from an older file: it is taken as
// it stands, and the caller writes it back sealed.
#pragma once

#include <optional>
#include <string>

namespace mrv::monitor {

inline constexpr const char* kSealedMark = "#SB";

// The sealed text, or nothing when no key could be made or read.
std::optional<std::string> seal_pager_secret(const std::string& plain, const std::string& key_directory);
// The plain password; a plain value as it stands; empty when a sealed one cannot be opened.
std::string open_pager_secret(const std::string& stored, const std::string& key_directory);
bool is_sealed(const std::string& stored);

}  // namespace mrv::monitor
