// mrvtool save, remove and activity: an appointment saved or removed through the engine as a user would, and a
// user's activity queue, as JSON.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>

#include "store/users/activity_queue.h"
#include "store/base/bitmap.h"
#include "store/books/book_file.h"
#include "store/schedule/conflict_test.h"
#include "store/dates/dates.h"
#include "store/books/day_index.h"
#include "store/users/name_table.h"
#include "store/items/remove_item.h"
#include "store/items/repeat_copies.h"
#include "store/items/save_item.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/option_values.h"
#include "tools/tool_session.h"

namespace mrv::tool {

namespace {

using Json = nlohmann::ordered_json;

DosDate date_option(const Args& args, const char* name) { return date_value(args.option(name)); }

// The user of --NAME, who must be in use.
int user_option(Session& session, const Args& args, const char* name) {
  const int user = Args::number(args.option(name));
  if (user < 1 || user > kLastUserNumber || !IS_NUMBER_IN_USE(session, user))
    throw std::runtime_error("no user " + std::to_string(user) + " in use");
  return user;
}

void start(ToolSession& t, int user) {
  LOAD_SYSTEM_HEADER(t.session);
  t.session.client.current_user = user;
  t.session.client.item_kind = kAppointments;
  t.session.client.selected_date = t.session.clock.now().date;
}

RepeatRule repeat_of(const std::string& text) {
  const std::vector<int> n = number_list(text);
  if (n.empty() || n.size() > 7) throw UsageError("--repeat is KIND,VALUE,WEEK,STEP,COUNT,SATURDAY,SUNDAY");
  int f[7] = {};
  for (std::size_t i = 0; i < n.size(); ++i) f[i] = n[i];
  RepeatRule r{};
  r.kind = static_cast<std::uint16_t>(f[0]);
  r.value = static_cast<std::uint16_t>(f[1]);
  r.week = static_cast<std::uint16_t>(f[2]);
  r.step = static_cast<std::uint16_t>(f[3]);
  r.count = static_cast<std::uint16_t>(f[4]);
  r.allow_saturday = static_cast<std::uint8_t>(f[5] != 0);
  r.allow_sunday = static_cast<std::uint8_t>(f[6] != 0);
  return r;
}

}  // namespace

int cmd_save(const Args& args) {
  ToolSession t(args);
  Session& s = t.session;
  for (const char* need : {"owner", "date", "time", "quarters", "text"})
    if (!args.has(need)) throw UsageError(std::string("--") + need + " is required");
  LOAD_SYSTEM_HEADER(s);
  const int owner = user_option(s, args, "owner");
  start(t, owner);
  int hour = 0, minute = 0;
  char tail = 0;
  if (std::sscanf(args.option("time").c_str(), "%2d:%2d%c", &hour, &minute, &tail) != 2 || hour > 23 || minute > 59)
    throw UsageError("--time is HH:MM");
  ItemRecord& r = s.edit.item.record;
  r.owner = static_cast<std::uint16_t>(owner);
  r.date = r.second_date = date_option(args, "date");
  if (!IS_VALID_DATE(s.range, r.date)) throw std::runtime_error("the date lies outside the installed range");
  r.start_hour = static_cast<std::uint8_t>(hour);
  r.start_minute = static_cast<std::uint8_t>(minute);
  r.duration = static_cast<std::uint16_t>(Args::number(args.option("quarters")));
  r.alarm = kNoAlarm;
  s.edit.item.guests = user_set_of(number_list(args.option("guests")));
  s.edit.info_guests = user_set_of(number_list(args.option("fyi")));
  UserSet all = s.edit.item.guests;
  for (int i = 0; i < 192; ++i) all.bits[i] |= s.edit.info_guests.bits[i];
  s.edit.item.guests = all;
  if (TEST_BIT(all.bits, owner)) TOGGLE_BIT(all.bits, owner);
  for (int i = 0; i < 192; ++i)
    if (all.bits[i]) r.flags |= kItemHasGuests;
  const std::string text = args.option("text");
  s.edit.description.assign(text.begin(), text.end());
  if (args.has("repeat")) s.edit.repeat = repeat_of(args.option("repeat"));
  ConflictOptions conflicts;
  conflicts.is_new = true;
  CHECK_CONFLICTS(s, r, conflicts);  // the headless UI answers every question "go on"
  const SaveResult saved = SAVE_ITEM(s);
  if (!saved) {
    std::cerr << "mrvtool: the item was not saved\n";
    return 1;
  }
  if (s.edit.repeat.kind.get() != kRepeatNone && !CREATE_REPEATS(s)) {
    std::cerr << "mrvtool: the series stopped at a copy that could not be saved\n";
    return 1;
  }
  Json out;
  out["owner"] = owner;
  out["date"] = iso_date_text(r.date);
  out["offset"] = r.description_offset.get();
  out["day_sequence"] = r.day_sequence;
  out["serial"] = r.serial.get();
  out["full_guests"] = saved.full_guests;
  std::cout << out.dump() << std::endl;
  return 0;
}

int cmd_remove(const Args& args) {
  ToolSession t(args);
  Session& s = t.session;
  for (const char* need : {"user", "date", "offset"})
    if (!args.has(need)) throw UsageError(std::string("--") + need + " is required");
  LOAD_SYSTEM_HEADER(s);
  const int user = user_option(s, args, "user");
  start(t, user);
  const DosDate date = date_option(args, "date");
  const auto day = book_day_of(s.range, date);
  if (!day) throw std::runtime_error("the date lies outside the installed range");
  const std::uint32_t offset = static_cast<std::uint32_t>(Args::number(args.option("offset")));
  std::optional<ItemRecord> found;
  {
    BookFile book(s, user, kAppointments);
    const std::uint16_t first = book ? book.day_block(*day) : kNoBlock;
    if (first != kNoBlock) {
      if (auto run = book.read_run(first)) {
        for (std::uint32_t at : run->slot_offsets()) {
          const ItemRecord& rec = run->slot_at(at).record;
          if (!rec.is_deleted() && rec.description_offset == offset) found = rec;
        }
      }
    }
  }
  if (!found) {
    std::cerr << "mrvtool: no item of that identity on that day\n";
    return 1;
  }
  DECLINE_BEFORE_DELETE(s, *found);
  REMOVE_ITEM(s, *found);
  return 0;
}

int cmd_activity(const Args& args) {
  if (args.words.size() != 1) throw UsageError("expected USER");
  ToolSession t(args);
  LOAD_SYSTEM_HEADER(t.session);
  const int user = Args::number(args.words[0]);
  Json out = Json::array();
  ActivityNode node;
  std::uint32_t position = 0;
  for (int more = GET_FIRST_ACTIVITY(t.session, user, node, position); more;
       more = GET_NEXT_ACTIVITY(t.session, user, node, position)) {
    Json n;
    n["owner"] = node.owner.get();
    n["date"] = iso_date_text(node.date);
    n["offset"] = node.description_offset.get();
    n["notice"] = node.notice.get();
    out.push_back(n);
  }
  std::cout << out.dump() << std::endl;
  return 0;
}

}  // namespace mrv::tool
