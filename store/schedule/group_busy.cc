/*
 * Works out busy time in three layers. set_busy_maps ORs together what member_busy_maps gives for
 * the guests and the maps of the remote guests; member_busy_maps sends a pool to
 * GET_GROUP_BUSY_MAP and a person or resource to the book; a pool's maps are the AND of its
 * members' books. Results hold one map per day, in date order.
 */
#include "store/schedule/group_busy.h"

#include <algorithm>

#include "store/base/bitmap.h"
#include "store/dates/dates.h"
#include "store/schedule/avail_remote.h"
#include "store/schedule/guest_sets.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"

namespace mrv {

namespace {

constexpr int kLastPoolNumber = 1345;

std::vector<SlotMap> book_maps(Session& session, int user, const DosDate& first, int days, const BusySet& set) {
  // An own item with owner 0 counts as no item, and the whole run of days is then read in one
  // call.
  if (!set.own_item || set.own_item->owner == 0) return GET_BUSY_MAPS(session, user, first, days, set.mode);
  std::vector<SlotMap> maps;
  DosDate day = first;
  for (int i = 0; i < days; ++i, ADD_DAYS(day, 1))
    maps.push_back(day_busy_map_apart_from(session, user, day, set.mode, *set.own_item));
  return maps;
}

void or_into(std::vector<SlotMap>& into, const std::vector<SlotMap>& maps) {
  // Stops at the shorter list, so days the source did not return stay as they were.
  for (std::size_t i = 0; i < into.size() && i < maps.size(); ++i) OR_BITMAP(into[i].bits, maps[i].bits);
}

}  // namespace

bool is_busy_member(Session& session, int number) {
  if (number >= 1 && number <= kLastUserNumber) return IS_NUMBER_IN_USE(session, number);
  return is_pool_group(session, number);
}

std::vector<SlotMap> GET_GROUP_BUSY_MAP(Session& session, int pool, const DosDate& first, int days,
                                        const BusySet& set) {
  // All ones is the neutral start for AND. Members busy in slots 40-43 and 42-45 leave 42-43.
  SlotMap all_busy;
  std::fill(std::begin(all_busy.bits), std::end(all_busy.bits), 0xFF);
  std::vector<SlotMap> maps(static_cast<std::size_t>(days > 0 ? days : 0), all_busy);
  UserSet members{};
  READ_GROUP_MEMBERS(session, session.client.current_user, pool, members);
  for (int user = 1; user <= kLastUserNumber; ++user) {
    if (!TEST_BIT(members.bits, user) || TEST_BIT(set.guests.bits, user) || !IS_NUMBER_IN_USE(session, user))
      continue;
    const std::vector<SlotMap> own = book_maps(session, user, first, days, set);
    for (std::size_t i = 0; i < maps.size() && i < own.size(); ++i) AND_BITMAP(maps[i].bits, own[i].bits);
  }
  return maps;
}

std::vector<SlotMap> member_busy_maps(Session& session, int member, const DosDate& first, int days,
                                      const BusySet& set) {
  const std::size_t count = static_cast<std::size_t>(days > 0 ? days : 0);
  if (TEST_BIT(set.info.bits, member) || !is_busy_member(session, member)) return std::vector<SlotMap>(count);
  // The test above has already turned away plain groups, so a number past kLastUserNumber is a
  // pool here.
  if (member > kLastUserNumber) return GET_GROUP_BUSY_MAP(session, member, first, days, set);
  return book_maps(session, member, first, days, set);
}

std::vector<SlotMap> set_busy_maps(Session& session, const BusySet& set, const DosDate& first, int days) {
  std::vector<SlotMap> maps(static_cast<std::size_t>(days > 0 ? days : 0));
  // Stops here for 0 days or fewer, as days - 1 would put the last date before the first.
  if (maps.empty()) return maps;
  for (int n = 1; n <= kLastPoolNumber; ++n) {
    if (!TEST_BIT(set.guests.bits, n) || TEST_BIT(set.info.bits, n) || !is_busy_member(session, n)) continue;
    or_into(maps, member_busy_maps(session, n, first, days, set));
  }
  DosDate last = first;
  ADD_DAYS(last, days - 1);
  for (std::uint32_t id : set.remote)
    or_into(maps, BUILD_REMOTE_BUSY_MAP(session, id, first, last));
  return maps;
}

}  // namespace mrv
