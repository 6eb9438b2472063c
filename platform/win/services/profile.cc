/*
 * Implements the Windows profile calls on top of the line-based reader and writer of profile_file.
 * A call first turns the file name into a host path with profile_path, then reads or changes one
 * entry and copies the result into the caller's buffer within its size. Nothing is cached here, so
 * a call sees what other programs have written meanwhile. GetProfileString also merges in the
 * host's printers, behind the entries that WIN.INI has itself.
 */
#include "platform/win/services/profile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/dosfs/dosfs.h"
#include "platform/win/services/printer_list.h"
#include "platform/win/services/profile_file.h"
#include "platform/win/services/program_services.h"
#include "platform/win/core/system.h"

namespace mrv::win {
namespace {

constexpr char kWinIni[] = "WIN.INI";

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The entry of the directory with that name in any case; the name as given when there is none.
std::string in_directory(const std::filesystem::path& dir, const std::string& name, bool upper_when_new) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (lower(e.path().filename().string()) == lower(name)) return e.path().string();
  std::string fresh = name;
  if (upper_when_new)
    for (char& c : fresh) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return (dir / fresh).string();
}

int copy_out(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // One byte is kept for the zero: a size of 4 turns "Marovane" into "Mar" and returns 3.
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// The keys as a list of zero-terminated names ending in a second zero byte, cut to fit.
int copy_keys(const std::vector<std::string>& keys, LPSTR buffer, int size) {
  if (!buffer || size < 2) return 0;
  int at = 0;
  for (const std::string& k : keys) {
    // Two bytes stay reserved, for this name's zero and the final one. With size 6 and the key
    // "Alpha", room is 4: "Alph" is copied, the zeros go to positions 4 and 5, and 5 is returned.
    int room = size - 2 - at;
    if (room <= 0) break;
    int n = std::min(static_cast<int>(k.size()), room);
    std::memcpy(buffer + at, k.data(), static_cast<std::size_t>(n));
    at += n;
    buffer[at++] = 0;
  }
  buffer[at] = 0;
  return at;
}

int get_string(const std::string& path, LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, int size) {
  if (!section) return copy_out("", buffer, size);
  if (!key) return copy_keys(read_profile_keys(path, section).value_or(std::vector<std::string>{}), buffer, size);
  std::optional<std::string> v = read_profile_value(path, section, key);
  // A key that is present with an empty value gives the empty text; the default is for a missing
  // key.
  return copy_out(v ? *v : default_value ? default_value : "", buffer, size);
}

UINT get_int(const std::string& path, LPCSTR section, LPCSTR key, int default_value) {
  if (!section || !key) return static_cast<UINT>(default_value);
  std::optional<std::string> v = read_profile_value(path, section, key);
  if (!v) return static_cast<UINT>(default_value);
  unsigned long n = 0;
  // Stops at the first character that is not a digit: "25px" gives 2, then 25, and ends at 'p';
  // "-5" gives 0.
  for (char c : *v) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    n = n * 10 + static_cast<unsigned long>(c - '0');
  }
  return static_cast<UINT>(n);
}

BOOL write_string(const std::string& path, LPCSTR section, LPCSTR key, LPCSTR value) {
  if (!section) return FALSE;
  // Null pointers leave the optional fields unset, which write_profile takes as removal. An empty
  // string is different: it is set, and writes "key=" with nothing behind it.
  ProfileChange c;
  c.section = section;
  if (key) c.key = key;
  if (value) c.value = value;
  return write_profile(path, c) ? TRUE : FALSE;
}

}  // namespace

std::string windows_directory() {
  std::string dir = sys().services().options.windows_directory;
  if (dir.empty()) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as unset; with neither variable the temporary
    // directory serves.
    std::filesystem::path base = config && *config ? std::filesystem::path(config)
                                 : home && *home   ? std::filesystem::path(home) / ".config"
                                                   : std::filesystem::temp_directory_path();
    dir = (base / "marovane").string();
  }
  std::error_code ec;
  // A failure to create the directory is not reported here; it shows when a file in it cannot be
  // read or written.
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::string profile_path(const std::string& name) {
  std::size_t backslash = name.find_last_of('\\');
  if (backslash != std::string::npos) {
    // The directory part goes through the DOS path translation and the last name is matched in any
    // case. If the translation fails, the text before the first backslash is taken as the host
    // directory.
    dosfs::Result<std::string> dir = dosfs::host_path(name.substr(0, backslash));
    std::string host_dir = dir.ok() ? dir.value : name.substr(0, name.find('\\'));
    return in_directory(host_dir, name.substr(backslash + 1), true);
  }
  if (name.find('/') != std::string::npos) return name;
  // A bare name lies in the Windows directory and, when new, keeps its spelling, so "Marovane.ini"
  // is created as written.
  return in_directory(windows_directory(), name, false);
}

namespace {

// WIN.INI with the printers the stand-in adds where the file has none of its own.
int get_win_ini_string(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, int size) {
  std::string path = profile_path(kWinIni);
  if (!section) return copy_out("", buffer, size);
  if (!key) {
    std::vector<std::string> keys = read_profile_keys(path, section).value_or(std::vector<std::string>{});
    // The file's own keys come first, and a printer that it already lists in any spelling is not
    // added twice.
    for (const std::string& k : printer_profile_keys(section))
      if (std::none_of(keys.begin(), keys.end(), [&](const std::string& f) { return lower(f) == lower(k); }))
        keys.push_back(k);
    return copy_keys(keys, buffer, size);
  }
  std::optional<std::string> v = read_profile_value(path, section, key);
  // Asked only when the file lacks the key, so a user's own device setting wins over the host's,
  // and the host's over the caller's default.
  if (!v) v = printer_profile_value(section, key);
  return copy_out(v ? *v : default_value ? default_value : "", buffer, size);
}

}  // namespace

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, int size) {
  return get_win_ini_string(section, key, default_value, buffer, size);
}


int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, int size, LPCSTR file) {
  // A null file name means WIN.INI, read as it stands, without the printers that GetProfileString
  // adds.
  return get_string(profile_path(file ? file : kWinIni), section, key, default_value, buffer, size);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int default_value) {
  return get_int(profile_path(kWinIni), section, key, default_value);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int default_value, LPCSTR file) {
  return get_int(profile_path(file ? file : kWinIni), section, key, default_value);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return write_string(profile_path(kWinIni), section, key, value);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  return write_string(profile_path(file ? file : kWinIni), section, key, value);
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  // Returns the number of characters copied, so a short buffer gets a cut path and the length of
  // that cut.
  return static_cast<UINT>(copy_out(windows_directory(), buffer, static_cast<int>(size)));
}

}  // namespace mrv::win
