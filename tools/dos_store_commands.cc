// The DOS client's files as mrv reaches them: a log entry appended, a user's personal settings read, a user's
// books rebuilt and his text heap compacted.
#include <nlohmann/json.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "dos/store/files/dos_files.h"
#include "dos/store/log/log_file.h"
#include "dos/store/maintenance/compact_user_books.h"
#include "dos/store/settings/personal_settings_access.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/users/access_rights.h"
#include "store/users/name_table.h"
#include "store/users/system_header.h"
#include "store/users/user_records.h"
#include "store/users/user_options.h"
#include "tools/oem_text.h"
#include "tools/tool_session.h"

namespace mrv::tool {

namespace {

// Runs single operations of the DOS client's store on a tool session, with a DosFiles laid over
// it. Each command passes its user number through the 0 to 1200 check before calling the
// operation, which does not tell whether the number is in use. Logging and rebuilding also set it
// as the session's current user first. The log command prints nothing on success, while the other
// two print one line of JSON.
int user_number(const std::string& text) {
  const int user = Args::number(text);
  if (user < 0 || user > 1200) throw UsageError("not a user number: " + text);
  return user;
}

}  // namespace

int cmd_log(const Args& args) {
  if (!args.has("user") || args.words.empty() || args.words.size() > 3)
    throw UsageError("expected --user N TEXT1 [TEXT2 [TEXT3]]");
  ToolSession t(args);
  LOAD_SYSTEM_HEADER(t.session);
  dos::DosFiles files(t.session);
  const int user = user_number(args.option("user"));
  t.session.client.current_user = user;
  // A user's options are loaded so that the entry follows his date order. User 0 has none loaded
  // and takes the holiday mode branch instead.
  if (user != 0) {
    UserOptions options;
    LOAD_USER_OPTIONS(t.session, user, options);
    dos::TAKE_DATE_ORDER(t.session.intl, options);
  } else {
    t.session.client.holiday_mode = true;  // the system's own log
  }
  std::vector<std::string> texts;
  for (const std::string& word : args.words) texts.push_back(utf8_to_oem(word));
  // A second or third text that was not given is passed as nullopt, not as an empty string. The
  // views point into texts, which must outlive the append.
  const auto text = [&](std::size_t n) {
    return n < texts.size() ? std::optional<std::string_view>(texts[n]) : std::nullopt;
  };
  dos::APPEND_LOG_ENTRY(files, texts[0], text(1), text(2));
  return 0;
}

int cmd_settings(const Args& args) {
  if (args.words.size() != 1) throw UsageError("expected USER");
  ToolSession t(args);
  dos::DosFiles files(t.session);
  const int user = user_number(args.words[0]);
  PersonalSettings record;
  // Only a return of exactly 1 counts as found. The five words are fetched either way, so the
  // output keeps its shape.
  const bool found = dos::READ_PERSONAL_SETTINGS(files, user, record) == 1;
  nlohmann::ordered_json words = nlohmann::ordered_json::array();
  for (int n = 1; n <= 5; ++n) words.push_back(dos::GET_PERSONAL_SETTING(files, user, n));
  nlohmann::ordered_json out{{"found", found}, {"words", words}};
  // What the set-up screens store besides: the options in the activity file, the extension in the user's
  // record and what he grants new users and each user.
  LOAD_SYSTEM_HEADER(t.session);
  // User 0 gets past user_number, so it is kept out here. For it, and for a number not in use, the
  // output ends with the words and has no options, extension or grants.
  if (user >= 1 && IS_NUMBER_IN_USE(t.session, user)) {
    UserOptions o{};
    LOAD_USER_OPTIONS(t.session, user, o);
    out["options"] = {{"quick_alarm", o.quick_alarm.get()},
                      {"lead_minutes", o.lead_minutes},
                      {"option_byte", o.option_byte},
                      {"option_bits", o.option_bits.get()}};
    SharedFile names = OPEN_DATA_FILE(t.session, kNameFile, 0, 0x40);
    UserRecord record{};
    // If the record cannot be read, the extension key is absent rather than empty.
    if (READ_USER_RECORD(t.session, user, record, names.handle())) out["extension"] = record.extension.get();
    nlohmann::ordered_json grants = nlohmann::ordered_json::object();
    // The receiving user is the second argument and the granting one the third, so this asks about
    // every other user in turn. Keys are the user numbers as decimal text.
    for (int j = 1; j <= kLastUserNumber; ++j)
      if (j != user && IS_NUMBER_IN_USE(t.session, j)) grants[std::to_string(j)] = GET_ACCESS_RIGHTS(t.session, j, user);
    // Number 0 in the receiver's place stands for new users.
    out["default_grant"] = GET_ACCESS_RIGHTS(t.session, 0, user);
    out["grants"] = grants;
  }
  std::cout << out.dump() << "\n";
  return 0;
}

int cmd_rebuild(const Args& args) {
  if (args.words.size() != 1) throw UsageError("expected USER");
  ToolSession t(args);
  LOAD_SYSTEM_HEADER(t.session);
  dos::DosFiles files(t.session);
  const int user = user_number(args.words[0]);
  t.session.client.current_user = user;
  dos::CompactionCounts counts;
  const bool rebuilt = dos::COMPACT_USER_BOOKS(files, user, &counts);
  nlohmann::json out{{"rebuilt", rebuilt}};
  // The counts are reported only after a rebuild. Otherwise the output is just rebuilt false, and
  // the exit status is 1.
  if (rebuilt) {
    out["items"] = counts.items;
    out["heap_bytes"] = counts.texts_bytes;
    out["copies_relinked"] = counts.copies;
  }
  std::cout << out.dump() << "\n";
  return rebuilt ? 0 : 1;
}

}  // namespace mrv::tool
