// Six users (6 a resource) with their books and the system activity file, items put into their days through
// the book writer, plain records to test against, and working hours of 8:00 to 17:00: what the tests of busy
// maps, the free test and pools share.
#pragma once

#include <cstring>

#include "store/users/system_activity.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"

namespace mrv::testing {

// A map with the slots from first for count set.
inline SlotMap slots(int first, int count) {
  SlotMap m{};
  SET_SLOTS(m.bits, first, count);
  return m;
}
inline bool same(const SlotMap& a, const SlotMap& b) { return std::memcmp(a.bits, b.bits, sizeof a.bits) == 0; }

class BusyDays : public BookFixture {
 public:
  BusyDays() {
    for (int user = 1; user <= 6; ++user) add_user(user, user == kResource);
    GET_USER_NOTIFY_BITS(session, 1);  // makes the system activity file that holds the working hours
  }
  ItemRecord book(int user, int hour, int quarters, DosDate date = kToday) {
    return put_plain_item(session, {.owner = user, .date = date, .hour = hour, .quarters = quarters}).written;
  }
  ItemRecord at(int hour, int quarters, DosDate date = kToday) { return make_slot(1, date, hour, 0, quarters).record; }
  // Working hours 8:00 to 17:00 every day.
  void office_hours(int user) {
    WorkHours h{};
    h.magic = kWorkHoursMagic;
    h.applies = 1;
    for (auto& day : h.nonwork) {
      SET_SLOTS(day.bits, 0, 32);
      SET_SLOTS(day.bits, 68, 28);
    }
    ASSERT_TRUE(WRITE_WORK_HOURS(session, user, h));
  }

  static constexpr int kResource = 6;
};

}  // namespace mrv::testing
