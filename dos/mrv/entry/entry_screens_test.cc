// The entry screens over a real installation: an appointment created with people and a room from an empty day,
// the editing loop's keys as scripts (what is stored, what the loop gives back), a change moving an entry in
// every book, a refused change leaving the old one, the conflict box, and the repeat screens' answers.
#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/mrv/dayview/item_text.h"
#include "dos/mrv/entry/edit_loop.h"
#include "dos/mrv/entry/entry_actions.h"
#include "dos/mrv/entry/entry_fixture.h"
#include "dos/mrv/entry/entry_save.h"
#include "dos/mrv/entry/repeat_screens.h"
#include "store/base/bitmap.h"
#include "store/base/kept_value.h"
#include "store/base/texts.h"
#include "store/books/book_file.h"
#include "store/books/book_reader.h"
#include "store/books/day_index.h"
#include "store/books/day_queries.h"
#include "store/books/text_heap.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/edit/replace_item.h"
#include "store/edit/series_copies.h"
#include "store/items/repeat_copies.h"
#include "store/items/repeat_rule.h"
#include "store/directory/group_files.h"
#include "store/exchange/remote_guest_index.h"
#include "store/edit/item_lock.h"
#include "store/items/next_day_copy.h"
#include "store/users/access_rights.h"
#include "store/users/activity_file.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/users/system_activity.h"
#include "store/directory/dir_edit.h"
#include "tests/directory_support.h"
#include "tests/published_avail.h"

namespace mrv::dos::ui {
namespace {

using mrv::testing::make_date;
using testing::keys_of;
constexpr std::uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kF5 = 0x3F00, kF8 = 0x4200, kF9 = 0x4300, kF10 = 0x4400,
                        kRight = 0x4D00, kCtrlX = 0x2D18;

class EntryScreens : public testing::DayViewTest {
 protected:
  EntryScreens() {
    install_entry_screens(*client);
    client->day_view.pickers.select_item_guests = [this](Client&, const UserSet& guests, bool) -> std::optional<UserSet> {
      ++people_picks;
      if (!pick_people) return std::nullopt;
      if (pick_exactly) return *pick_exactly;
      UserSet more = guests;
      for (int u : {carl, eva})
        if (!TEST_BIT(more.bits, u)) TOGGLE_BIT(more.bits, u);
      // People of other servers, as the directory selection behind the picker keys them.
      if (!remote_ids.empty()) {
        OPEN_GUEST_INDEX(inst.session);
        for (std::uint32_t id : remote_ids) ADD_DIR_GUEST_TO_INDEX(inst.session, id);
      }
      return more;
    };
    client->day_view.pickers.select_group_members = [this](Client&, const UserSet& guests, bool) -> std::optional<UserSet> {
      ++resource_picks;
      UserSet more = guests;
      if (!TEST_BIT(more.bits, room)) TOGGLE_BIT(more.bits, room);
      return more;
    };
    inst.session.client.item_kind = kAppointments;
  }

  template <typename Routine>
  auto keyed(const std::vector<std::uint16_t>& keys, Routine routine) {
    return testing::with_keys_on(machine(), keys, routine);
  }

  // The live records of the user's book of the kind on the day, notices included.
  std::vector<ItemRecord> records_of(int user, const DosDate& date, int kind = kAppointments) {
    KeptValue<int> kept(inst.session.client.item_kind, kind);
    std::vector<ItemRecord> out;
    BookFile book(inst.session, user, kind, OpenOptions{.may_be_missing = true});
    const auto day = book_day_of(inst.session.range, date);
    if (book && day && book.day_block(*day) != kNoBlock)
      if (auto run = book.read_run(book.day_block(*day)))
        for (std::uint32_t at : run->slot_offsets()) {
          const ItemRecord r = run->slot_at(at).record;
          if (!r.is_deleted() && r.owner != 0) out.push_back(r);
        }
    return out;
  }
  // The entries of the user's book of the kind on the day: the live records that are no notices.
  std::vector<ItemRecord> day_of(int user, const DosDate& date = kToday, int kind = kAppointments) {
    std::vector<ItemRecord> out;
    for (const ItemRecord& r : records_of(user, date, kind))
      if (!(r.flags & kItemNotice)) out.push_back(r);
    return out;
  }

  // A new entry of the kind in the edit buffer, as Ins leaves it.
  void new_entry(int kind) {
    inst.session.client.item_kind = kind;
    LOAD_EDIT_ITEM(*client, true);
    ItemRecord& r = inst.session.edit.item.record;
    r.owner = static_cast<std::uint16_t>(anna);
    r.date = r.first_date = r.second_date = kToday;
    r.start_hour = 10;
    r.duration = 4;
    if (kind == kTasks) r.start_minute = '5';
  }

  // A person or resource of another server in the directory, as the exchange enters him.
  std::uint32_t remote_entry(const char* name, std::uint16_t flags) {
    DirEntry e = mrv::testing::named_entry(name, flags);
    put_field_text(e.gateway, "FARSRV");
    DirHeader header{};
    return ADD_DIR_ENTRY(inst.session, 0, e, header);
  }
  // A person and a resource of another server, each busy at 10:00 today by what their server published.
  void remote_guests_busy_at_ten() {
    Session& s = inst.session;
    remote_person = remote_entry("PAT REMOTE", kDirPeerUser);
    remote_room = remote_entry("BIG ROOM", kDirPeerUser | kDirResource);
    SlotMap busy{};
    SET_SLOTS(busy.bits, 40, 4);
    const int zone = s.directory.settings.time_zone_hours;
    mrv::testing::publish_avail(s, "FARSRV", {mrv::testing::published_day_map(kToday, "PAT REMOTE", busy, zone),
                                              mrv::testing::published_day_map(kToday, "BIG ROOM", busy, zone)});
  }
  // The user's record of the owner's entry as stored now, found by the owner and serial its copies share.
  std::optional<ItemRecord> copy_of(int user, const ItemRecord& owners, const DosDate& date) {
    KeptValue<int> kept(inst.session.client.item_kind, kAppointments);
    BookFile book(inst.session, user, kAppointments, OpenOptions{.may_be_missing = true});
    return FIND_DAY_COPY(book, date, owners.owner, owners.serial.get());
  }
  // The user's note on his copy.
  std::string note_of(int user, const ItemRecord& copy) {
    std::vector<std::uint8_t> text(copy.accepted_or_note_length, 0);
    if (copy.answers_or_note_offset == 0 ||
        !READ_ITEM_TEXT(inst.session, user, copy.answers_or_note_offset, text, kAppointments))
      return {};
    return std::string(text.begin(), std::find(text.begin(), text.end(), 0));
  }
  std::string text_of(int user, const ItemRecord& r) {
    std::vector<std::uint8_t> text(r.description_length, 0);
    if (!READ_ITEM_TEXT(inst.session, user, r.description_offset, text, kAppointments)) return {};
    return std::string(text.begin(), std::find(text.begin(), text.end(), 0));
  }
  // Anna's series "Series" at 10:00 with Carl and Eva, from a Monday: the first, the Wednesday, the Friday
  // and (the Sunday skipped) the next Tuesday.
  void make_series(const DosDate& monday) {
    inst.session.client.selected_date = monday;
    keyed(keys_of("\r10\r11\r\rY\rSeries", {kF8, kF10}), [&] { return RUN_DAY_VIEW(*client); });
    ASSERT_TRUE(client->day_view.open_repeat_menu);
    keyed(keys_of("2\r3\rNY"), [&] {
      ASK_DAILY_REPEAT(*client);
      return 0;
    });
    DosDate last = monday;
    ADD_DAYS(last, 8);
    ASSERT_EQ(day_of(anna, last).size(), 1u);
  }

  // The texts of the user's notices on the day.
  std::vector<std::string> notice_texts(int user, const DosDate& date) {
    std::vector<std::string> texts;
    for (const ItemRecord& r : records_of(user, date))
      if (r.flags & kItemNotice) texts.push_back(text_of(user, r));
    return texts;
  }

  std::vector<std::string> boxes_shown() const {
    std::vector<std::string> shown;
    for (const auto& event : inst.ui.events)
      if (event.kind == "message") shown.push_back(event.text + "|" + event.second_line);
    return shown;
  }

  std::uint32_t remote_person = 0, remote_room = 0;
  bool pick_people = true;
  int people_picks = 0, resource_picks = 0;
  std::vector<std::uint32_t> remote_ids;
  std::optional<UserSet> pick_exactly;  // the people picker's whole answer
};

TEST_F(EntryScreens, AnEmptyDayStartsTheFormAndTheEntryReachesEveryGuestsBook) {
  keyed(keys_of("\r10\r11\r\r\rBudget", {kF8, kF9, kF10, kEsc}), [&] { return RUN_DAY_VIEW(*client); });
  for (int user : {anna, carl, eva, room}) {
    const std::vector<ItemRecord> day = day_of(user);
    ASSERT_EQ(day.size(), 1u) << user;
    EXPECT_EQ(day[0].start_hour, 10);
    EXPECT_EQ(day[0].duration, 4);
    EXPECT_EQ(day[0].owner, anna);
  }
  EXPECT_EQ(day_of(carl)[0].flags & (kItemAccepted | kItemDeclined), 0) << "a person answers himself";
  EXPECT_EQ(people_picks, 1);
  EXPECT_EQ(resource_picks, 1);
}

TEST_F(EntryScreens, AnAppointmentHandedOverIsMadeAtOnceWithItsTimeAndGuests) {
  save(anna, kAppointments, "Already there", kToday, 8);
  ItemRecord& preset = client->day_view.preset_entry;
  preset.date = kToday;
  preset.start_hour = 11;
  preset.start_minute = 30;
  preset.duration = 2;
  client->day_view.preset_guests = set_of({anna, carl, room});
  client->day_view.create_preset = true;
  // The steps begin at the alarm: alarm, repeat, the text, F10; then the view is left.
  keyed(keys_of("\r\rHanded over", {kF10, kEsc}), [&] { return RUN_DAY_VIEW(*client); });
  EXPECT_FALSE(client->day_view.create_preset);
  for (int user : {anna, carl, room}) {
    const std::vector<ItemRecord> day = day_of(user);
    const auto found = std::find_if(day.begin(), day.end(), [](const ItemRecord& r) { return r.start_hour == 11; });
    ASSERT_NE(found, day.end()) << user;
    EXPECT_EQ(found->start_minute, 30);
    EXPECT_EQ(found->duration, 2);
    EXPECT_EQ(found->owner, anna);
  }
  EXPECT_EQ(people_picks, 0);
  const std::vector<ItemRecord> evas = day_of(eva);
  EXPECT_TRUE(std::none_of(evas.begin(), evas.end(), [](const ItemRecord& r) { return r.start_hour == 11; }));
}

TEST_F(EntryScreens, InvitingAtF10PicksPeopleOnce) {
  keyed(keys_of("\r10\r11\r\r\rTeam", {kF10, 'Y', kEsc}), [&] { return RUN_DAY_VIEW(*client); });
  EXPECT_EQ(day_of(carl).size(), 1u);
  EXPECT_EQ(day_of(eva).size(), 1u);
  EXPECT_EQ(people_picks, 1);
}

struct LoopCase {
  const char* name;
  int kind;
  std::vector<std::uint16_t> keys;
  bool pick_people;
  std::size_t stored;  // entries in Anna's book afterwards
  bool result;
};

class LoopScripts : public EntryScreens, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopScripts, StoreOrNot) {
  const LoopCase& c = GetParam();
  pick_people = c.pick_people;
  new_entry(c.kind);
  EntryEdit edit;
  const bool result = keyed(c.keys, [&] { return RUN_ENTRY_EDIT_LOOP(*client, edit); });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(day_of(anna, kToday, c.kind).size(), c.stored);
}

// F10 alone in an appointment asks "Invite people Y/[N]:"; Enter there is N.
INSTANTIATE_TEST_SUITE_P(
    EditLoop, LoopScripts,
    ::testing::Values(
        LoopCase{"EscThenF10Stores", kAppointments, keys_of("x", {kEsc, kF10}), true, 1, true},
        LoopCase{"EscThenEnterGoesOnEditing", kAppointments, keys_of("x", {kEsc, kEnter, kF10, kEnter}), true, 1, true},
        LoopCase{"EscThenEscAbandons", kAppointments, keys_of("x", {kEsc, kEsc}), true, 0, false},
        LoopCase{"F10OnAnEmptyDescriptionAbandons", kAppointments, {kF10}, true, 0, false},
        LoopCase{"ANewEntryWithTextIsStored", kAppointments, keys_of("x", {kF10, kEnter}), true, 1, true},
        LoopCase{"F5InAnAppointmentAsksToAbort", kAppointments, keys_of("x", {kF5, kEsc}), true, 0, false},
        LoopCase{"F5InATaskStoresAndStartsAnother", kTasks, keys_of("x", {kF5, kEsc, kEsc}), true, 1, false},
        LoopCase{"InvitingWithoutASelectionAsksToAbort", kAppointments, keys_of("x", {kF10, 'Y', kEsc}), false, 0,
                 false}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST_F(EntryScreens, ANewTasksFirstLineStartsWithItsPriority) {
  new_entry(kTasks);
  EntryEdit edit;
  keyed(keys_of("call", {kF10, kEnter}), [&] { return RUN_ENTRY_EDIT_LOOP(*client, edit); });
  ASSERT_EQ(day_of(anna, kToday, kTasks).size(), 1u);
  const std::string first(inst.session.edit.lines[inst.session.edit.line_order[0]].data());
  EXPECT_EQ(first.substr(0, 2), "5>");
}

// A task whose priority character lies above "9" shows none, and the edit copy's priority becomes 0.
TEST_F(EntryScreens, APriorityAboveNineIsShownAsNoneAndReset) {
  new_entry(kTasks);
  ItemRecord& r = inst.session.edit.item.record;
  r.start_minute = ':';
  SHOW_ITEM_DETAILS(*client, nullptr);
  EXPECT_EQ(cells(13, 29, 16), "PRIORITY (1-9): ");
  EXPECT_EQ(cells(13, 45, 1), " ");
  EXPECT_EQ(r.start_minute, '0');
  r.start_minute = '7';
  SHOW_ITEM_DETAILS(*client, nullptr);
  EXPECT_EQ(cells(13, 45, 1), "7");
}

TEST_F(EntryScreens, ANewTimeMovesTheEntryInEveryBook) {
  save(anna, kAppointments, "Review", kToday, 10, {carl});
  show_list(kAppointments);
  // Enter on the row; the date taken, start 9 (the end stays), Enter through end, alarm and repeat; F10 stores.
  keyed({kEnter, kEnter, '9', kEnter, kEnter, kEnter, kEnter, kF10, kEsc}, [&] { return RUN_DAY_VIEW(*client); });
  for (int user : {anna, carl}) {
    const std::vector<ItemRecord> day = day_of(user);
    ASSERT_EQ(day.size(), 1u) << user;
    EXPECT_EQ(day[0].start_hour, 9) << user;
  }
}

TEST_F(EntryScreens, EscInTheFieldsOfAChangeRestoresThemAndStoresNothing) {
  const ItemRecord saved = save(anna, kAppointments, "Review", kToday, 10, {carl});
  show_list(kAppointments);
  keyed({kEnter, kEnter, '9', kEsc, kEsc}, [&] { return RUN_DAY_VIEW(*client); });
  const std::vector<ItemRecord> day = day_of(anna);
  ASSERT_EQ(day.size(), 1u);
  EXPECT_EQ(day[0].start_hour, 10);
  EXPECT_EQ(day[0].description_offset, saved.description_offset);
}

TEST_F(EntryScreens, AMoveToAFullDayLeavesTheOldEntryEverywhere) {
  const DosDate next = make_date(11, 3, 2025);
  for (int i = 0; i < 47; ++i) save(anna, kAppointments, "f" + std::to_string(i), next, 0, {}, 1);
  const ItemRecord saved = save(anna, kAppointments, "Review", kToday, 10, {carl});
  show_list(kAppointments);
  inst.session.rings.items.current_row = 0;
  LOAD_EDIT_ITEM(*client);
  inst.session.edit.item.record.date = next;
  inst.session.edit.previous.record = saved;
  EXPECT_NE(REPLACE_CHANGED_ITEM(inst.session), ReplaceResult::kReplaced);
  EXPECT_EQ(day_of(anna).size(), 1u);
  EXPECT_EQ(day_of(carl).size(), 1u);
}

TEST_F(EntryScreens, ABusyGuestsWarningSendsBackToThePickerAndEnterStores) {
  save(carl, kAppointments, "Busy", kToday, 10);
  // Esc at the warning naming Carl goes back to the people picker; nothing is written.
  inst.ui.message_answers = {27};
  keyed(keys_of("\r10\r11\r\r\rPlan", {kF8, kF10, kEsc, kEsc, kEsc}), [&] { return RUN_DAY_VIEW(*client); });
  ASSERT_NE(inst.ui.last("message"), nullptr);
  EXPECT_EQ(inst.ui.last("message")->second_line, " Carl Dahl");
  EXPECT_EQ(day_of(anna).size(), 0u);
  EXPECT_EQ(day_of(eva).size(), 0u);
  EXPECT_EQ(people_picks, 2);
  // Enter at the warning stores.
  inst.ui.message_answers = {13};
  keyed(keys_of("\r10\r11\r\r\rPlan", {kF8, kF10, kEsc}), [&] { return RUN_DAY_VIEW(*client); });
  EXPECT_EQ(day_of(anna).size(), 1u);
  EXPECT_EQ(day_of(eva).size(), 1u);
}

// Remote guests are tested before anything is written: a busy remote resource stops the save whatever the
// answer and sends back to the people picker (where the directory's guests are picked); a busy remote person
// lets Enter go on.
TEST_F(EntryScreens, ABusyRemoteGuestIsTestedBeforeTheEntryIsWritten) {
  inst.session.flavour = ClientFlavour::kDos;
  remote_guests_busy_at_ten();
  const std::string person = std::string(text_by_number(493)) + "| PAT REMOTE";
  const std::string resource = std::string(text_by_number(494)) + "| BIG ROOM";

  remote_ids = {remote_person, remote_room};
  inst.ui.message_answers = {13};  // the room comes first, in name order: Enter does not let it pass
  keyed(keys_of("\r10\r11\r\r\rPlan", {kF8, kF10, kEsc, kEsc, kEsc}), [&] { return RUN_DAY_VIEW(*client); });
  EXPECT_EQ(boxes_shown(), (std::vector<std::string>{resource}));
  EXPECT_EQ(people_picks, 2);
  for (int user : {anna, carl, eva}) EXPECT_EQ(day_of(user).size(), 0u) << user;
  EXPECT_FALSE(inst.session.group_files.guest_index_exists) << "the index goes with the entry";

  inst.ui.events.clear();
  remote_ids = {remote_person};
  inst.ui.message_answers = {27};
  keyed(keys_of("\r10\r11\r\r\rPlan", {kF8, kF10, kEsc, kEsc, kEsc}), [&] { return RUN_DAY_VIEW(*client); });
  EXPECT_EQ(boxes_shown(), (std::vector<std::string>{person}));
  EXPECT_EQ(day_of(anna).size(), 0u);

  inst.ui.events.clear();
  inst.ui.message_answers = {13};
  keyed(keys_of("\r10\r11\r\r\rPlan", {kF8, kF10, kEsc}), [&] { return RUN_DAY_VIEW(*client); });
  EXPECT_EQ(boxes_shown(), (std::vector<std::string>{person}));
  const std::vector<ItemRecord> stored = day_of(anna);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_NE(stored[0].remote_list_offset, 0u) << "the remote guest's list is stored with the entry";
  EXPECT_EQ(day_of(carl).size(), 1u);
  EXPECT_EQ(remote_guest_keys(inst.session, stored[0]).size(), 1u);
}

// ---- the guest's-change form ----

// Carl's note on his copy of Anna's entry, made private: his copy alone holds it, and Anna hears of it.
TEST_F(EntryScreens, AGuestsPrivateNoteIsOnHisCopyOnlyAndTheOwnerIsTold) {
  const ItemRecord owners = save(anna, kAppointments, "Review", kToday, 10, {carl});
  const std::size_t told = notices(anna, kAppointments).size();
  log_on(carl);
  show_list(kAppointments);
  // Enter on the row, Enter keeps the alarm; the note, F10, Y at "Make note PRIVATE Y/[N]:"; Esc leaves.
  std::vector<std::uint16_t> keys = {kEnter, kEnter};
  for (std::uint16_t k : keys_of("My note", {kF10, 'Y', kEsc})) keys.push_back(k);
  keyed(keys, [&] { return RUN_DAY_VIEW(*client); });
  const std::optional<ItemRecord> mine = copy_of(carl, owners, kToday);
  ASSERT_TRUE(mine);
  EXPECT_EQ(note_of(carl, *mine).substr(0, 7), "My note");
  EXPECT_NE(mine->flags2 & kItem2Private, 0);
  const std::optional<ItemRecord> hers = copy_of(anna, owners, kToday);
  ASSERT_TRUE(hers);
  EXPECT_EQ(hers->flags2 & kItem2Private, 0);
  EXPECT_EQ(text_of(anna, *hers), "Review");
  EXPECT_EQ(notices(anna, kAppointments).size(), told + 1) << "the owner is told";
}

// The guest's form names the note's state and author, the entry it answers and the alarm at its own column.
TEST_F(EntryScreens, TheGuestsFormShowsWhoseNoteAnswersWhat) {
  save(anna, kAppointments, "Review of the plans", kToday, 10, {carl});
  log_on(carl);
  show_list(kAppointments);
  inst.session.rings.items.current_row = client->day_view.current_row;
  EditLoadOptions options;
  options.personal_note = true;
  LOAD_ITEM_FOR_EDIT(inst.session, options);
  SHOW_ITEM_DETAILS(*client, nullptr, PanelForm::kGuestNote);
  EXPECT_EQ(cells(13, 5, 53), " Attached Notes By: Carl Dahl RE: Review of the plans");
  EXPECT_EQ(cells(13, 64, 11), " ALARM:None");
  inst.session.edit.item.record.flags2 |= kItem2Private;
  SHOW_ITEM_DETAILS(*client, nullptr, PanelForm::kGuestNote);
  EXPECT_EQ(cells(13, 5, 20), " PRIVATE Notes By: C");
}

// F8 in the guest's form forwards the entry through the owner's save: only with her grant does Eva get it.
TEST_F(EntryScreens, F8InTheGuestsFormForwardsOnlyWithTheOwnersGrant) {
  for (const bool granted : {false, true}) {
    SCOPED_TRACE(granted ? "granted" : "not granted");
    const DosDate day = granted ? make_date(11, 3, 2025) : kToday;
    log_on(anna);
    inst.session.client.selected_date = day;
    const ItemRecord owners = save(anna, kAppointments, "Forward me", day, 10, {carl});
    if (granted) ASSERT_EQ(SET_ACCESS_RIGHTS(inst.session, carl, anna, kRightCreateModify), 1);
    log_on(carl);
    show_list(kAppointments);
    inst.ui.guest_selections.push_back(set_of({anna, carl, eva}));
    keyed({kEnter, kEnter, kF8, kEsc, kEsc}, [&] { return RUN_DAY_VIEW(*client); });
    EXPECT_EQ(copy_of(eva, owners, day).has_value(), granted);
    EXPECT_TRUE(copy_of(carl, owners, day).has_value()) << "Carl keeps his copy";
    inst.ui.guest_selections.clear();
  }
}

// Y at "Attach reply note" after an answer opens the guest's form on the answered copy.
TEST_F(EntryScreens, YAtAttachReplyNoteKeepsTheNoteOnTheAnsweredCopy) {
  const ItemRecord owners = save(anna, kAppointments, "Review", kToday, 10, {carl});
  log_on(carl);
  show_list(kAppointments);
  keyed(keys_of("YYThanks", {kF10, 'N', kEsc}), [&] { return RUN_DAY_VIEW(*client); });
  const std::optional<ItemRecord> mine = copy_of(carl, owners, kToday);
  ASSERT_TRUE(mine);
  EXPECT_NE(mine->flags & kItemAccepted, 0);
  EXPECT_EQ(note_of(carl, *mine).substr(0, 6), "Thanks");
  EXPECT_EQ(mine->flags2 & kItem2Private, 0);
}

// ---- day marks ----

// Anna's vacation of three days, its end moved two days on in its view (which ends after a mark's change):
// stored; onto another mark (refused by the overlap rules); abandoned at the abort question (the old mark
// kept). Each case in a week of its own.
TEST_F(EntryScreens, AVacationsDatesChangeOrStayAsTheyWere) {
  struct Case {
    const char* what;
    bool other_mark;
    std::vector<std::uint16_t> keys;  // after the new end date
    std::vector<int> days;            // from the first day on
  };
  const std::vector<Case> cases = {
      {"changed", false, {kF10}, {0, 1, 2, 3, 4}},
      {"overlapping another mark", true, {}, {0, 1, 2}},
      {"abandoned", false, {kEsc, kEsc}, {0, 1, 2}},
  };
  int week = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosDate first = kToday;
    ADD_DAYS(first, 7 * week++);
    const auto day = [&](int n) {
      DosDate d = first;
      ADD_DAYS(d, n);
      return d;
    };
    save_mark(first, day(2), kMarkVacation, "Ski");
    if (c.other_mark) save_mark(day(4), day(5), kMarkVacation, "Trip");
    inst.session.client.selected_date = first;
    inst.session.edit.day_mark_kind = kMarkDayMark | kMarkVacation;
    show_list(kAppointments);
    std::vector<std::uint16_t> keys = {kEnter, kEnter, kRight, kRight, kEnter};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    keyed(keys, [&] { return RUN_DAY_VIEW(*client); });
    std::vector<int> days;
    for (int n = 0; n <= 5; ++n)
      for (const ItemRecord& r : day_of(anna, day(n)))
        if ((r.flags & kItemDayMark) && text_of(anna, r) == "Ski") days.push_back(n);
    EXPECT_EQ(days, c.days);
    inst.session.edit = EditBuffer{};
  }
}

// ---- conflicts ----

TEST_F(EntryScreens, ABusyResourcesWarningSendsBackToTheResourcePicker) {
  save(room, kAppointments, "Booked", kToday, 10);
  inst.ui.message_answers = {13};  // Enter does not let a resource pass
  keyed(keys_of("\r10\r11\r\r\rPlan", {kF9, kF10, kEsc, kEsc, kEsc}), [&] { return RUN_DAY_VIEW(*client); });
  ASSERT_NE(inst.ui.last("message"), nullptr);
  EXPECT_EQ(inst.ui.last("message")->text, text_by_number(494));
  EXPECT_EQ(inst.ui.last("message")->second_line, " Room A");
  EXPECT_EQ(resource_picks, 2);
  EXPECT_EQ(people_picks, 0);
  EXPECT_EQ(day_of(anna).size(), 0u);
  EXPECT_EQ(day_of(room).size(), 1u) << "the room's own booking alone";
}

// ---- series ----

// A copy's text changed: Y carries it to the later copies, N takes the copy out of its series.
class SeriesCopyChange : public EntryScreens, public ::testing::WithParamInterface<char> {};

TEST_P(SeriesCopyChange, GoesToTheLaterCopiesOnYOnly) {
  const char answer = GetParam();
  const auto day = [&](int n) {
    DosDate d = kToday;
    ADD_DAYS(d, n);
    return d;
  };
  make_series(kToday);
  const ItemRecord first = day_of(anna).at(0);
  inst.session.client.selected_date = day(2);
  show_list(kAppointments);
  // Enter on the copy, the five fields taken, "New " typed into the text, F10, the answer.
  std::vector<std::uint16_t> keys = {kEnter, kEnter, kEnter, kEnter, kEnter, kEnter};
  for (std::uint16_t k : keys_of("New ", {kF10, static_cast<std::uint16_t>(answer), kEsc})) keys.push_back(k);
  keyed(keys, [&] { return RUN_DAY_VIEW(*client); });
  const std::vector<ItemRecord> changed = day_of(anna, day(2));
  ASSERT_EQ(changed.size(), 1u);
  const std::string text = text_of(anna, changed[0]);
  EXPECT_NE(text.find("New "), std::string::npos) << text;
  const std::vector<ItemRecord> later = day_of(anna, day(4));
  ASSERT_EQ(later.size(), 1u);
  if (answer == 'Y') {
    EXPECT_EQ(changed[0].serial, first.serial);
    EXPECT_EQ(text_of(anna, later[0]), text);
    const std::vector<ItemRecord> carls = day_of(carl, day(8));
    ASSERT_EQ(carls.size(), 1u);
    EXPECT_EQ(text_of(anna, carls[0]), text) << "the guest's copy points at the changed text";
  } else {
    EXPECT_NE(changed[0].serial, first.serial) << "a single entry";
    EXPECT_EQ(changed[0].flags2 & (kItem2Series | kItem2RepeatCopy), 0);
    EXPECT_EQ(text_of(anna, later[0]), "Series");
  }
  EXPECT_EQ(day_of(carl, day(2)).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, SeriesCopyChange, ::testing::Values('Y', 'N'),
                         [](const ::testing::TestParamInfo<char>& info) { return std::string(1, info.param); });

// A guest taken off a series copy with Y is told "DESELECTED: " for that copy and each later one changed, and
// has no copy of them left; the copies before it stay his.
TEST_F(EntryScreens, AGuestTakenOffTheSeriesIsToldForExactlyTheCopiesChanged) {
  make_series(kToday);
  const auto day = [&](int n) {
    DosDate d = kToday;
    ADD_DAYS(d, n);
    return d;
  };
  pick_exactly = set_of({anna, carl});
  inst.session.client.selected_date = day(2);
  show_list(kAppointments);
  keyed({kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kF8, kF10, 'Y', kEsc}, [&] { return RUN_DAY_VIEW(*client); });
  const std::string deselected(text_by_number(310));
  EXPECT_EQ(day_of(eva, kToday).size(), 1u) << "the copy before the change stays";
  for (int n : {2, 4, 8}) {
    EXPECT_TRUE(day_of(eva, day(n)).empty()) << n;
    const std::vector<std::string> told = notice_texts(eva, day(n));
    ASSERT_EQ(told.size(), 1u) << n;
    EXPECT_EQ(told[0].substr(0, deselected.size()), deselected) << n << ": " << told[0];
    for (const ItemRecord& r : records_of(eva, day(n)))
      if (r.flags & kItemNotice) {
        EXPECT_EQ(r.flags2 & (kItem2Series | kItem2RepeatCopy), 0) << "the notice is Eva's own, of no series";
        EXPECT_EQ(r.owner, eva);
      }
    EXPECT_EQ(day_of(carl, day(n)).size(), 1u) << n;
  }
}

// A copy moved to another date leaves its series and moves in every book.
TEST_F(EntryScreens, ASeriesCopyMovedLeavesItsSeries) {
  make_series(kToday);
  const ItemRecord first = day_of(anna).at(0);
  inst.session.client.selected_date = make_date(14, 3, 2025);
  show_list(kAppointments);
  keyed({kEnter, kRight, kEnter, kEnter, kEnter, kEnter, kEnter, kF10, kEsc}, [&] { return RUN_DAY_VIEW(*client); });
  for (int user : {anna, carl, eva}) {
    EXPECT_TRUE(day_of(user, make_date(14, 3, 2025)).empty()) << user;
    const std::vector<ItemRecord> moved = day_of(user, make_date(15, 3, 2025));
    ASSERT_EQ(moved.size(), 1u) << user;
    EXPECT_NE(moved[0].serial, first.serial) << user;
    ASSERT_EQ(day_of(user, make_date(18, 3, 2025)).size(), 1u) << user;
  }
  EXPECT_EQ(day_of(anna, make_date(15, 3, 2025))[0].flags2 & (kItem2Series | kItem2RepeatCopy), 0);
  EXPECT_EQ(day_of(anna, make_date(18, 3, 2025))[0].serial, first.serial) << "the rest of the series stays";
}

// Copy to Specific Day: one copy of the entry on the date given, in every guest's book, marked as a series'
// last, with the entry's serial.
TEST_F(EntryScreens, CopyToSpecificDaySavesOneCopyOnTheDateGiven) {
  keyed(keys_of("\r10\r11\r\rY\rCopied", {kF8, kF10}), [&] { return RUN_DAY_VIEW(*client); });
  ASSERT_TRUE(client->day_view.open_repeat_menu);
  const ItemRecord first = day_of(anna).at(0);
  keyed({kRight, kRight, kRight, kEnter}, [&] {
    COPY_TO_SPECIFIC_DAY(*client);
    return 0;
  });
  EXPECT_FALSE(client->day_view.open_repeat_menu);
  for (int user : {anna, carl, eva}) {
    const std::vector<ItemRecord> copy = day_of(user, make_date(13, 3, 2025));
    ASSERT_EQ(copy.size(), 1u) << user;
    EXPECT_EQ(copy[0].serial, first.serial) << user;
  }
  const ItemRecord copy = day_of(anna, make_date(13, 3, 2025)).at(0);
  EXPECT_EQ(copy.flags2 & (kItem2Series | kItem2LastOfSeries), kItem2Series | kItem2LastOfSeries);
  EXPECT_EQ(text_of(anna, copy), "Copied");
  EXPECT_EQ(iso_date_text(inst.session.client.selected_date), iso_date_text(kToday));
}

// Ctrl-X inside the editing loop of a change unwinds to the menu: the entry's lock is given back, the key-line
// and help stacks are as before, and the entry is as it was.
TEST_F(EntryScreens, CtrlXInsideTheLoopLeavesNoLockAndTheStacksAsBefore) {
  const ItemRecord owners = save(anna, kAppointments, "Review", kToday, 10, {carl});
  show_list(kAppointments);
  const int key_depth = client->stacks.key_depth, depth = client->stacks.depth;
  const std::vector<std::uint16_t> keys = {kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, 'x', kCtrlX};
  EXPECT_THROW(keyed(keys, [&] { return RUN_DAY_VIEW(*client); }), AbortToMenu);
  EXPECT_EQ(client->stacks.key_depth, key_depth);
  EXPECT_EQ(client->stacks.depth, depth);
  ItemLockScope again(inst.session, *copy_of(anna, owners, kToday));
  EXPECT_TRUE(again.held()) << "the lock was given back";
  EXPECT_EQ(text_of(anna, *copy_of(anna, owners, kToday)), "Review");
  EXPECT_FALSE(inst.session.group_files.guest_index_exists);
}

struct RepeatCase {
  const char* name;
  void (*screen)(Client&);
  std::vector<std::uint16_t> keys;
  int kind, value, week, step, span;
  const char* message;
};

class RepeatAnswers : public EntryScreens, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatAnswers, GiveTheRuleOrTheMessage) {
  const RepeatCase& c = GetParam();
  client->run.batch = true;  // the messages go to the log
  keyed(c.keys, [&] {
    c.screen(*client);
    return 0;
  });
  const RepeatRule& r = inst.session.edit.repeat;
  EXPECT_EQ(r.kind.get(), c.kind);
  if (c.kind != 0) {
    EXPECT_EQ(r.value.get(), c.value);
    EXPECT_EQ(r.week.get(), c.week);
    EXPECT_EQ(r.step.get(), c.step);
    EXPECT_EQ(r.span.get(), c.span);
  }
  EXPECT_EQ(batch_log.str(), std::string(c.message) + (c.message[0] ? "\n" : ""));
}

// "Are you sure?" answered N keeps the rule unmade; here the rule is read before that answer.
std::vector<std::uint16_t> answers(std::initializer_list<const char*> lines) {
  std::vector<std::uint16_t> keys;
  for (const char* l : lines) {
    for (const char* p = l; *p; ++p) keys.push_back(static_cast<std::uint8_t>(*p));
    keys.push_back(kEnter);
  }
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    RepeatScreens, RepeatAnswers,
    ::testing::Values(
        RepeatCase{"DailyOf100Refused", ASK_DAILY_REPEAT, answers({"101"}), 0, 0, 0, 0, 0,
                   " Day interval must be between 1 and 100 "},
        RepeatCase{"Daily27TimesRefused", ASK_DAILY_REPEAT, answers({"100", "27"}), 0, 0, 0, 0, 0,
                   " Day interval must be between 1 and 26 "},
        RepeatCase{"WeeklyOf101Refused", ASK_WEEKLY_REPEAT, answers({"101"}), 0, 0, 0, 0, 0,
                   " Day interval must be between 1 and 100 "},
        RepeatCase{"SeventhWeekRefused", ASK_MONTHLY_WEEKDAY_REPEAT, answers({"7"}), 0, 0, 0, 0, 0,
                   " Valid input is 1, 2, .., 4 or L for last "},
        RepeatCase{"NoSuchDay", ASK_MONTHLY_WEEKDAY_REPEAT, answers({"2", "XYZ"}), 0, 0, 0, 0, 0, " Invalid day "},
        RepeatCase{"ThirteenMonthsRefused", ASK_MONTHLY_WEEKDAY_REPEAT, answers({"2", "TU", "13"}), 0, 0, 0, 0, 0,
                   " Sorry, invalid month. "},
        RepeatCase{"FiveTimesThreeMonthsRefused", ASK_MONTHLY_WEEKDAY_REPEAT, answers({"L", "MON", "3", "5"}), 0, 0,
                   0, 0, 0, " Sorry, valid input is 1 to 12 months "},
        RepeatCase{"Day32LeavesSilently", ASK_MONTHLY_DAY_REPEAT, answers({"32"}), 0, 0, 0, 0, 0, ""},
        RepeatCase{"Day0LeavesSilently", ASK_MONTHLY_DAY_REPEAT, answers({"0"}), 0, 0, 0, 0, 0, ""}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

TEST(WeekdayNames, FirstThreeLettersFindTheDay) {
  struct Case {
    const char* answer;
    int day;
  };
  for (const Case& c : {Case{"TU", 2}, Case{"T", 2}, Case{"SUN", 0}, Case{"SATURDAY", 6}, Case{"MON", 1},
                        Case{"", 255}, Case{"XYZ", 255}, Case{"UN", 0}})
    EXPECT_EQ(PARSE_WEEKDAY_NAME(c.answer), c.day) << c.answer;
}

TEST_F(EntryScreens, RepeatDailyMakesTheCopiesInEveryBookAndMarksTheLast) {
  // Daily, every 2 days, 3 times, weekends N, sure: the entry and three copies, one serial.
  keyed(keys_of("\r10\r11\r\rY\rSeries", {kF8, kF10}), [&] { return RUN_DAY_VIEW(*client); });
  ASSERT_TRUE(client->day_view.open_repeat_menu);
  ASSERT_EQ(day_of(anna).size(), 1u);
  keyed(keys_of("2\r3\rNY"), [&] {
    ASK_DAILY_REPEAT(*client);
    return 0;
  });
  LEAVE_REPEAT_PERIOD(*client);
  ASSERT_EQ(day_of(anna).size(), 1u) << batch_log.str();
  // 10 March 2025 is a Monday: 12, 14 and (the 16th a Sunday, skipped) 18 March.
  const std::uint16_t serial = day_of(anna)[0].serial.get();
  for (int user : {anna, carl, eva}) {
    int copies = 0;
    for (int d : {12, 14, 18}) {
      const std::vector<ItemRecord> day = day_of(user, make_date(d, 3, 2025));
      ASSERT_EQ(day.size(), 1u) << user << " day " << d;
      EXPECT_EQ(day[0].serial.get(), serial);
      ++copies;
      const bool last = d == 18;
      EXPECT_EQ((day[0].flags2 & (kItem2Series | kItem2LastOfSeries)) == (kItem2Series | kItem2LastOfSeries), last)
          << user << " day " << d;
    }
    EXPECT_EQ(copies, 3);
    EXPECT_TRUE(day_of(user, make_date(16, 3, 2025)).empty());
  }
}

// Each copy of a series is tested against the remote guests and gets a remote-guest list of its own; a copy
// turned back at its warning is skipped and the series goes on.
TEST_F(EntryScreens, ASeriesCopysRemoteGuestsAreTestedAndStoredWithIt) {
  inst.session.flavour = ClientFlavour::kDos;
  Session& s = inst.session;
  remote_person = remote_entry("PAT REMOTE", kDirPeerUser);
  SlotMap busy{};
  SET_SLOTS(busy.bits, 40, 4);
  mrv::testing::publish_avail(s, "FARSRV", {mrv::testing::published_day_map(make_date(14, 3, 2025), "PAT REMOTE",
                                                                            busy, s.directory.settings.time_zone_hours)});
  remote_ids = {remote_person};
  keyed(keys_of("\r10\r11\r\rY\rSeries", {kF8, kF10}), [&] { return RUN_DAY_VIEW(*client); });
  ASSERT_TRUE(client->day_view.open_repeat_menu);
  EXPECT_TRUE(boxes_shown().empty());
  const ItemRecord first = day_of(anna).at(0);
  ASSERT_NE(first.remote_list_offset, 0u);
  inst.ui.message_answers = {27};
  keyed(keys_of("2\r3\rNY"), [&] {
    ASK_DAILY_REPEAT(*client);
    return 0;
  });
  EXPECT_EQ(boxes_shown(), (std::vector<std::string>{std::string(text_by_number(493)) + "| PAT REMOTE"}));
  EXPECT_TRUE(day_of(anna, make_date(14, 3, 2025)).empty()) << "the copy turned back";
  EXPECT_TRUE(day_of(carl, make_date(14, 3, 2025)).empty());
  for (int d : {12, 18}) {
    const std::vector<ItemRecord> day = day_of(anna, make_date(d, 3, 2025));
    ASSERT_EQ(day.size(), 1u) << d;
    EXPECT_NE(day[0].remote_list_offset, 0u) << d;
    EXPECT_NE(day[0].remote_list_offset, first.remote_list_offset) << "a list of its own";
    EXPECT_EQ(remote_guest_keys(s, day[0]).size(), 1u) << d;
    EXPECT_EQ(day_of(carl, make_date(d, 3, 2025)).size(), 1u) << d;
  }
  EXPECT_FALSE(s.group_files.guest_index_exists);
}

TEST_F(EntryScreens, LeavingTheRepeatMenuWithoutASeriesClearsTheRepeatMark) {
  keyed(keys_of("\r10\r11\r\rY\rSolo", {kF10, kEnter}), [&] { return RUN_DAY_VIEW(*client); });
  ASSERT_TRUE(client->day_view.open_repeat_menu);
  ASSERT_NE(day_of(anna)[0].flags2 & kItem2RepeatCopy, 0);
  LEAVE_REPEAT_PERIOD(*client);
  EXPECT_EQ(day_of(anna)[0].flags2 & kItem2RepeatCopy, 0);
}

TEST_F(EntryScreens, SmallTests) {
  EXPECT_FALSE(IS_RESOURCE_GROUP(*client, 12));
  EXPECT_FALSE(IS_RESOURCE_GROUP(*client, 1201));
  ItemRecord entry{};
  entry.date = kToday;
  entry.start_hour = 10;
  entry.duration = 4;
  EXPECT_TRUE(IS_IN_WORK_HOURS(*client, anna, entry)) << "no work hours set: any time";
  EXPECT_EQ(GET_REMOTE_ORIGINATOR_NAME(*client, entry), "");
}

// Work hours 9:00 to 17:00 on Mondays: an entry inside them, touching either end, or reaching past them.
TEST_F(EntryScreens, IsInWorkHoursTestsTheEntrysQuartersAgainstTheWeekdaysPattern) {
  WorkHours hours{};
  hours.magic = kWorkHoursMagic;
  hours.applies = 1;
  const int monday = GET_WEEKDAY(kToday);
  hours.start[monday] = make_hour_minute(9, 0);
  hours.end[monday] = make_hour_minute(17, 0);
  SET_SLOTS(hours.nonwork[monday].bits, 0, 36);
  SET_SLOTS(hours.nonwork[monday].bits, 68, 28);
  GET_USER_NOTIFY_BITS(inst.session, anna);  // the file of the working hours, made at the first look
  ASSERT_TRUE(WRITE_WORK_HOURS(inst.session, anna, hours));
  struct Case {
    int hour, minute, quarters;
    bool inside;
  };
  for (const Case& c : {Case{10, 0, 4, true}, Case{9, 0, 32, true}, Case{8, 45, 2, false}, Case{16, 30, 3, false},
                        Case{17, 0, 1, false}, Case{8, 0, 48, false}}) {
    ItemRecord entry{};
    entry.date = kToday;
    entry.start_hour = static_cast<std::uint8_t>(c.hour);
    entry.start_minute = static_cast<std::uint8_t>(c.minute);
    entry.duration = static_cast<std::uint16_t>(c.quarters);
    EXPECT_EQ(IS_IN_WORK_HOURS(*client, anna, entry), c.inside) << c.hour << ":" << c.minute << " " << c.quarters;
  }
}

// Only a defined resource group above 1200 is one: not a people group, not a pool, not a user's number.
TEST_F(EntryScreens, IsResourceGroupTellsResourceGroupsFromPeopleGroupsAndPools) {
  Session& s = inst.session;
  const UserSet people = set_of({carl, eva});
  const UserSet rooms = set_of({room});
  const int team = ADD_GROUP(s, anna, "$TEAM", kGroupDefined, &people);
  const int rooms_group = ADD_GROUP(s, anna, "$ROOMS", kGroupDefined | kGroupResources, &rooms);
  const int pool = ADD_GROUP(s, anna, "$POOL", kGroupDefined | kGroupResources | kGroupPoolToggle, &rooms);
  ASSERT_GT(team, 1200);
  ASSERT_GT(rooms_group, 1200);
  ASSERT_GT(pool, 1200);
  EXPECT_FALSE(IS_RESOURCE_GROUP(*client, team));
  EXPECT_TRUE(IS_RESOURCE_GROUP(*client, rooms_group));
  EXPECT_FALSE(IS_RESOURCE_GROUP(*client, pool));
  EXPECT_FALSE(IS_RESOURCE_GROUP(*client, room)) << "a resource is no group";
  EXPECT_FALSE(IS_RESOURCE_GROUP(*client, 1360)) << "past the group table's numbers in use";
}

}  // namespace
}  // namespace mrv::dos::ui
