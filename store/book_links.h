// What the book routines take from the rest of the client: its current state (whose book is open, the item
// kind, the selected date, the manager's holiday mode, the header's option words) and the routines of other
// parts of the engine that they call (activity queues, groups, working hours, user names, the guests' copies
// of a saved item). Each part fills its hook; an empty hook does nothing or answers "none".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/book_format.h"
#include "store/dos_date.h"
#include "store/slot_map.h"
#include "store/user_set.h"

namespace mrv {

struct Session;

struct BookClient {
  int current_user = 1;          // CurrentUser: whose book is open
  int item_kind = kAppointments;  // ItemKind
  DosDate selected_date{};       // SelectedDate
  bool holiday_mode = false;     // HolidayMode
  std::uint16_t options_a = 0;   // the SystemHeader's option words
  std::uint16_t options_b = 0;
  std::uint16_t options_c = 0;
  int time_zone_hours = 0;       // this server's, from the SystemHeader
};

// One node of a user's activity list: the item it names.
struct ActivityRef {
  DosDate date{};
  int owner = 0;
  std::uint32_t description_offset = 0;
};

struct BookLinks {
  // POST_ACTIVITY (user, item, notice bits, extra header bits) into the current kind's list.
  std::function<void(Session&, int user, const ItemRecord&, std::uint16_t notice, std::uint16_t extra)> post_activity;
  // SET_ACTIVITY_FLAGS (user, bits).
  std::function<void(Session&, int user, std::uint16_t bits)> set_activity_flags;
  // REMOVE_ACTIVITY (user, description offset, owner) from the current kind's list.
  std::function<void(Session&, int user, std::uint32_t offset, int owner)> remove_activity;
  // The nodes of the user's activity list of the current kind, in list order.
  std::function<std::vector<ActivityRef>(Session&, int user)> activity_list;
  // READ_GROUP_MEMBERS (owner, group, out).
  std::function<void(Session&, int owner, int group, UserSet&)> read_group_members;
  // IS_POOL of a group number, and whether the group is one of resources.
  std::function<bool(Session&, int group)> is_pool;
  std::function<bool(Session&, int group)> is_resource_group;
  // The non-work pattern of the user's weekday (0 Sunday) when his working hours apply.
  std::function<std::optional<SlotMap>(Session&, int user, int weekday)> nonwork_pattern;
  // The user's (or group's) name.
  std::function<std::string(Session&, int number)> number_name;
  // SHOW_CONFLICT_WARNING (user): the key that closed it.
  std::function<int(Session&, int user)> show_conflict_warning;
  // COPY_ITEM_TO_GUESTS (record, guests, FYI set, description): the last guest whose day was full, or 0.
  std::function<int(Session&, const ItemRecord&, const UserSet& guests, const UserSet* fyi,
                    std::span<const std::uint8_t> description)>
      copy_item_to_guests;
};

}  // namespace mrv
