// mrvtool demo: the one demo data directory that every program of the system is tried on. It is made the way a
// manager and his users would make it, through the same commands (init, adduser, save, answer, additem, mark), so
// the demo holds nothing that the engine would not write itself. Anna Berg's today is busy: her meeting with
// guests, an invitation over it, one she declined and one for her information (each one she may attach a note
// to); tomorrow is a holiday; from next week she has a weekly series and a private appointment and task. It is made
// as on the morning of its day, whatever the hour. With --office it is a post office of the WAN: NORTH holds
// this cast, SOUTH a cast of its own.
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "store/base/clock.h"
#include "store/users/groups.h"
#include "store/users/system_header.h"
#include "store/users/user_options.h"
#include "store/users/access_rights.h"
#include "tools/mrvtool.h"
#include "tools/oem_text.h"
#include "tools/option_values.h"
#include "tools/tool_session.h"

namespace mrv::tool {

namespace {

using namespace std::chrono;

std::string iso(const year_month_day& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return text;
}

// The command's own output (JSON lines, the headless UI's log of the conflicts the demo means to have) is not the
// demo's; it is kept, returned, and shown only when the command fails.
std::string quietly(int (*command)(const Args&), Args args) {
  std::ostringstream kept;
  std::streambuf* out = std::cout.rdbuf(kept.rdbuf());
  std::streambuf* err = std::cerr.rdbuf(kept.rdbuf());
  const auto restore = [&] {
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
  };
  int status = 1;
  try {
    status = command(args);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  if (status != 0) throw std::runtime_error("the demo could not be made: " + kept.str());
  return kept.str();
}

// The description offset of the item a save reported in its JSON line.
std::string saved_offset(const std::string& output) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("offset")) return std::to_string(j["offset"].get<long>());
  }
  throw std::runtime_error("the demo could not be made: no saved item in " + output);
}

Args with(const std::string& data, std::vector<std::string> words, std::map<std::string, std::string> options) {
  Args args;
  args.words = std::move(words);
  args.options = std::move(options);
  args.options["data"] = data;
  return args;
}

void add_group(const std::string& data, const char* name, std::uint16_t flags, std::initializer_list<int> members) {
  Args args = with(data, {}, {});
  ToolSession t(args);
  LOAD_SYSTEM_HEADER(t.session);
  UserSet set{};
  for (int m : members) set.bits[m / 8] |= static_cast<std::uint8_t>(1u << (m % 8));
  if (ADD_GROUP(t.session, 0, name, flags, &set) == 0) throw std::runtime_error(std::string("no group ") + name);
}

// The printer bits of a user's option word: model and port.
void set_printer(const std::string& data, int user, std::uint16_t bits) {
  Args args = with(data, {}, {});
  ToolSession t(args);
  LOAD_SYSTEM_HEADER(t.session);
  UserOptions options{};
  READ_USER_OPTIONS(t.session, user, options);
  options.option_bits = static_cast<std::uint16_t>((options.option_bits & ~0x0F61) | bits);
  SAVE_USER_OPTIONS(t.session, user, options);
}

// b lets a see his appointments' descriptions in the group graph and the views.
void grant_descriptions(const std::string& data, int a, int b) {
  Args args = with(data, {}, {});
  ToolSession t(args);
  LOAD_SYSTEM_HEADER(t.session);
  SET_ACCESS_RIGHTS(t.session, a, b, GET_ACCESS_RIGHTS(t.session, a, b) | kRightGroupGraph);
}

// The second post office of the two-office demo: a cast of its own, a room, a group, this week's meetings.
void make_south(const std::string& data, const std::function<std::string(int)>& on, const std::string& today) {
  for (const char* name : {"Jan Holm", "Karin Ek", "Lars Nord", "Maja Sand"}) quietly(cmd_adduser, with(data, {name}, {}));
  quietly(cmd_adduser, with(data, {"Room S1"}, {{"resource", "1"}}));
  add_group(data, "$SUPPORT", kGroupDefined | kGroupSystemWide, {1, 2, 3});
  struct Meeting {
    int owner, weekday;
    const char* time;
    const char* quarters;
    const char* guests;
    const char* text;
  };
  const Meeting meetings[] = {
      {1, 0, "09:30", "4", "2,3", "Support planning"},
      {2, 1, "13:00", "2", "1,4", "Customer escalation"},
      {3, 2, "10:00", "4", "1,2,5", "Release review"},
  };
  for (const Meeting& m : meetings)
    quietly(cmd_save, with(data, {}, {{"owner", std::to_string(m.owner)}, {"date", on(m.weekday)}, {"time", m.time},
                                      {"quarters", m.quarters}, {"guests", m.guests}, {"text", m.text}}));
  quietly(cmd_save, with(data, {}, {{"owner", "1"}, {"date", today}, {"time", "11:00"}, {"quarters", "2"},
                                    {"guests", "2"}, {"text", "Stand-up"}}));
  quietly(cmd_additem, with(data, {}, {{"user", "1"}, {"kind", "tasks"}, {"date", today},
                                       {"text", "Answer the open tickets"}}));
}

}  // namespace

int cmd_demo(const Args& args) {
  if (args.words.size() != 1) throw UsageError("expected DIR");
  const std::string data = args.words[0];
  const std::string office = args.option("office");
  if (!office.empty() && office != "NORTH" && office != "SOUTH") throw UsageError("--office is NORTH or SOUTH");
  // As every command's --data, the directory is named from the root; refused before anything is made.
  if (data.empty() || data[0] != '/') throw std::runtime_error("not a data directory: " + data);
  const SystemClock clock;
  // --today fixes the demo's day (for tests that print it); else it is the system clock's.
  const DosDate today = args.has("today") ? date_value(args.option("today")) : clock.now().date;
  // Made as at seven in the morning, before the day's meetings: at a later hour they would be past, and past
  // appointments are no news, so the demo would hold no invitations waiting for an answer.
  const FixedClock morning({{0, 0, 0, 7}, today});
  struct MorningScope {
    explicit MorningScope(const Clock& c) { fixed_tool_clock() = &c; }
    ~MorningScope() { fixed_tool_clock() = nullptr; }
  } made_in_the_morning(morning);
  const year_month_day now{year{today.year.get()}, month{today.month}, day{today.day}};
  const sys_days monday = sys_days{now} - (weekday{sys_days{now}} - Monday);
  const year_month_day range_start = year_month_day{now.year() / now.month() / 1} - months{1};
  char start[16];
  std::snprintf(start, sizeof start, "%04d-%02u", static_cast<int>(range_start.year()),
                static_cast<unsigned>(range_start.month()));
  quietly(cmd_init, with(data, {}, {{"range-start", start}}));

  const auto on = [&](int weekday_index) { return iso(year_month_day{monday + days{weekday_index}}); };
  if (office == "SOUTH") {
    make_south(data, on, iso(now));
    quietly(cmd_wan, with(data, {"config"}, {{"server", office}, {"gateway", office}}));
    nlohmann::ordered_json out;
    out["data"] = data;
    out["office"] = office;
    out["people"] = {"Jan Holm", "Karin Ek", "Lars Nord", "Maja Sand"};
    out["resources"] = {"Room S1"};
    out["groups"] = {"$SUPPORT"};
    out["week"] = on(0);
    out["today"] = iso(now);
    print_json(out);
    return 0;
  }
  const char* people[] = {"Anna Berg", "Carl Dahl", "Eva Fisk", "Hugo Lind", "Ines Moor"};
  for (const char* name : people) quietly(cmd_adduser, with(data, {name}, {}));
  quietly(cmd_adduser, with(data, {"Room A"}, {{"resource", "1"}}));
  quietly(cmd_adduser, with(data, {"Room B"}, {{"resource", "1"}}));
  add_group(data, "$SALES", kGroupDefined | kGroupSystemWide, {1, 2, 3});
  set_printer(data, 1, 0x0001);  // Anna's reports go to a LaserJet on LPT1; the others' to a plain printer there
  add_group(data, "$ROOMS", kGroupDefined | kGroupResources | kGroupSystemWide, {6, 7});
  grant_descriptions(data, 1, 2);  // Carl's descriptions shown to Anna in the group graph, Eva's not

  struct Meeting {
    int owner, weekday;
    const char* time;
    const char* quarters;
    const char* guests;
    const char* fyi;
    const char* text;
  };
  const Meeting meetings[] = {
      {1, 0, "09:00", "4", "2,3,6", "", "Weekly planning"},
      {2, 1, "14:00", "2", "1", "4", "Budget review"},
      {1, 2, "10:00", "6", "1201", "", "Sales meeting"},
      {3, 2, "10:30", "2", "1,5", "", "Customer call"},
      {4, 3, "11:00", "4", "1,2,5,1202", "", "Product demonstration"},
      {5, 4, "15:00", "2", "", "", "Dentist"},
  };
  for (const Meeting& m : meetings) {
    std::map<std::string, std::string> o = {{"owner", std::to_string(m.owner)}, {"date", on(m.weekday)},
                                            {"time", m.time}, {"quarters", m.quarters}, {"text", m.text}};
    if (*m.guests) o["guests"] = m.guests;
    if (*m.fyi) o["fyi"] = m.fyi;
    quietly(cmd_save, with(data, {}, o));
  }
  // Anna's busy day is today: her meeting and an invitation over it, one she declined, one for her information.
  const Meeting today_meetings[] = {
      {1, 0, "10:00", "4", "2,3", "", "Design review"},
      {3, 0, "10:30", "4", "1,2", "", "Customer visit"},
      {2, 0, "12:00", "4", "1", "", "Lunch with the suppliers"},
      {4, 0, "14:00", "2", "", "1", "Quarterly figures"},
  };
  std::string declined;
  for (const Meeting& m : today_meetings) {
    std::map<std::string, std::string> o = {{"owner", std::to_string(m.owner)}, {"date", iso(now)},
                                            {"time", m.time}, {"quarters", m.quarters}, {"text", m.text}};
    if (*m.guests) o["guests"] = m.guests;
    if (*m.fyi) o["fyi"] = m.fyi;
    const std::string saved = quietly(cmd_save, with(data, {}, o));
    if (m.owner == 2) declined = saved_offset(saved);
  }
  quietly(cmd_answer, with(data, {"decline"}, {{"user", "1"}, {"owner", "2"}, {"date", iso(now)},
                                               {"offset", declined}}));
  const std::string yesterday = iso(year_month_day{sys_days{now} - days{1}});
  const std::string tomorrow = iso(year_month_day{sys_days{now} + days{1}});
  quietly(cmd_additem, with(data, {}, {{"user", "1"}, {"kind", "tasks"}, {"date", yesterday},
                                       {"text", "Send the minutes of the planning"}}));
  quietly(cmd_additem, with(data, {}, {{"user", "1"}, {"kind", "tasks"}, {"date", on(4)},
                                       {"text", "Book the rooms for next month"}}));
  quietly(cmd_additem, with(data, {}, {{"user", "1"}, {"kind", "enotes"}, {"date", iso(now)},
                                       {"text", "The new printer is on the second floor"}}));
  quietly(cmd_additem, with(data, {}, {{"user", "2"}, {"kind", "enotes"}, {"date", iso(now)},
                                       {"text", "Call Eva about the offer"}}));
  quietly(cmd_save, with(data, {}, {{"owner", "2"}, {"kind", "enotes"}, {"date", iso(now)}, {"time", "09:00"},
                                    {"quarters", "1"}, {"guests", "1"},
                                    {"text", "The minutes of the planning are on the server"}}));
  quietly(cmd_mark, with(data, {}, {{"user", "1"}, {"kind", "holiday"}, {"from", tomorrow}, {"to", tomorrow},
                                    {"text", "Founders day"}}));
  // What the list view shows besides: a task from Carl due today (new for Anna), Hugo's weekly briefing (a
  // repeated invitation), Eva's cancelled lunch (a notice in Anna's book), an imported meeting waiting for her.
  quietly(cmd_save, with(data, {}, {{"owner", "2"}, {"kind", "tasks"}, {"date", iso(now)}, {"time", "09:00"},
                                    {"quarters", "1"}, {"guests", "1"}, {"text", "Check the offer figures"}}));
  quietly(cmd_save, with(data, {}, {{"owner", "4"}, {"date", iso(now)}, {"time", "18:00"}, {"quarters", "2"},
                                    {"guests", "1"}, {"repeat", "5,7,0,0,28"}, {"text", "Team briefing"}}));
  const std::string lunch = saved_offset(quietly(
      cmd_save, with(data, {}, {{"owner", "3"}, {"date", iso(now)}, {"time", "13:00"}, {"quarters", "4"},
                                {"guests", "1"}, {"text", "Offsite lunch"}})));
  quietly(cmd_delete, with(data, {}, {{"user", "3"}, {"date", iso(now)}, {"offset", lunch}}));
  quietly(cmd_additem, with(data, {}, {{"user", "1"}, {"kind", "appointments"}, {"date", iso(now)},
                                       {"time", "15:00"}, {"quarters", "2"}, {"imported", "1"},
                                       {"text", "Partner call (imported)"}}));
  // From next week on, clear of the days above: Anna's weekly breakfast with Carl and Eva (four copies), and her
  // private appointment and task, which a guest of her book may not open.
  const std::string next_week = iso(year_month_day{sys_days{now} + days{7}});
  const std::string week_after = iso(year_month_day{sys_days{now} + days{8}});
  quietly(cmd_save, with(data, {}, {{"owner", "1"}, {"date", next_week}, {"time", "08:30"}, {"quarters", "2"},
                                    {"guests", "2,3"}, {"text", "Team breakfast"}, {"repeat", "5,7,0,0,21,1,1"}}));
  quietly(cmd_save, with(data, {}, {{"owner", "1"}, {"date", week_after}, {"time", "16:00"}, {"quarters", "2"},
                                    {"text", "*Doctor"}}));
  quietly(cmd_additem, with(data, {}, {{"user", "1"}, {"kind", "tasks"}, {"date", week_after},
                                       {"text", "4> *Salary review"}}));

  // The card file: its labels and every person's modem on COM1; a corporate card at Kestrel with a voice
  // number and extension, a card of a company alone, Anna's personal card; and a phone message waiting for
  // Anna, taken by Carl.
  quietly(cmd_cards, with(data, {"config"}, {{"users", "5"}}));
  quietly(cmd_cards, with(data, {"add"}, {{"user", "2"}, {"name", "Mara Voss"}, {"company", "KESTREL"},
                                          {"title", "Purchasing"}, {"voice", "(555) 010-2040"}, {"ext", "12"},
                                          {"category", "Customer"}, {"type", "C"}}));
  quietly(cmd_cards, with(data, {"add"}, {{"user", "2"}, {"company", "Nordic Freight"}, {"voice", "555 0199"},
                                          {"category", "Supplier"}, {"type", "C"}}));
  quietly(cmd_cards, with(data, {"add"}, {{"user", "1"}, {"name", "Tom Berg"}, {"voice", "555 0123"},
                                          {"salutation", "Tom"}, {"type", "P"}}));
  quietly(cmd_phone, with(data, {"send"}, {{"from", "2"}, {"to", "1"}, {"caller", "Mara Voss"},
                                           {"company", "KESTREL"}, {"phone", "(555) 010-2040"}, {"ext", "12"},
                                           {"please-call", "1"}, {"text", "About the offer"}}));

  // A report template the reports offer: projects and rooms named in descriptions ("PROJ: ALPHA").
  std::ofstream(data + "/PROJECTS.RPG", std::ios::binary)
      << "; Marovane report template: title, first key, second key, width\r\n"
         "\"Project\" \"PROJ:\" \"\" \"12\"\r\n\"Room\" \"ROOM:\" \"FLOOR:\" \"8\"\r\n\"\"\r\n";
  if (!office.empty()) quietly(cmd_wan, with(data, {"config"}, {{"server", office}, {"gateway", office}}));
  nlohmann::ordered_json out;
  out["data"] = data;
  if (!office.empty()) out["office"] = office;
  out["people"] = {"Anna Berg", "Carl Dahl", "Eva Fisk", "Hugo Lind", "Ines Moor"};
  out["resources"] = {"Room A", "Room B"};
  out["groups"] = {"$SALES", "$ROOMS"};
  out["week"] = on(0);
  out["today"] = iso(now);
  out["holiday"] = tomorrow;
  print_json(out);
  return 0;
}

}  // namespace mrv::tool
