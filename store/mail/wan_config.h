// wancfg.dat, the WAN configuration that the DOS client's manager screens write: "KEY: value" lines, read up to
// 5,120 bytes and searched with their letters upper-cased. SERVER: is this server's post-office name,
// MRVGATEWAY: its gateway name (8 characters used), SWITCHES: the WAN switches text, TIME: the time-zone hours,
// MSG: a line for the text mails. A missing file is no error. A gateway name that is not of the gateway-name
// form, or hours outside -12..+14, are not taken (they would name a directory or shift every received item):
// the journal says why.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "store/base/session.h"

namespace mrv {

struct KeyValueOptions {
  bool upper_case = true;      // the text's letters upper-cased first
  bool keep_blanks = false;    // blanks inside the value belong to it
  bool accept_ctrl_z = false;  // Ctrl-Z inside the value belongs to it
};

// EXTRACT_KEY_VALUE: the value behind the key (found ignoring case, after blanks), ended by CR, LF, Ctrl-Z, a
// blank (unless kept) or n characters, upper-cased; none when the key is not there.
std::optional<std::string> EXTRACT_KEY_VALUE(std::string_view key, std::string_view text, std::size_t n,
                                             KeyValueOptions options = {});

// READ_WAN_KEY: the key's value (blanks kept, at most n - 1 characters) from the text, or from wancfg.dat when
// no text is given.
std::optional<std::string> READ_WAN_KEY(Session& session, std::optional<std::string_view> text, std::string_view key,
                                        std::size_t n);

struct WanConfig {
  std::optional<std::string> server;
  std::optional<std::string> gateway;
  std::optional<std::string> switches;
  std::optional<std::string> master;
  std::optional<int> time_zone_hours;
  std::optional<std::string> message;
};

// READ_WAN_CONFIG: the keys of wancfg.dat; none when there is no such file.
std::optional<WanConfig> READ_WAN_CONFIG(Session& session);

// The configuration's values stored in the header (post-office name and switches with the WAN texts, gateway
// name with the time zone) and in the session's settings.
void STORE_WAN_CONFIG(Session& session, const WanConfig& config);

// ASK_SERVER_NAME (with WAN exchange on): the configuration stored, or without wancfg.dat the post-office name
// asked (prompt 41, at most 34 characters; Cancel beeps and stores nothing). The WAN-exchange switch.
bool ASK_SERVER_NAME(Session& session);

// WRITE_WAN_CONFIG: a new wancfg.dat of the configuration's keys (SERVER:, MRVGATEWAY:, TIME:, MSG:); an
// existing file is never rewritten. False when there is one or it could not be written (the journal says which).
bool WRITE_WAN_CONFIG(Session& session, const WanConfig& config);

// ASK_WAN_CONFIG (with WAN exchange on and no wancfg.dat): the post-office name (prompt 41) and the gateway name
// (prompt 36) asked, the header's names offered; both stored, written into wancfg.dat, and this installation's
// directory entry made. Cancel or a gateway name not of its form beeps and changes nothing.
bool ASK_WAN_CONFIG(Session& session);

// ENSURE_LOCAL_SERVER: the post-office name and the gateway name asked when empty (prompt 36, a name of the
// gateway-name form, at most 8 characters), and this installation's directory entry under the gateway name.
bool ENSURE_LOCAL_SERVER(Session& session);

// LOAD_WAN_MESSAGE: the MSG: line of wancfg.dat, empty without one.
std::string LOAD_WAN_MESSAGE(Session& session);

}  // namespace mrv
