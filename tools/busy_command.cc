// mrvtool busy: the busy time of each member of a guest set and of the whole set, day by day, as the group graph
// and the Select Time strip read it, as JSON: {"members":{"1":[[runs of day 1],...],...},"combined":[...]}.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "store/base/bitmap.h"
#include "store/dates/dates.h"
#include "store/schedule/group_busy.h"
#include "store/schedule/guest_sets.h"
#include "store/users/groups.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/oem_text.h"
#include "tools/option_values.h"
#include "tools/tool_session.h"

namespace mrv::tool {

namespace {

using Json = nlohmann::ordered_json;

std::string slot_text(int slot) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", slot / 4, slot % 4 * 15);
  return text;
}

// The busy runs of a day as "HH:MM-HH:MM" (the end exclusive, 24:00 the end of the day).
Json runs_of(const SlotMap& map) {
  Json out = Json::array();
  for (int s = 0; s < kSlotsPerDay; ++s) {
    if (!TEST_BIT(map.bits, s)) continue;
    int e = s;
    while (e + 1 < kSlotsPerDay && TEST_BIT(map.bits, e + 1)) ++e;
    out.push_back(slot_text(s) + "-" + slot_text(e + 1));
    s = e;
  }
  return out;
}

Json days_of(const std::vector<SlotMap>& maps) {
  Json out = Json::array();
  for (const SlotMap& m : maps) out.push_back(runs_of(m));
  return out;
}

BusyMode mode_value(const std::string& text) {
  const int m = Args::number(text);
  if (m < 1 || m > 3) throw UsageError("--mode is 1 (with non-work hours), 2 (the book alone) or 3 (non-work alone)");
  return static_cast<BusyMode>(m);
}

}  // namespace

int cmd_busy(const Args& args) {
  for (const char* need : {"guests", "date"})
    if (!args.has(need)) throw UsageError(std::string("--") + need + " is required");
  const DosDate first = date_value(args.option("date"));
  const int days = Args::number(args.option("days", "1"));
  if (days < 1 || days > 366) throw UsageError("--days is 1 to 366");
  const std::vector<int> guests = number_list(args.option("guests"));
  ToolSession t(args);
  Session& s = t.session;
  LOAD_SYSTEM_HEADER(s);
  s.client.current_user = 0;
  for (int n : guests)
    if (n >= 1 && n <= kLastUserNumber && s.client.current_user == 0) s.client.current_user = n;
  LOAD_GROUP_TABLE(s, s.client.current_user);
  BusySet set;
  set.guests = EXPAND_GROUPS(s, s.client.current_user, user_set_of(guests));
  set.info = user_set_of(number_list(args.option("info", "")));
  for (int id : number_list(args.option("remote", ""))) set.remote.push_back(static_cast<std::uint32_t>(id));
  set.mode = mode_value(args.option("mode", "1"));
  Json out;
  Json members = Json::object();
  for (int n = 1; n < kTemporaryGroupNumber; ++n)
    if (TEST_BIT(set.guests.bits, n) && is_busy_member(s, n))
      members[std::to_string(n)] = days_of(member_busy_maps(s, n, first, days, set));
  out["members"] = members;
  out["combined"] = days_of(set_busy_maps(s, set, first, days));
  print_json(out);
  return 0;
}

}  // namespace mrv::tool
