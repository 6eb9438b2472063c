// mrvtool mark: a day mark (holiday, vacation, special day or multi-day item) over a range of days in one user's
// book, refused like the editor refuses it when it would overlap another mark of the user; with --system the
// manager's system-wide mark in every person's book, made in holiday mode once the System Manager's password
// (--password -, from standard input) is proved.
#include <nlohmann/json.hpp>

#include <iostream>

#include "store/books/book_format.h"
#include "store/dates/dates.h"
#include "store/marks/day_marks.h"
#include "store/users/manager_mode.h"
#include "store/users/name_table.h"
#include "store/users/passwords.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/oem_text.h"
#include "tools/option_values.h"
#include "tools/tool_session.h"

namespace mrv::tool {

namespace {

// Turns the --kind word into the mark's code, which is also the number that the JSON reports as
// "kind". The match is exact, so "Holiday" is refused.
std::uint16_t mark_kind_option(const std::string& word) {
  if (word == "holiday") return kMarkDayMark;
  if (word == "vacation") return kMarkVacation;
  if (word == "special") return kMarkSpecialDay;
  if (word == "multiday") return kMarkMultiDay;
  throw UsageError("--kind is holiday, vacation, special or multiday, not " + word);
}

// Only the option's absence is an error; a value given as an empty text is passed on to the
// caller.
std::string required_option(const Args& args, const std::string& name) {
  if (!args.has(name)) throw UsageError("--" + name + " is required");
  return args.option(name);
}

}  // namespace

int cmd_mark(const Args& args) {
  if (!args.words.empty()) throw UsageError("mark takes options only");
  ToolSession t(args);
  Session& session = t.session;
  const bool system_wide = args.has("system");
  // Both sides are true when --user and --system are given together, and both false when neither
  // is, so equality catches the two wrong cases at once.
  if (system_wide == args.has("user")) throw UsageError("give --user N or --system");
  // With --system, 0 means that no owner has been chosen yet; the loop further down fills it in.
  int user = system_wide ? 0 : Args::number(required_option(args, "user"));
  const std::uint16_t kind = mark_kind_option(required_option(args, "kind"));
  const DosDate from = date_value(required_option(args, "from"));
  const DosDate to = date_value(required_option(args, "to"));
  const std::string text = utf8_to_oem(required_option(args, "text"));
  // Equal dates pass, which is how a mark of a single day is given.
  if (COMPARE_DATES(to, CompareMode::kBefore, from)) throw UsageError("--to lies before --from");

  LOAD_SYSTEM_HEADER(session);
  if (system_wide) {
    std::string typed = password_option(args);
    const ClearPassword password(typed);
    session.client.holiday_mode = true;
    if (!PROVE_MANAGER_PASSWORD(session, password)) throw std::runtime_error("not the System Manager's password");
    // A system-wide mark still needs one user to act as. The loop stops at the first number in use
    // that is not a resource: with 1 free, 2 a resource and 3 a person, user becomes 3.
    for (int n = 1; n <= kLastUserNumber && user == 0; ++n)
      if (IS_NUMBER_IN_USE(session, n) && !IS_RESOURCE(session, n)) user = n;
    if (user == 0) throw std::runtime_error("nobody to mark the days for");
  }
  // For --user this is the first check of the number, and it must precede the use of it as current
  // and logon user below.
  if (user < 1 || user > kLastUserNumber || !IS_NUMBER_IN_USE(session, user))
    throw std::runtime_error("user " + std::to_string(user) + " is not in use");
  if (!IS_VALID_DATE(session.range, from) || !IS_VALID_DATE(session.range, to))
    throw std::runtime_error("the days lie outside the installed range");
  // The session is set up as if this user were logged on and had the first day of the range
  // selected in the appointment book.
  session.client.current_user = user;
  session.client.logon_user = user;
  session.client.item_kind = kAppointments;
  session.client.selected_date = from;

  // A result other than zero is reported as the kind of the mark in the way. The command then
  // exits 1 before save_day_mark is reached, so nothing of the new mark is written.
  if (const std::uint16_t other = CHECK_OVERLAP_RULES(session, user, from, to, {}, {})) {
    nlohmann::ordered_json out{{"refused", "overlap"}, {"other_kind", other}};
    print_json(out);
    return 1;
  }
  NewDayMark mark;
  mark.owner = user;
  mark.first = from;
  mark.last = to;
  mark.kind = kind;
  mark.system_wide = system_wide;
  // The length is that of the converted text, so it counts code page 437 bytes, not the UTF-8
  // bytes typed.
  mark.description = {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  const int days = save_day_mark(session, mark);
  // Both branches of the owner are wrapped in the JSON type because a conditional needs one common
  // type for a word and a number. The count is called "records" for a system-wide mark and "days"
  // for a user's own.
  nlohmann::ordered_json out{{"owner", system_wide ? nlohmann::ordered_json("system") : nlohmann::ordered_json(user)},
                             {"from", iso_date_text(from)},
                             {"to", iso_date_text(to)},
                             {"kind", kind},
                             {system_wide ? "records" : "days", days}};
  print_json(out);
  // A count of zero is a failure for the caller's script, although the JSON has been printed.
  return days > 0 ? 0 : 1;
}

}  // namespace mrv::tool
