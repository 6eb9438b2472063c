/*
 * Collects what a date run needs, shows it back in a warning and changes the books only after the
 * confirming key. Both runs keep the order of prompts, confirmation and store call, so each early
 * return comes before the first write. The skew works on one user or on the active ones, the kill
 * on one day of the current user.
 */
#include "dos/mrv/maintenance/date_runs.h"

#include <charconv>
#include <optional>
#include <string>

#include "dos/mrv/entry/description_editor.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/prompts/prompt.h"
#include "store/books/day_purge.h"
#include "store/maintenance/book_runs.h"
#include "store/users/name_table.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kF3 = 0x3D00;
constexpr int kCountPromptKind = 11, kCountLength = 2;
constexpr int kAllKinds = 1 | 2 | 4;

// The manager's answer to the warning: true for F3.
bool confirmed(Client& client, const std::string& warning, const char* prompt_line) {
  // The prompt line is shared by the client's boxes, so the default goes back after the key;
  // otherwise the next box would still offer F3.
  client.box.prompt_line = prompt_line;
  const std::uint16_t key = SHOW_MESSAGE_BOX(client, warning.c_str(), nullptr, client.colours.message);
  client.box.prompt_line = kDefaultBoxPrompt;
  return key == kF3;
}

// Accepts one whole number between spaces. from_chars reads a minus but no plus, so a leading plus
// is stepped over: " +7 " gives 7, while "7x" stops before the end and gives nothing, as does a
// number too large for int.
std::optional<int> signed_count(const std::string& text) {
  const std::size_t from = text.find_first_not_of(' ');
  if (from == std::string::npos) return std::nullopt;
  int n = 0;
  const char* begin = text.data() + from + (text[from] == '+' ? 1 : 0);
  const char* end = text.data() + text.find_last_not_of(' ') + 1;
  auto [at, error] = std::from_chars(begin, end, n);
  if (error != std::errc{} || at != end) return std::nullopt;
  return n;
}

}  // namespace

bool SKEW_ALL_DATES(Client& client, int batch_mode) {
  Session& session = client.session;
  DosDate date{1, 1, 1992};
  if (PROMPT_FOR_DATE(client, date, {DatePromptMode::kDate, true, {}}) == 0) return false;
  // Two characters and the terminator: "-7" and "14" fit, "-14" does not.
  char answer[kCountLength + 1] = {};
  client.prompt.kind = kCountPromptKind;
  ASK_ON_PROMPT_LINE(client, answer, kCountLength);
  const std::string count_text = answer;
  const std::string warning = "WARNING: SKEW DATE = " + FORMAT_NUMERIC_DATE(client, date) +
                              "  SKEW COUNT = " + count_text;
  if (!confirmed(client, warning, "PRESS <F3> to SKEW DATA")) return false;
  // The count is parsed only after F3, so the warning shows the text just as it was typed.
  const std::optional<int> count = signed_count(count_text);
  if (!count) return false;
  if (batch_mode == kSkewAllUsers) {
    for (int user = 1; user <= kLastUserNumber; ++user)
      if (IS_NUMBER_IN_USE(session, user) && !IS_INACTIVE_USER(session, user))
        SKEW_USER_DATES(session, user, date, *count, kAllKinds);
  } else {
    SKEW_USER_DATES(session, session.client.current_user, date, *count, kAllKinds);
  }
  return true;
}

bool KILL_DATE_DATA(Client& client, std::uint16_t option_bits) {
  Session& session = client.session;
  // The tests run upwards and overwrite each other: 4 | 1 ends as e-notes, and no bit at all
  // leaves appointments.
  int kind = kAppointments;
  if (option_bits & 1) kind = kAppointments;
  if (option_bits & 2) kind = kTasks;
  if (option_bits & 4) kind = kENotes;
  DosDate date = client_today(client);
  if (PROMPT_FOR_DATE(client, date, {DatePromptMode::kDate, true, {}}) == 0) return false;
  if (!confirmed(client, "WARNING:  KILL DATE = " + FORMAT_NUMERIC_DATE(client, date), "PRESS <F3> to KILL"))
    return false;
  // CLEAR_DAY_ENTRY is given no kind and works on the session's, so the kind is switched for the
  // call and put back for the screens that follow.
  const int kept_kind = session.client.item_kind;
  session.client.item_kind = kind;
  CLEAR_DAY_ENTRY(session, session.client.current_user, date);
  session.client.item_kind = kept_kind;
  return true;
}

}  // namespace mrv::dos::ui
