// mrvtool suggest: the first time at which every guest is free, searched as the suggest-time dialog does, as JSON.
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "store/base/bitmap.h"
#include "store/dates/dates.h"
#include "store/schedule/free_time.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/option_values.h"
#include "tools/tool_session.h"

namespace mrv::tool {

namespace {

using Json = nlohmann::ordered_json;

std::string time_text(HourMinute t) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", t >> 8, t & 0xFF);
  return text;
}

// "HH:MM-HH:MM": the start and the latest end of every day's window.
std::pair<HourMinute, HourMinute> window_value(const std::string& text) {
  const auto dash = text.find('-');
  if (dash == std::string::npos) throw UsageError("--window is HH:MM-HH:MM, not " + text);
  return {time_value(text.substr(0, dash)), time_value(text.substr(dash + 1), true)};
}

// The organiser, whose personal groups count: --owner, else the first user among the guests.
int organiser(const Args& args, const std::vector<int>& guests) {
  if (args.has("owner")) {
    const int owner = Args::number(args.option("owner"));
    if (owner < 0 || owner > kLastUserNumber) throw UsageError("--owner is a user number");
    return owner;
  }
  for (int n : guests)
    if (n >= 1 && n <= kLastUserNumber) return n;
  return 0;
}

}  // namespace

int cmd_suggest(const Args& args) {
  for (const char* need : {"guests", "from", "to", "window", "quarters"})
    if (!args.has(need)) throw UsageError(std::string("--") + need + " is required");
  FreeTimeRequest request;
  request.from = date_value(args.option("from"));
  request.to = date_value(args.option("to"));
  std::tie(request.first_start, request.latest_end) = window_value(args.option("window"));
  request.daily_start = request.first_start;
  request.length = Args::number(args.option("quarters"));
  const std::vector<int> guests = number_list(args.option("guests"));

  ToolSession t(args);
  Session& s = t.session;
  LOAD_SYSTEM_HEADER(s);
  s.client.current_user = organiser(args, guests);
  s.edit.item.guests = user_set_of(guests);
  const auto found = SUGGEST_FREE_TIME(s, request);
  Json out;
  out["found"] = found.has_value();
  if (found) {
    out["date"] = iso_date_text(found->date);
    out["time"] = time_text(found->time);
  }
  std::cout << out.dump() << "\n";
  return 0;
}

}  // namespace mrv::tool
