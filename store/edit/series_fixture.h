// A five-day daily series (6 to 10 March, 10:00 for an hour) of the owner with two people and the room as
// guests, and readers of what each book holds of it afterwards: which copies, at what time, the notices, and
// the owner's counters.
#pragma once

#include <string>

#include "store/books/book_reader.h"
#include "store/books/edit_buffer.h"
#include "store/items/repeat_copies.h"
#include "store/items/save_item.h"
#include "tests/guest_fixture.h"

namespace mrv::testing {

class SeriesFixture : public GuestFixture {
 public:
  static constexpr int kCopies = 5;

  static DosDate copy_date(int copy) { return march(5 + copy); }  // copy 1 on 6 March

  void save_series() {
    edit_new(set_of({kAnn, kBob, kRoom}), {}, "Planning");
    RepeatRule& r = session.edit.repeat;
    r = RepeatRule{};
    r.kind = kRepeatEveryNDays;
    r.value = 1;
    r.span = kCopies - 1;
    r.allow_saturday = r.allow_sunday = 1;
    ASSERT_TRUE(SAVE_ITEM(session));
    ASSERT_TRUE(CREATE_REPEATS(session));
    serial = session.edit.item.record.serial;
    session.edit = EditBuffer{};
  }

  // The user's live copy of the series on the copy's day, read into the current day list as a view reads it.
  ItemRecord* open_copy(int user, int copy) {
    session.client.current_user = user;
    session.day_list.single_day_load = true;
    LOAD_CURRENT_DAY_LIST(session, copy_date(copy));
    DayList& list = session.day_list.current;
    for (int i = 0; i < list.size(); ++i)
      if (list[i].owner == kOwner && list[i].serial == serial && !(list[i].flags & kItemNotice)) return &list[i];
    return nullptr;
  }

  // The owner's copy into the editor, as the client loads the item of the current row.
  void load_copy_for_edit(int copy) {
    ItemRecord* own = open_copy(kOwner, copy);
    ASSERT_NE(own, nullptr);
    session.rings.items.SET_ITEM_ROW(own, 0);
    session.rings.items.current_row = 0;
    LOAD_ITEM_FOR_EDIT(session);
  }

  // The user's stored copy of the series on the copy's day, if any.
  std::optional<ItemRecord> stored_copy(int user, int copy) {
    for (const ItemSlot& s : day_slots(user, copy_date(copy)))
      if (s.record.owner == kOwner && s.record.serial == serial && !(s.record.flags & kItemNotice)) return s.record;
    return std::nullopt;
  }

  // One character a copy: '1' when the user holds it, '0' when not.
  std::string copies_held(int user) {
    std::string held;
    for (int c = 1; c <= kCopies; ++c) held += stored_copy(user, c) ? '1' : '0';
    return held;
  }

  // The start hour of each copy the user holds ('-' for none), as one string of hours.
  std::string copy_hours(int user) {
    std::string hours;
    for (int c = 1; c <= kCopies; ++c) {
      auto r = stored_copy(user, c);
      hours += (hours.empty() ? "" : " ") + (r ? std::to_string(r->start_hour) : std::string("-"));
    }
    return hours;
  }

  // The notices in the user's book over the series' days, and the texts' first words.
  int notices(int user, const std::string& prefix = {}) {
    int n = 0;
    for (int c = 1; c <= kCopies; ++c)
      for (const ItemSlot& s : day_slots(user, copy_date(c)))
        if ((s.record.flags & kItemNotice) &&
            text_of(user, s.record.description_offset, s.record.description_length).rfind(prefix, 0) == 0)
          ++n;
    return n;
  }

  // The owner's declined count of each copy he holds ('-' for none).
  std::string owner_declines() {
    std::string counts;
    for (int c = 1; c <= kCopies; ++c) {
      auto r = stored_copy(kOwner, c);
      counts += r ? static_cast<char>('0' + r->declined_people()) : '-';
    }
    return counts;
  }

  std::uint16_t serial = 0;
};

}  // namespace mrv::testing
