#include "store/schedule/graph_rows.h"

#include <algorithm>

#include "store/base/bitmap.h"
#include "store/dates/dates.h"
#include "store/schedule/free_time.h"
#include "store/users/groups.h"

namespace mrv {

int FIT_GRAPH_WINDOW(int time_minutes, int start_hour) {
  const int start = start_hour * 60;
  if (time_minutes < start) return time_minutes / 60;
  if (time_minutes > start + kGraphWindowMinutes) return std::max(0, time_minutes / 60 - 11);
  return start_hour;
}

GraphScroll SCROLL_GRAPH_MEMBERS(int selected, int first, int total) {
  GraphScroll s{std::clamp(selected, 0, std::max(0, total - 1)), first};
  if (s.selected >= s.first + kGraphShownRows) s.first = s.selected - kGraphShownRows + 1;
  if (s.selected < s.first) s.first = s.selected;
  s.first = std::max(0, s.first);
  return s;
}

std::vector<SlotMap> GET_GROUP_BUSY_MAP(Session& session, int owner, int pool, const DosDate& date, int days) {
  SlotMap all_busy{};
  std::fill(std::begin(all_busy.bits), std::end(all_busy.bits), std::uint8_t{0xFF});
  std::vector<SlotMap> maps(static_cast<std::size_t>(days), all_busy);
  UserSet members{};
  READ_GROUP_MEMBERS(session, owner, pool, members);
  for (int user = 1; user <= kLastUserNumber; ++user) {
    if (!TEST_BIT(members.bits, user)) continue;
    UserSet one{};
    TOGGLE_BIT(one.bits, user);
    GuestBusyMaps source(session, one, {});
    DosDate day = date;
    for (SlotMap& map : maps) {
      const SlotMap busy = source.day_busy_map(day);
      for (std::size_t i = 0; i < sizeof map.bits; ++i) map.bits[i] &= busy.bits[i];
      ADD_DAYS(day, 1);
    }
  }
  return maps;
}

SlotMap graph_member_map(Session& session, int owner, int member, const DosDate& date) {
  if (member >= 1 && member <= kLastUserNumber) {
    UserSet one{};
    TOGGLE_BIT(one.bits, member);
    GuestBusyMaps source(session, one, {});
    return source.day_busy_map(date);
  }
  if (IS_POOL_GROUP(session, member)) return GET_GROUP_BUSY_MAP(session, owner, member, date, 1).front();
  return SlotMap{};
}

}  // namespace mrv
