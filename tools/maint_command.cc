// mrvtool maint: the book-wide maintenance runs as the manager's batch jobs start them, on one data directory;
// what each changed, as JSON.
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

#include "store/dates/dates.h"
#include "store/maintenance/book_runs.h"
#include "store/users/name_table.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/option_values.h"
#include "tools/tool_session.h"

namespace mrv::tool {

namespace {

using Json = nlohmann::ordered_json;

// The headless UI, but the replacement warning is answered as the DOS message box's F3 when --confirm is given.
class MaintUi : public HeadlessUi {
 public:
  // The confirm flag is fixed for the whole run, so one --confirm answers every question that the
  // run raises.
  MaintUi(std::ostream& log, bool confirm) : HeadlessUi(log), confirm_(confirm) {}
  // The base class handles the message first and its key stands, except for a kQuestion under
  // --confirm, where kConfirmKey is returned instead. Other kinds of message keep the base's
  // answer even with --confirm.
  int show_message(std::string_view text, std::string_view second_line, MessageKind kind) override {
    const int key = HeadlessUi::show_message(text, second_line, kind);
    return confirm_ && kind == MessageKind::kQuestion ? kConfirmKey : key;
  }

 private:
  bool confirm_;
};

// Reads a positional operand. words[0] holds the name of the run, so operands start at index 1;
// the size test must come before the access, and `what` names the absent operand in the error.
int word_number(const Args& args, std::size_t i, const char* what) {
  if (args.words.size() <= i) throw UsageError(std::string(what) + " is required");
  return Args::number(args.words[i]);
}

// Passes a user number through, or throws. The range test stands first so that IS_NUMBER_IN_USE is
// asked only about 1 to kLastUserNumber. The error is a runtime_error, not a UsageError, so main
// exits 1 without printing the usage.
int user_in_use(Session& session, int user) {
  if (user < 1 || user > kLastUserNumber || !IS_NUMBER_IN_USE(session, user))
    throw std::runtime_error("no user " + std::to_string(user) + " in use");
  return user;
}

}  // namespace

int cmd_maint(const Args& args) {
  if (args.words.empty()) throw UsageError("maint needs a run: purge, replace-guest, dissolve, dedupe or skew");
  const std::string run = args.words[0];
  // Declared before the session, which is handed a pointer to it, so that it is destroyed after
  // the session.
  MaintUi ui(std::cerr, args.has("confirm"));
  ToolSession t(args, &ui);
  Session& s = t.session;
  LOAD_SYSTEM_HEADER(s);
  s.client.item_kind = item_kind_value(args.option("kind", "appointments"));
  s.client.selected_date = s.clock.now().date;
  // Has to follow LOAD_SYSTEM_HEADER, because user_in_use asks the session which numbers are in
  // use.
  if (args.has("user")) s.client.current_user = user_in_use(s, Args::number(args.option("user")));
  Json out;
  out["run"] = run;
  if (run == "purge") {
    const int user = user_in_use(s, word_number(args, 1, "USER"));
    // Only --from is compulsory for a purge; without --to it runs to the end of the session's
    // range.
    const DosDate end = args.has("to") ? required_date(args, "to") : GET_RANGE_END(s.range);
    // The USER operand replaces whatever --user had set as the current user.
    s.client.current_user = user;
    PURGE_USER_ITEMS(s, user, required_date(args, "from"), end, args.has("release"));
    out["user"] = user;
  } else if (run == "replace-guest" || run == "dissolve") {
    if (s.client.current_user < 1) throw UsageError("--user N (whose book is walked) is required");
    const DosDate from = required_date(args, "from"), to = required_date(args, "to");
    if (run == "replace-guest") {
      const int old_user = word_number(args, 1, "OLD"), new_user = word_number(args, 2, "NEW");
      out["changed"] = REPLACE_GUEST_IN_ITEMS(s, old_user, new_user, from, to);
    } else {
      const int group = word_number(args, 1, "GROUP");
      // Group numbers begin right above the last user number and end at 1360, so a user's number
      // given by mistake is refused here.
      if (group <= kLastUserNumber || group > 1360) throw UsageError("not a group number: " + std::to_string(group));
      out["changed"] = DISSOLVE_GROUP_IN_ITEMS(s, group, from, to);
    }
  } else if (run == "dedupe") {
    out["removed"] = REMOVE_DUPLICATE_SYSTEM_ITEMS(s, args.has("keep-first") ? kKeepFirstDuplicate : 0);
  } else if (run == "skew") {
    const int user = word_number(args, 1, "USER");
    // Tested on its own because an absent option would reach Args::number as an empty text and be
    // reported as a bad number.
    if (!args.has("days")) throw UsageError("--days N is required");
    const SkewResult r = SKEW_USER_DATES(s, user, required_date(args, "date"), Args::number(args.option("days")),
                                         Args::number(args.option("kinds", "0")));
    out["result"] = r == SkewResult::kMoved ? "moved" : r == SkewResult::kInactive ? "inactive" : "not in use";
    // A skew that moved nothing still prints its result as JSON, but exits 1, so a batch job can
    // tell it from a move by the exit code alone.
    if (r != SkewResult::kMoved) {
      std::cout << out.dump() << std::endl;
      return 1;
    }
  } else {
    throw UsageError("unknown maint run: " + run);
  }
  std::cout << out.dump() << std::endl;
  return 0;
}

}  // namespace mrv::tool
