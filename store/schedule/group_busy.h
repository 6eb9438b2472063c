// Busy time of a set of people and resources: one member's maps over a run of days, a pool's maps, and the union
// over a guest set with its remote guests. The group graph, the Select Time strip, the monthly view and the DOS
// client's graphs all read their bars here. A pool is busy only where every member that could be booked is busy
// (any one free member will do); a set is busy wherever any member is; a guest for information only is never
// busy.
#pragma once

#include <cstdint>
#include <vector>

#include "store/base/session.h"
#include "store/base/slot_map.h"
#include "store/base/user_set.h"
#include "store/books/book_format.h"
#include "store/books/busy_map.h"
#include "store/dates/dos_date.h"

namespace mrv {

// Whose busy time a bar shows, and how.
struct BusySet {
  UserSet guests{};                     // users, resources and pools; groups already expanded (EXPAND_GROUPS)
  UserSet info{};                       // guests for information only: always free
  std::vector<std::uint32_t> remote;    // remote guests by directory entry id
  BusyMode mode = BusyMode::kWithNonWork;
  const ItemRecord* own_item = nullptr;  // an item being changed: its own copies leave their time free
};

// GET_GROUP_BUSY_MAP: the pool's maps of `days` days from `first`: all busy, ANDed with each member's maps.
// Members that are in `guests` themselves (the save never picks them) or no longer in use are left out; a pool
// with no member left is busy all day.
std::vector<SlotMap> GET_GROUP_BUSY_MAP(Session& session, int pool, const DosDate& first, int days,
                                        const BusySet& set);

// One member's maps of `days` days from `first`: clear for a guest for information only, the pool's maps for a
// pool, else the book's maps in the set's mode. Nothing read for a plain group or a number not in use.
std::vector<SlotMap> member_busy_maps(Session& session, int member, const DosDate& first, int days,
                                      const BusySet& set);

// The union over every member of the set (users 1 to 1200 and pools) and its remote guests.
std::vector<SlotMap> set_busy_maps(Session& session, const BusySet& set, const DosDate& first, int days);

// The numbers of the set that make a row: users and resources in use, and pools (never a plain group).
bool is_busy_member(Session& session, int number);

}  // namespace mrv
