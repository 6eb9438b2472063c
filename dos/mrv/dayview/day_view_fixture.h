// A DOS client on an installation of three people and a room, dated 10 March 2025 (the engine's test clock),
// with helpers that store appointments, tasks and e-notes as their owners and load the current kind's list into
// the rows as the preview does. Book and text-heap checkers run over every user at the end.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/dayview/item_list.h"
#include "dos/mrv/dayview/rows.h"
#include "dos/ui/testing/client_fixture.h"
#include "tests/book_builder.h"
#include "store/base/bitmap.h"
#include "store/books/book_check.h"
#include "store/books/book_reader.h"
#include "store/books/edit_buffer.h"
#include "store/books/item_lookup.h"
#include "store/books/heap_check.h"
#include "store/items/save_item.h"
#include "store/users/activity_queue.h"

namespace mrv::dos::ui::testing {

using mrv::testing::make_date;

class DayViewTest : public ClientTest {
 protected:
  static constexpr DosDate kToday{10, 3, 2025};

  DayViewTest() {
    anna = inst.add("Anna Berg");
    carl = inst.add("Carl Dahl");
    eva = inst.add("Eva Fisk");
    room = inst.add("Room A", 0, true);
    log_on(anna);
    client->run.today = {10, 3, 2025};
    inst.session.client.selected_date = kToday;
  }

  void TearDown() override {
    for (int user : {anna, carl, eva, room})
      for (int kind : {kAppointments, kTasks, kENotes})
        EXPECT_EQ(check_book_file(inst.session, user, kind), std::vector<std::string>{}) << user;
    for (int user : {anna, carl, eva, room})
      EXPECT_EQ(check_text_heap(inst.session, user), std::vector<std::string>{}) << user;
  }

  void log_on(int user) {
    inst.session.client.current_user = inst.session.client.logon_user = user;
    client->run.current_user_name = name_of(user);
  }
  std::string name_of(int user) const {
    return user == anna ? "Anna Berg" : user == carl ? "Carl Dahl" : user == eva ? "Eva Fisk" : "Room A";
  }

  static UserSet set_of(std::initializer_list<int> users) {
    UserSet set{};
    for (int u : users) TOGGLE_BIT(set.bits, u);
    return set;
  }

  // Stores an entry of the kind as its owner; the owner's record.
  ItemRecord save(int owner, int kind, const std::string& text, const DosDate& date = kToday, int hour = 10,
                  std::initializer_list<int> guests = {}, int duration = 4, std::initializer_list<int> fyi = {}) {
    Session& s = inst.session;
    const int kept_user = s.client.current_user, kept_kind = s.client.item_kind;
    const DosDate kept_date = s.client.selected_date;
    s.client.current_user = owner;
    s.client.item_kind = kind;
    s.edit = EditBuffer{};
    ItemRecord& r = s.edit.item.record;
    r.owner = static_cast<std::uint16_t>(owner);
    r.date = r.second_date = r.first_date = date;
    r.start_hour = static_cast<std::uint8_t>(kind == kAppointments ? hour : 0);
    r.start_minute = static_cast<std::uint8_t>(kind == kTasks ? '5' : 0);
    r.duration = static_cast<std::uint16_t>(duration);
    r.alarm = kNoAlarm;
    UserSet set = set_of(guests);
    if (guests.size() != 0) {
      TOGGLE_BIT(set.bits, owner);
      r.flags = kItemHasGuests;
    } else {
      TOGGLE_BIT(set.bits, owner);
    }
    s.edit.item.guests = set;
    s.edit.info_guests = set_of(fyi);
    s.edit.description.assign(text.begin(), text.end());
    EXPECT_TRUE(SAVE_ITEM(s)) << text;
    const ItemRecord saved = s.edit.item.record;
    s.edit = EditBuffer{};
    s.client.current_user = kept_user;
    s.client.item_kind = kept_kind;
    s.client.selected_date = kept_date;
    return saved;
  }

  // Anna's vacation "Ski" from today to `last`, saved as a day mark; its serial. The edit buffer is left empty.
  std::uint16_t save_vacation(DosDate last) { return save_mark(kToday, last, kMarkVacation, "Ski"); }

  // Anna's day mark of the kind from `first` to `last` with the text; its serial. The edit buffer is left empty.
  std::uint16_t save_mark(const DosDate& first, const DosDate& last, std::uint16_t kind, const std::string& text) {
    Session& s = inst.session;
    s.edit = EditBuffer{};
    ItemRecord& r = s.edit.item.record;
    r.owner = static_cast<std::uint16_t>(anna);
    r.date = r.first_date = first;
    r.second_date = last;
    r.flags = kItemDayMark;
    r.mark_kind = static_cast<std::uint16_t>(kMarkDayMark | kind);
    r.duration = 96;
    r.alarm = kNoAlarm;
    s.edit.item.guests = set_of({anna});
    s.edit.description.assign(text.begin(), text.end());
    s.edit.day_mark_kind = static_cast<std::uint16_t>(kMarkDayMark | kind);
    if (!SAVE_ITEM(s)) ADD_FAILURE() << "the day mark " << text << " was not saved";
    const std::uint16_t serial = s.edit.item.record.serial.get();
    s.edit = EditBuffer{};
    return serial;
  }

  // The current kind's list loaded for the selected date and written from its first entry.
  void show_list(int kind) {
    inst.session.client.item_kind = kind;
    LOAD_CURRENT_DAY_LIST(inst.session, inst.session.client.selected_date);
    WRITE_LIST_HEADING(*client);
    WRITE_ITEM_ROWS(*client, first_list_entry(*client));
  }
  ItemRecord* row_entry(int row) { return inst.session.rings.items.GET_ITEM_ROW(row); }

  // The view of the kind run over the keys typed.
  int run(std::initializer_list<std::uint16_t> keys, int kind = kAppointments) {
    type(keys);
    inst.session.client.item_kind = kind;
    return RUN_DAY_VIEW(*client);
  }
  // The offsets of the user's notices of the kind.
  std::vector<std::uint32_t> notices(int user, int kind) {
    const int kept = inst.session.client.item_kind;
    inst.session.client.item_kind = kind;
    std::vector<std::uint32_t> offsets;
    ActivityNode node;
    std::uint32_t position = 0;
    for (int more = GET_FIRST_ACTIVITY(inst.session, user, node, position); more;
         more = GET_NEXT_ACTIVITY(inst.session, user, node, position))
      offsets.push_back(node.description_offset);
    inst.session.client.item_kind = kept;
    return offsets;
  }
  FoundItem stored(int user, const ItemRecord& item, int kind = kAppointments) {
    const int kept = inst.session.client.item_kind;
    inst.session.client.item_kind = kind;
    FoundItem f = FIND_ITEM_IN_BOOK(inst.session, user, item);
    inst.session.client.item_kind = kept;
    return f;
  }
  std::string cells(int row, int from, int count) { return row_text(row).append(80, ' ').substr(from, count); }

  int anna = 0, carl = 0, eva = 0, room = 0;
};

}  // namespace mrv::dos::ui::testing
