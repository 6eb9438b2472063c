// NAMBOX.CFG (data directory \F282\NAMBOX.CFG), which both clients only read and every reader does without:
// the 25 card-field labels of the card file, and from offset 2048 a 512-byte dialling record per user (port,
// dial prefix, suffix and hang-up command of his modem). The file is opened read-only and every text is ended
// inside its field, since any user may change it. Also the dial string made from a telephone number and the
// bytes a dial and a hang-up send.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/le.h"
#include "store/base/session.h"

namespace mrv {

inline constexpr int kCardLabels = 25;
inline constexpr std::size_t kCardLabelSize = 13;
inline constexpr std::uint32_t kCardLabelsRead = 352;
inline constexpr std::uint32_t kDialSettingsAt = 2048;

struct CardLabelBlock {
  std::uint8_t unread0[2];
  std::uint8_t labels[kCardLabels][kCardLabelSize];
  std::uint8_t unread327[25];
};
static_assert(sizeof(CardLabelBlock) == kCardLabelsRead && offsetof(CardLabelBlock, labels) == 2);

struct DialSettings {
  le16 filled;      // counts only when above 32 (the Windows client's word test, the DOS client's byte test)
  le16 port;        // 0-3 COM1-COM4, 4-6 LPT1-LPT3
  std::uint8_t unread4[2];
  std::uint8_t prefix[21];
  std::uint8_t suffix[21];
  std::uint8_t hang_up[23];
  std::uint8_t unread71[441];
};
static_assert(sizeof(DialSettings) == 512);
static_assert(offsetof(DialSettings, prefix) == 6 && offsetof(DialSettings, suffix) == 27);
static_assert(offsetof(DialSettings, hang_up) == 48 && offsetof(DialSettings, unread71) == 71);

inline constexpr std::uint32_t kWindowsDialBytes = 71;
inline constexpr int kLastDialPort = 6;

// The path of the file under the session's data directory.
std::string nambox_config_path(const Session& session);

// The labels, label n (1-25) at index n-1, each without its leading and trailing blanks.
using CardLabels = std::array<std::string, kCardLabels>;

// READ_CARD_LABELS: the labels of the file; nothing when it does not open. A label that fills its 13 bytes is
// cut to 12.
std::optional<CardLabels> READ_CARD_LABELS(Session& session);

// The Windows client's defaults: COM1, text 113 ("ATDT"), an empty suffix and text 115 ("ATZ").
DialSettings default_dial_settings();

// READ_DIAL_SETTINGS: the current user's record over the defaults when its 71 bytes came and the word at 0
// is above 32; every text ends inside its field and a port index beyond 6 keeps the default port.
DialSettings READ_DIAL_SETTINGS(Session& session);
// READ_DOS_DIAL_SETTINGS: the DOS client's form: all 512 bytes, the byte test (33-127), empty defaults.
DialSettings READ_DOS_DIAL_SETTINGS(Session& session);

// FILTER_DIAL_NUMBER: the characters of "0123456789*#,!PTWptw" kept, "B" and "b" as the byte 8, the rest
// dropped.
std::string FILTER_DIAL_NUMBER(std::string_view text);

// The port a record names: "COM1".."COM4" or "LPT1".."LPT3".
std::string dial_port_name(const DialSettings& settings);
bool is_printer_port(const DialSettings& settings);

// What a dial sends: prefix, dial string, suffix, CR LF; a hang-up: CR LF, hang-up command, CR LF.
std::string dial_sequence(const DialSettings& settings, std::string_view dial_string);
std::string hang_up_sequence(const DialSettings& settings);

}  // namespace mrv
