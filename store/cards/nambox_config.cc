/*
 * Reads the labels and the per-user modem records of one file and turns a modem record into the
 * bytes of a dial or a hang-up. A reader opens the file for the length of one call, copies raw
 * bytes into a fixed-layout struct, and puts a zero into each text field before the text is used.
 * The two dial readers share read_record and differ in how many bytes they demand, how they test
 * the first word and what they fall back to. The sequence builders work on a finished record and
 * open nothing.
 */
#include "store/cards/nambox_config.h"

#include <cstring>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/base/texts.h"
#include "store/cards/card_fields.h"

namespace mrv {
namespace {

// The file opened read-only, deny none, for one read; nothing when it is missing.
class ConfigFile {
 public:
  explicit ConfigFile(const Session& session) {
    auto r = dosfs::open(nambox_config_path(session), dosfs::kRead | dosfs::kDenyNone);
    if (r.ok()) handle_ = r.value;
  }
  ~ConfigFile() {
    // Handle 0 stands for a file that did not open, so there is nothing to close.
    if (handle_) dosfs::close(handle_);
  }
  // A copy would hold the same handle and close it a second time.
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  explicit operator bool() const { return handle_ != 0; }
  // The bytes at the offset, as many as came (at most the buffer).
  std::uint32_t read(std::uint32_t offset, std::span<std::uint8_t> buffer) const {
    // A failed seek or read counts as 0 bytes, so callers need to compare only lengths.
    if (!dosfs::seek(handle_, static_cast<std::int32_t>(offset), 0).ok()) return 0;
    const auto got = dosfs::read(handle_, buffer);
    return got.ok() ? got.value : 0;
  }

 private:
  dosfs::Handle handle_ = 0;
};

template <std::size_t N>
void end_inside(std::uint8_t (&field)[N]) {
  // Only a field without a zero loses its last byte: 13 bytes "ThirteenBytes" become
  // "ThirteenByte".
  if (!std::memchr(field, 0, N)) field[N - 1] = 0;
}

void end_texts(DialSettings& s) {
  end_inside(s.prefix);
  end_inside(s.suffix);
  end_inside(s.hang_up);
}

std::optional<DialSettings> read_record(Session& session, std::uint32_t length) {
  const ConfigFile file(session);
  if (!file) return std::nullopt;
  DialSettings s{};
  // User 0 starts at 2048, user 3 at 2048 + 3 * 512 = 3584.
  const std::uint32_t at = kDialSettingsAt + static_cast<std::uint32_t>(session.client.current_user) * 512;
  // A partly read record is refused whole. The length may be at most the struct's 512 bytes; what
  // lies beyond it stays zero.
  if (file.read(at, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&s), length)) != length) return std::nullopt;
  return s;
}

}  // namespace

std::string nambox_config_path(const Session& session) { return session.data_directory + "\\F282\\NAMBOX.CFG"; }

std::optional<CardLabels> READ_CARD_LABELS(Session& session) {
  const ConfigFile file(session);
  if (!file) return std::nullopt;
  CardLabelBlock block{};
  // The count is not needed: a short file leaves zeros in the block, and so empty labels.
  file.read(0, record_bytes(block));
  CardLabels labels;
  for (int n = 0; n < kCardLabels; ++n) {
    end_inside(block.labels[n]);
    labels[n] = card_trimmed(field_text(block.labels[n]));
  }
  return labels;
}

DialSettings default_dial_settings() {
  DialSettings s{};
  put_field_text(s.prefix, std::string(text_by_number(113)).c_str());
  // The suffix's text (114) is empty: the record's zeros.
  put_field_text(s.hang_up, std::string(text_by_number(115)).c_str());
  return s;
}

DialSettings READ_DIAL_SETTINGS(Session& session) {
  DialSettings s = default_dial_settings();
  const auto read = read_record(session, kWindowsDialBytes);
  if (!read || read->filled.get() <= 32) return s;
  // Taken before the copy below overwrites it.
  const std::uint16_t default_port = s.port.get();
  // The 71 bytes end with hang_up, so the rest of the record keeps its zeros.
  std::memcpy(&s, &*read, kWindowsDialBytes);
  end_texts(s);
  if (s.port.get() > kLastDialPort) s.port = default_port;
  return s;
}

DialSettings READ_DOS_DIAL_SETTINGS(Session& session) {
  DialSettings s{};
  const auto read = read_record(session, sizeof(DialSettings));
  // As a signed byte, 128 and above turn negative and fail the test along with 0 to 32.
  const auto mark = read ? static_cast<std::int8_t>(read->filled.get() & 0xFF) : 0;
  if (!read || mark <= 32) return s;
  s = *read;
  end_texts(s);
  if (s.port.get() > kLastDialPort) s.port = 0;
  return s;
}

std::string FILTER_DIAL_NUMBER(std::string_view text) {
  static constexpr std::string_view kKept = "0123456789*#,!PTWptw";
  std::string out;
  for (char c : text) {
    if (c == 'B' || c == 'b') out += '\x08';
    else if (kKept.find(c) != std::string_view::npos) out += c;
  }
  return out;
}

bool is_printer_port(const DialSettings& s) { return s.port.get() >= 4; }

std::string dial_port_name(const DialSettings& s) {
  // Index 1 gives COM2 and index 4 gives LPT1 (4 - 3).
  const int index = s.port.get();
  return is_printer_port(s) ? "LPT" + std::to_string(index - 3) : "COM" + std::to_string(index + 1);
}

std::string dial_sequence(const DialSettings& s, std::string_view dial_string) {
  // The dial string goes in unchanged, so a typed number has to pass FILTER_DIAL_NUMBER first.
  return std::string(field_text(s.prefix)) + std::string(dial_string) + std::string(field_text(s.suffix)) + "\r\n";
}

std::string hang_up_sequence(const DialSettings& s) { return "\r\n" + std::string(field_text(s.hang_up)) + "\r\n"; }

}  // namespace mrv
