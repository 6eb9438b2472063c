/*
 * Reads and changes INI files as lists of lines, so that comments, blank lines and unknown text
 * survive a change. Readers load the file without a lock. A writer locks the file, reads it
 * through the locked descriptor, applies the change in memory, writes a temporary file beside it
 * and renames that into place, so a reader meets either the old content or the new one. Since the
 * rename replaces the locked file, a waiting writer must check that it holds the current one.
 */
#include "platform/win/services/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace mrv::win {
namespace {

std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The section name of a "[name]" line.
std::optional<std::string> section_of(const std::string& line) {
  std::string t = trim(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  std::size_t close = t.find(']');
  if (close == std::string::npos) return std::nullopt;
  return trim(t.substr(1, close - 1));
}

// The key and value of a "key=value" line.
std::optional<std::pair<std::string, std::string>> entry_of(const std::string& line) {
  std::string t = trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  std::size_t eq = t.find('=');
  if (eq == std::string::npos) return std::nullopt;
  std::string value = trim(t.substr(eq + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::make_pair(trim(t.substr(0, eq)), value);
}

std::optional<std::string> file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string text_of_fd(int fd) {
  std::string text;
  char buf[8192];
  off_t at = 0;
  while (true) {
    // Reads at explicit offsets, so the result does not depend on the descriptor's file position.
    ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

// Where the section lies: its header line and the line after its last line; nothing when it is missing.
struct Span {
  std::size_t header;
  std::size_t end;
};
// The first section with the name counts, in any case; a second one with the same name is not
// looked at by readers or writers.
std::optional<Span> find_section(const std::vector<std::string>& lines, const std::string& section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::optional<std::string> s = section_of(lines[i]);
    if (!s || !same_name(*s, section)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !section_of(lines[end])) ++end;
    return Span{i, end};
  }
  return std::nullopt;
}

// Works on its own copy of the lines. No key removes the section with its header, a key without a
// value removes that entry, and removing something absent leaves the lines as they are.
std::vector<std::string> apply(std::vector<std::string> lines, const ProfileChange& c) {
  std::optional<Span> span = find_section(lines, c.section);
  if (!c.key) {
    if (span)
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(span->header),
                  lines.begin() + static_cast<std::ptrdiff_t>(span->end));
    return lines;
  }
  std::string line = *c.key + "=" + c.value.value_or("");
  if (!span) {
    if (!c.value) return lines;
    // Sets the new section off with a blank line, unless the file is empty or already ends in one.
    if (!lines.empty() && !trim(lines.back()).empty()) lines.push_back("");
    lines.push_back("[" + c.section + "]");
    lines.push_back(line);
    return lines;
  }
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    std::optional<std::pair<std::string, std::string>> e = entry_of(lines[i]);
    // Changes the first entry that matches, the same one that read_profile_value returns. The
    // whole line is replaced, so the key takes the caller's spelling.
    if (!e || !same_name(e->first, *c.key)) continue;
    if (c.value)
      lines[i] = line;
    else
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    return lines;
  }
  if (!c.value) return lines;
  // After the section's last line that is not blank.
  std::size_t at = span->end;
  while (at > span->header + 1 && trim(lines[at - 1]).empty()) --at;
  // With the lines "[A]", "x=1", "", "[B]", section A ends at 3 and the blank moves the place back
  // to 2, so the new entry follows "x=1" and the blank line still separates the sections.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
  return lines;
}

// The file, opened and write-locked; the lock is taken again when a writer renamed a new file into place
// while this one waited. Each new attempt means another writer finished a write, so a busy writer can make a
// waiter try once per write of its own: the bound only stops a file that is replaced without end.
constexpr int kLockAttempts = 100000;

class LockedFile {
 public:
  explicit LockedFile(const std::string& path) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
      // O_CREAT makes an empty file when there is none, so that a first write also has something
      // to lock.
      fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd_ < 0) return;
      struct flock fl {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      int r;
      // An open file description lock belongs to this open call, not to the process, so two
      // threads of one program exclude each other too. A length of zero covers the whole file, and
      // a wait broken by a signal is resumed.
      do r = fcntl(fd_, F_OFD_SETLKW, &fl);
      while (r < 0 && errno == EINTR);
      struct stat held {
      }, now{};
      // The path may have been given a new file while this one waited. A lock on the old inode
      // would keep nobody out and its content would be stale, so device and inode must match what
      // the path names now.
      if (r == 0 && fstat(fd_, &held) == 0 && stat(path.c_str(), &now) == 0 && held.st_ino == now.st_ino &&
          held.st_dev == now.st_dev)
        return;
      close(fd_);
      fd_ = -1;
      // A lock that fails outright is not tried again; the object then holds -1, which
      // write_profile reports as failure.
      if (r < 0) return;
    }
  }
  ~LockedFile() {
    if (fd_ >= 0) close(fd_);
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    // A write may take just part of the text, so the loop goes on from what was written.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> read_profile_value(const std::string& path, const std::string& section,
                                              const std::string& key) {
  std::optional<std::string> text = file_text(path);
  if (!text) return std::nullopt;
  std::vector<std::string> lines = split_lines(*text);
  std::optional<Span> span = find_section(lines, section);
  if (!span) return std::nullopt;
  // Nothing means that the file, the section or the key is missing; an entry "key=" gives an empty
  // string instead, and callers rely on the difference for their defaults.
  for (std::size_t i = span->header + 1; i < span->end; ++i)
    if (auto e = entry_of(lines[i]); e && same_name(e->first, key)) return e->second;
  return std::nullopt;
}

std::optional<std::vector<std::string>> read_profile_keys(const std::string& path, const std::string& section) {
  std::optional<std::string> text = file_text(path);
  if (!text) return std::nullopt;
  std::vector<std::string> lines = split_lines(*text);
  std::optional<Span> span = find_section(lines, section);
  if (!span) return std::nullopt;
  std::vector<std::string> keys;
  for (std::size_t i = span->header + 1; i < span->end; ++i)
    if (auto e = entry_of(lines[i])) keys.push_back(e->first);
  return keys;
}

bool write_profile(const std::string& path, const ProfileChange& change) {
  // Held until the function returns, so the lock spans reading, changing and the rename; released
  // sooner, another writer could start from the old text and undo this change.
  LockedFile file(path);
  if (file.fd() < 0) return false;
  std::vector<std::string> lines = apply(split_lines(text_of_fd(file.fd())), change);
  std::string text;
  // Line ends become CR LF throughout, whatever the file had before.
  for (const std::string& l : lines) text += l + "\r\n";
  // Lies in the same directory because a rename does not cross file systems. The process id keeps
  // programs apart, and the lock keeps apart threads that write the same path.
  std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) return false;
  struct stat held {};
  if (fstat(file.fd(), &held) == 0) fchmod(out, held.st_mode & 07777);  // the file keeps its rights
  // The data goes to disk before the rename, so that a crash does not leave the name on a file
  // whose content was never stored.
  bool ok = write_all(out, text) && fsync(out) == 0;
  // close comes first in the expression so that it runs even after a failed write.
  ok = close(out) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace mrv::win
