// mrvtool save, change, remove, delete and activity: an appointment saved, changed or removed through the engine as a
// user would, and a user's activity queue, as JSON.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <utility>
#include <iostream>

#include "store/users/activity_queue.h"
#include "store/directory/dirstr.h"
#include "store/directory/group_files.h"
#include "store/exchange/remote_guest_index.h"
#include "store/base/bitmap.h"
#include "store/books/book_file.h"
#include "store/schedule/conflicts.h"
#include "store/dates/dates.h"
#include "store/books/day_index.h"
#include "store/books/book_reader.h"
#include "store/books/edit_buffer.h"
#include "store/files/opener.h"
#include "store/users/activity_file.h"
#include "store/users/manager_mode.h"
#include "store/users/name_table.h"
#include "store/users/passwords.h"
#include "store/edit/delete_checked.h"
#include "store/answers/decline_before_delete.h"
#include "store/items/remove_item.h"
#include "store/items/repeat_copies.h"
#include "store/items/save_item.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/oem_text.h"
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

constexpr int kLastGroupNumber = 1360;

// An item's identity on the command line: its owner (or any owner, when none is given and the match is
// unique), its description offset, and its serial when one is given.
struct Identity {
  int owner = 0;
  std::uint32_t offset = 0;
  std::optional<std::uint16_t> serial;
};

Identity identity_of(const Args& args, int owner) {
  Identity id;
  id.owner = args.has("owner") ? Args::number(args.option("owner")) : owner;
  if (owner != 0 && id.owner != owner) throw UsageError("only the owner changes an item");
  id.offset = static_cast<std::uint32_t>(Args::number(args.option("offset")));
  if (args.has("serial")) id.serial = static_cast<std::uint16_t>(Args::number(args.option("serial")));
  return id;
}

// The one live record of the user's open day list on --date that has the identity; none or more than one is
// refused, so a command never acts on another item than the one meant.
ItemRecord& find_item(Session& s, const Args& args, const Identity& id) {
  const DosDate date = date_option(args, "date");
  if (!IS_VALID_DATE(s.range, date)) throw std::runtime_error("the date lies outside the installed range");
  s.day_list.single_day_load = true;  // the day alone, not the look-ahead that a view shows
  LOAD_CURRENT_DAY_LIST(s, date);
  DayList& list = s.day_list.current;
  ItemRecord* found = nullptr;
  int matches = 0;
  for (int i = 0; i < list.size(); ++i) {
    ItemRecord& r = list[i];
    if (r.is_deleted() || r.date != date || r.description_offset != id.offset) continue;
    if (id.owner != 0 && r.owner != id.owner) continue;
    if (id.serial && r.serial != *id.serial) continue;
    found = &r;
    ++matches;
  }
  if (matches == 0) throw std::runtime_error("no item of that identity on that day");
  if (matches > 1)
    throw std::runtime_error(std::to_string(matches) + " items of that offset on that day: give --owner and --serial");
  return *found;
}

// Nine lines of the editor, filled one after the other.
void put_text(EditBuffer& e, const std::string& text) {
  constexpr std::size_t width = kDescriptionLineLength - 1;
  if (text.size() > width * kDescriptionLines) throw UsageError("--text is longer than nine lines");
  CLEAR_DESCRIPTION_LINES(e);
  for (std::size_t at = 0, line = 0; at < text.size(); at += width, ++line)
    text.copy(e.lines[line].data(), width, at);
}

Json saved_json(Session& s, int owner, const SaveResult& saved) {
  const ItemRecord& r = s.edit.item.record;
  Json out;
  out["owner"] = owner;
  out["date"] = iso_date_text(r.date);
  out["offset"] = r.description_offset.get();
  out["day_sequence"] = r.day_sequence;
  out["serial"] = r.serial.get();
  out["full_guests"] = saved.full_guests;
  return out;
}

RepeatRule repeat_of(const std::string& text) {
  const std::vector<int> n = number_list(text);
  if (n.empty() || n.size() > 7) throw UsageError("--repeat is KIND,VALUE,WEEK,STEP,SPAN,SATURDAY,SUNDAY (SPAN: what the series covers, "
                     "in days for kinds 1 and 5, in months for 3, 4 and 6)");
  int f[7] = {};
  for (std::size_t i = 0; i < n.size(); ++i) f[i] = n[i];
  RepeatRule r{};
  r.kind = static_cast<std::uint16_t>(f[0]);
  r.value = static_cast<std::uint16_t>(f[1]);
  r.week = static_cast<std::uint16_t>(f[2]);
  r.step = static_cast<std::uint16_t>(f[3]);
  r.span = static_cast<std::uint16_t>(f[4]);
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
  if (args.has("kind")) s.client.item_kind = item_kind_value(args.option("kind"));
  const HourMinute start_time = time_value(args.option("time"));
  ItemRecord& r = s.edit.item.record;
  r.owner = static_cast<std::uint16_t>(owner);
  r.date = r.second_date = date_option(args, "date");
  if (!IS_VALID_DATE(s.range, r.date)) throw std::runtime_error("the date lies outside the installed range");
  r.start_hour = static_cast<std::uint8_t>(start_time >> 8);
  r.start_minute = static_cast<std::uint8_t>(start_time & 0xFF);
  r.duration = static_cast<std::uint16_t>(Args::number(args.option("quarters")));
  r.alarm = kNoAlarm;
  // "dN" in the list is directory entry N, a remote guest; the rest are user and group numbers.
  std::string local_guests;
  std::vector<std::uint32_t> remote_guests;
  {
    std::string list = args.option("guests");
    for (std::size_t at = 0; at <= list.size();) {
      const std::size_t comma = std::min(list.find(',', at), list.size());
      const std::string word = list.substr(at, comma - at);
      if (!word.empty() && (word[0] == 'd' || word[0] == 'D'))
        remote_guests.push_back(static_cast<std::uint32_t>(Args::number(word.substr(1))));
      else if (!word.empty())
        local_guests += (local_guests.empty() ? "" : ",") + word;
      at = comma + 1;
    }
  }
  for (std::uint32_t id : remote_guests) {
    DirEntry entry{};
    if (id == 0 || READ_DIR_ENTRY(s, 0, id, entry) == 0 || entry.name[0] == 0 || (entry.flags & kDirFree) ||
        entry.user != 0)
      throw std::runtime_error("no remote entry d" + std::to_string(id) + " in the directory");
  }
  s.edit.item.guests = user_set_of(number_list(local_guests));
  s.edit.info_guests = user_set_of(number_list(args.option("fyi")));
  UserSet all = s.edit.item.guests;
  for (int i = 0; i < 192; ++i) all.bits[i] |= s.edit.info_guests.bits[i];
  s.edit.item.guests = all;
  if (TEST_BIT(all.bits, owner)) TOGGLE_BIT(all.bits, owner);
  for (int i = 0; i < 192; ++i)
    if (all.bits[i]) r.flags |= kItemHasGuests;
  if (!remote_guests.empty()) {
    r.flags |= kItemHasGuests;
    TEST_AND_SET_BIT(s.edit.item.guests, owner);
    OPEN_GUEST_INDEX(s);
    for (std::uint32_t id : remote_guests) ADD_DIR_GUEST_TO_INDEX(s, id);
  }
  // The remote-guest index lives for this one save.
  struct IndexScope {
    Session& s;
    ~IndexScope() { DISCARD_GUEST_INDEX(s); }
  } index_scope{s};
  const std::string text = utf8_to_oem(args.option("text"));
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
  print_json(saved_json(s, owner, saved));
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
  ItemRecord& found = find_item(s, args, identity_of(args, 0));
  DECLINE_BEFORE_DELETE(s, found);
  REMOVE_ITEM(s, found);
  return 0;
}

// As the daily view deletes: no confirmation; with --series the later copies too, the question "Affect repeated
// copies?" answered with Enter by the headless UI. Refusals (the item held by another user) are its messages.
// With --system the manager works in holiday mode once his password (--password -) is proved, so a system-wide
// mark goes from every person's book.
int cmd_delete(const Args& args) {
  ToolSession t(args);
  Session& s = t.session;
  for (const char* need : {"user", "date", "offset"})
    if (!args.has(need)) throw UsageError(std::string("--") + need + " is required");
  LOAD_SYSTEM_HEADER(s);
  const int user = user_option(s, args, "user");
  start(t, user);
  if (args.has("system")) {
    std::string typed = password_option(args);
    const ClearPassword password(typed);
    s.client.holiday_mode = true;
    if (!PROVE_MANAGER_PASSWORD(s, password)) throw std::runtime_error("not the System Manager's password");
  }
  ItemRecord& found = find_item(s, args, identity_of(args, 0));
  const int result = DELETE_ITEM_CHECKED(s, found, false, args.has("series"));
  print_json(Json{{"result", result}});
  return result == kNothingDeleted ? 1 : 0;
}

int cmd_change(const Args& args) {
  ToolSession t(args);
  Session& s = t.session;
  for (const char* need : {"user", "date", "offset"})
    if (!args.has(need)) throw UsageError(std::string("--") + need + " is required");
  LOAD_SYSTEM_HEADER(s);
  const int user = user_option(s, args, "user");
  start(t, user);
  ItemRecord& found = find_item(s, args, identity_of(args, user));
  s.rings.items.SET_ITEM_ROW(&found, 0);
  s.rings.items.current_row = 0;
  LOAD_ITEM_FOR_EDIT(s);
  EditBuffer& e = s.edit;
  ItemRecord& r = e.item.record;
  if (args.has("time")) {
    const HourMinute start_time = time_value(args.option("time"));
    r.start_hour = static_cast<std::uint8_t>(start_time >> 8);
    r.start_minute = static_cast<std::uint8_t>(start_time & 0xFF);
  }
  if (args.has("text")) put_text(e, utf8_to_oem(args.option("text")));
  e.description = PACK_DESCRIPTION_LINES(e);
  if (args.has("guests")) {
    e.item.guests = user_set_of(number_list(args.option("guests")));
    r.flags &= static_cast<std::uint16_t>(~kItemHasGuests);
    for (int n = 1; n <= kLastGroupNumber; ++n)
      if (n != user && TEST_BIT(e.item.guests.bits, n)) r.flags |= kItemHasGuests;
  }
  CHECK_CONFLICTS(s, r);  // the headless UI answers every question "go on"
  const SaveResult saved = SAVE_ITEM(s);
  if (!saved) {
    std::cerr << "mrvtool: the change was not saved\n";
    return 1;
  }
  print_json(saved_json(s, user, saved));
  return 0;
}

// Every walk of the tool is bounded: a list cannot hold more nodes than its file has room for, so a longer walk
// has come round again.
int cmd_activity(const Args& args) {
  if (args.words.size() != 1) throw UsageError("expected USER");
  ToolSession t(args);
  LOAD_SYSTEM_HEADER(t.session);
  const int user = Args::number(args.words[0]);
  if (user < 1 || user > kLastUserNumber) throw UsageError("not a user number: " + args.words[0]);
  std::uint32_t capacity = 0;
  {
    SharedFile file = OPEN_DATA_FILE(t.session, kActivityFile, user, dosfs::kRead | dosfs::kDenyNone);
    auto size = dosfs::file_size(file.handle());
    if (size.ok() && size.value > kFirstNodeOffset) capacity = (size.value - kFirstNodeOffset) / kActivityNodeSize;
  }
  Json out = Json::array();
  ActivityNode node;
  std::uint32_t position = 0;
  for (int more = GET_FIRST_ACTIVITY(t.session, user, node, position); more;
       more = GET_NEXT_ACTIVITY(t.session, user, node, position)) {
    if (out.size() >= capacity) {
      std::cerr << "mrvtool: the activity list of user " << user << " goes round without end\n";
      return 1;
    }
    Json n;
    n["owner"] = node.owner.get();
    n["date"] = iso_date_text(node.date);
    n["offset"] = node.description_offset.get();
    n["notice"] = node.notice.get();
    out.push_back(n);
  }
  print_json(out);
  return 0;
}

}  // namespace mrv::tool
