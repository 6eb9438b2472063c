// The phone-message form as key scripts to the saved record: Anna takes a message for Carl (the name looked up,
// the fields, a flag by its letter, F10 sends), Esc sends nothing, and Carl reads it, adds a note and marks it
// done with F4; the search's view hands its key back; a message another client holds opens no form. The card
// search fills the caller's fields; the form as the screen shows it (golden files of the three modes, the
// addressee's day and in or out, a person on another server), and its palette. F8 in a message read from the
// day view forwards it to the people then picked.
#include "dos/mrv/pinkpad/pinkpad_form.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/mrv/entry/entry_actions.h"
#include "dos/ui/testing/client_fixture.h"
#include "platform/dos/vpc/bios_clock.h"
#include "platform/dos/vpc/cp437.h"
#include "platform/dos/vpc/keyboard_ring.h"
#include "platform/dosfs/dosfs.h"
#include "store/base/bitmap.h"
#include "store/base/kept_value.h"
#include "store/books/book_reader.h"
#include "store/books/book_writer.h"
#include "store/books/text_heap.h"
#include "store/cards/card_fields.h"
#include "store/cards/card_index.h"
#include "store/directory/dir_edit.h"
#include "store/edit/item_lock.h"
#include "store/files/data_file_type.h"
#include "store/phone/phone_messages.h"
#include "store/users/access_rights.h"
#include "store/users/activity_queue.h"
#include "store/users/activity_file.h"
#include "store/users/system_activity.h"
#include "tests/golden_file.h"
#include "tests/published_avail.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kTab = 0x0F09, kF4 = 0x3E00, kF7 = 0x4100, kF8 = 0x4200,
                        kF10 = 0x4400, kCtrlF = 0x2106, kCtrlP = 0x1910;

class PinkpadFormTest : public testing::ClientTest {
 protected:
  PinkpadFormTest() {
    inst.session.retry.pause = {};
    vpc::atomic_word(machine().dos().day_number).store(*vpc::day_number_of(2025, 3, 10));
    vpc::atomic_word(machine().bda().tick_count).store(vpc::ticks_of_time({9, 41, 0, 0}));
    anna = inst.add("ANNA BERG");
    carl = inst.add("CARL DAHL");
    inst.session.client.current_user = anna;
    client->run.current_user_name = "Anna Berg";
  }
  ~PinkpadFormTest() override { stop_feeding(); }
  // The script's keys go into the BIOS ring as it makes room (it holds 15).
  void keys(const std::string& text, std::vector<std::uint16_t> then) {
    for (char c : text) script.push_back(static_cast<std::uint8_t>(c));
    script.insert(script.end(), then.begin(), then.end());
  }
  std::uint16_t run_form(int mode, const ItemRecord* item = nullptr) {
    std::vector<std::uint16_t> feed;
    feed.swap(script);
    feeding = true;
    feeder = std::thread([this, feed] {
      for (std::uint16_t k : feed)
        while (feeding && !vpc::push_key(machine(), k)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const std::uint16_t key = RUN_DOS_PINKPAD(*client, mode, item);
    stop_feeding();
    return key;
  }
  void stop_feeding() {
    feeding = false;
    if (feeder.joinable()) feeder.join();
  }
  std::vector<std::uint16_t> script;
  std::atomic<bool> feeding = false;
  std::thread feeder;
  std::vector<ItemRecord> messages_of(int user) {
    ItemKindScope enotes(inst.session.client, kENotes);
    DayList list;
    LOAD_ITEMS_IN_RANGE(inst.session, list, kENotes, user, DosDate{10, 3, 2025}, DosDate{10, 3, 2025}, DayRead{});
    std::vector<ItemRecord> out;
    for (int i = 0; i < list.size(); ++i) out.push_back(list[i]);
    return out;
  }
  static std::string field(const std::uint8_t* f) { return reinterpret_cast<const char*>(f); }
  // The help file the client ships with, in the program folder.
  void install_help_file() {
    std::ifstream in(MRV_HELP_FILE, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(dosfs::create_whole(inst.path(kHelpFile, 0), bytes).ok());
  }
  // Ctrl-P in a script takes the screen as it stands then.
  void take_screens() {
    client->parts.print_screen = [this] {
      std::string text;
      for (int r = 0; r < 25; ++r) {
        std::string row = vpc::cp437_to_utf8(row_text(r));
        while (!row.empty() && row.back() == ' ') row.pop_back();
        text += row + "\n";
      }
      screens.push_back(text);
      attributes.clear();
      for (int c = 0; c < 80; ++c) attributes.push_back(attribute_at(c, 21));
    };
  }
  std::uint32_t add_card(const std::string& name, const std::string& company, const std::string& phone,
                         const std::string& ext) {
    DirEntry e{};
    put_field_text(e.name, upper(name).c_str());
    e.kind = 'C';
    set_card_text(e, kCardName, name);
    set_card_text(e, kCardCompany, company);
    set_card_text(e, kCardVoice, phone);
    set_card_text(e, kCardVoiceExt, ext);
    DirHeader header{};
    const std::uint32_t id = ADD_DIR_ENTRY(inst.session, 0, e, header);
    EXPECT_NE(id, 0u);
    ADD_CARD_KEY(inst.session, card_index_path(inst.session, kCardNameIndexNumber), card_name_key(e), id);
    ADD_CARD_KEY(inst.session, card_index_path(inst.session, kCardCompanyIndexNumber), card_company_key(e), id);
    return id;
  }
  static std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  std::vector<std::string> screens;
  std::vector<std::uint8_t> attributes;  // row 21 of the last screen taken

  int anna = 0, carl = 0;
};

TEST_F(PinkpadFormTest, AMessageTakenForACarlReachesHisBookAndHeMarksItDone) {
  keys("CARL", {kEnter});
  keys("Jan Holm", {kEnter});
  keys("Acme", {kEnter});
  keys("555 1234", {kEnter, kEnter});
  keys("Call about the offer", {kTab});
  keys("p", {kF10});
  EXPECT_EQ(run_form(kPinkpadNew), 0);
  const std::vector<ItemRecord> got = messages_of(carl);
  ASSERT_EQ(got.size(), 1u);
  std::optional<PhoneMessage> m = READ_PHONE_MESSAGE(inst.session, got[0]);
  ASSERT_TRUE(m);
  EXPECT_EQ(field(m->caller), "Jan Holm");
  EXPECT_EQ(field(m->company), "Acme");
  EXPECT_EQ(field(m->phone), "555 1234");
  EXPECT_EQ(field(m->lines[0]), "Call about the offer");
  EXPECT_EQ(field(m->taker), "Anna Berg");
  EXPECT_EQ(m->addressee.get(), carl);
  EXPECT_EQ(m->flags.get(), kPhoneCalled | kPhonePleaseCall);

  inst.session.client.current_user = carl;
  keys("rang back", {kF4});
  EXPECT_EQ(run_form(kPinkpadView, &got[0]), kF4);
  m = READ_PHONE_MESSAGE(inst.session, messages_of(carl)[0]);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->flags.get() & kPhoneDone);
  EXPECT_EQ(field(m->notes[0]), "rang back");
}

TEST_F(PinkpadFormTest, EscSendsNothingAndAHeldMessageOpensNoForm) {
  keys("CARL", {kEnter});
  keys("Jan", {kEsc});
  EXPECT_EQ(run_form(kPinkpadNew), kEsc);
  EXPECT_TRUE(messages_of(carl).empty());

  keys("CARL", {kEnter});
  keys("Eva", {kEnter, kEnter, kEnter, kEnter, kTab, kF10});
  EXPECT_EQ(run_form(kPinkpadNew), 0);
  const ItemRecord item = messages_of(carl).at(0);
  inst.session.client.current_user = carl;
  keys("", {0x5100});
  EXPECT_EQ(run_form(kPinkpadSearch, &item), 0x5100);  // the search's own key comes back
  EXPECT_FALSE(READ_PHONE_MESSAGE(inst.session, item)->flags.get() & kPhoneDone);
  auto other = inst.another_client();
  other->session.client.current_user = carl;
  other->session.client.item_kind = kENotes;
  ItemLockScope held(other->session, item);
  ASSERT_TRUE(held.held());
  client->run.batch = true;  // the data-in-use message does not wait
  EXPECT_EQ(run_form(kPinkpadView, &item), kEsc);
  EXPECT_NE(batch_log.str().find("in use"), std::string::npos) << batch_log.str();
}

// A guest who may not answer for the owner (no answer right) reads the message but cannot mark it done or
// active, nor forward it (that also needs the right to create and change): the keys sound the error tone and
// the message stays as it was, notice and all.
TEST_F(PinkpadFormTest, AGuestWithoutTheAnswerRightCannotMarkDoneActiveOrForward) {
  keys("CARL", {kEnter});
  keys("Eva", {kEnter, kEnter, kEnter, kEnter, kTab, kF10});
  ASSERT_EQ(run_form(kPinkpadNew), 0);
  const ItemRecord item = messages_of(carl).at(0);
  inst.session.client.current_user = carl;
  inst.session.client.guest_access = true;
  const struct {
    std::uint16_t rights, key;
  } cases[] = {{0, kF4}, {0, kF10}, {0, kF8}, {kRightCreateModify, kF4}, {kRightRsvp, kF8}};
  for (const auto& c : cases) {
    inst.session.client.guest_rights = c.rights;
    keys("a note", {c.key, kEsc});
    EXPECT_EQ(run_form(kPinkpadView, &item), kEsc) << std::hex << c.key << " with rights " << c.rights;
    const std::optional<PhoneMessage> m = READ_PHONE_MESSAGE(inst.session, item);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->flags.get() & kPhoneDone) << std::hex << c.key << " with rights " << c.rights;
    EXPECT_EQ(field(m->notes[0]), "") << std::hex << c.key << " with rights " << c.rights;
    EXPECT_FALSE(is_forwarded(*m)) << std::hex << c.key << " with rights " << c.rights;
  }
  inst.session.client.guest_rights = kRightRsvp;  // with the right he marks it done
  keys("a note", {kF4});
  EXPECT_EQ(run_form(kPinkpadView, &item), kF4);
  EXPECT_TRUE(READ_PHONE_MESSAGE(inst.session, item)->flags.get() & kPhoneDone);
}

// F4 on a message whose text block is shorter than its record (as an earlier build's forwarded copies were):
// nothing is saved, so its notice stays, and a message says the write failed.
TEST_F(PinkpadFormTest, F4OnAMessageThatCannotBeWrittenKeepsItsNotice) {
  keys("CARL", {kEnter});
  keys("Eva", {kEnter, kEnter, kEnter, kEnter, kTab, kF10});
  ASSERT_EQ(run_form(kPinkpadNew), 0);
  const ItemRecord item = messages_of(carl).at(0);
  inst.session.client.current_user = carl;
  ItemRecord cut = item;
  {
    const PhoneMessage m = *READ_PHONE_MESSAGE(inst.session, item);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&m);
    const auto offset = STORE_TEXT(inst.session, carl, std::vector<std::uint8_t>(bytes, bytes + 200));
    ASSERT_TRUE(offset);
    cut.description_offset = *offset;
    cut.description_length = 201;
    ItemKindScope enotes(inst.session.client, kENotes);
    RewriteOptions in_place;
    in_place.identity_offset = item.description_offset.get();
    in_place.header_only = true;
    ASSERT_TRUE(REWRITE_ITEM(inst.session, carl, cut, nullptr, in_place));
    POST_ACTIVITY(inst.session, carl, cut, 0, kNewPhoneMessage);
  }
  const auto noticed = [&] {
    ItemKindScope enotes(inst.session.client, kENotes);
    ActivityNode node;
    std::uint32_t position = 0;
    for (int more = GET_FIRST_ACTIVITY(inst.session, carl, node, position); more;
         more = GET_NEXT_ACTIVITY(inst.session, carl, node, position))
      if (node.description_offset == cut.description_offset) return true;
    return false;
  };
  keys("", {kF4, kEsc});
  EXPECT_EQ(run_form(kPinkpadView, &cut), kF4);
  EXPECT_TRUE(noticed());
  EXPECT_FALSE(READ_PHONE_MESSAGE(inst.session, cut)->flags.get() & kPhoneDone);
}

// F7, F8 and Ctrl-F in From (by name) and Company (by company): the card found fills the caller's fields.
TEST_F(PinkpadFormTest, TheCardSearchFillsTheCallersFieldsAndStepsAlongItsIndex) {
  const std::uint32_t holm = add_card("Jan Holm", "Acme", "555 1234", "12");
  const std::uint32_t berg = add_card("Jana Berg", "Birch", "555 9000", "");
  const std::uint32_t lund = add_card("Kai Lund", "Acme", "555 7777", "3");
  const struct {
    const char* name;
    std::vector<std::uint16_t> keys;  // after "Jan" in From
    std::uint32_t card;
    const char* caller;
    const char* company;
    const char* phone;
    const char* ext;
  } cases[] = {
      {"Ctrl-F searches by name", {kCtrlF}, holm, "Jan Holm", "Acme", "555 1234", "12"},
      {"F8 without a linked card searches", {kF8}, holm, "Jan Holm", "Acme", "555 1234", "12"},
      {"F8 steps to the next name", {kCtrlF, kF8}, berg, "Jana Berg", "Birch", "555 9000", ""},
      {"F7 steps back", {kCtrlF, kF8, kF7}, holm, "Jan Holm", "Acme", "555 1234", "12"},
      {"Company searches by company", {kEnter, 'A', 'c', 'm', 'e', kCtrlF, kF8}, lund, "Kai Lund", "Acme", "555 7777", "3"},
      {"nothing found leaves the fields", {kEnter, 'Z', kCtrlF}, 0, "Jan", "Z", "", ""},
  };
  for (const auto& c : cases) {
    keys("CARL", {kEnter});
    keys("Jan", c.keys);
    keys("", {kF10});
    ASSERT_EQ(run_form(kPinkpadNew), 0) << c.name;
    const std::optional<PhoneMessage> m = READ_PHONE_MESSAGE(inst.session, messages_of(carl).back());
    ASSERT_TRUE(m) << c.name;
    EXPECT_EQ(m->card_id.get(), c.card) << c.name;
    EXPECT_EQ(field(m->caller), c.caller) << c.name;
    EXPECT_EQ(field(m->company), c.company) << c.name;
    EXPECT_EQ(field(m->phone), c.phone) << c.name;
    EXPECT_EQ(field(m->extension), c.ext) << c.name;
  }
}

// The screens of the three modes, their captions and field places from the help file's blocks.
TEST_F(PinkpadFormTest, TheFormsScreensInTheirThreeModes) {
  install_help_file();
  take_screens();
  keys("CARL", {kEnter});
  keys("Jan Holm", {kEnter});
  keys("Acme", {kEnter});
  keys("555 1234", {kEnter});
  keys("12", {kEnter});
  keys("Call about the offer", {kTab});
  keys("pu", {kCtrlP, kF10});
  ASSERT_EQ(run_form(kPinkpadNew), 0);
  const ItemRecord item = messages_of(carl).at(0);
  inst.session.client.current_user = carl;
  client->run.current_user_name = "Carl Dahl";
  keys("rang back", {kCtrlP, kF4});
  ASSERT_EQ(run_form(kPinkpadView, &item), kF4);
  keys("", {kCtrlP, kEsc});
  ASSERT_EQ(run_form(kPinkpadSearch, &messages_of(carl).at(0)), kEsc);
  ASSERT_EQ(screens.size(), 3u);
  mrv::testing::expect_golden_file("dos/mrv/pinkpad/golden/new_message.txt", screens[0]);
  mrv::testing::expect_golden_file("dos/mrv/pinkpad/golden/view_message.txt", screens[1]);
  mrv::testing::expect_golden_file("dos/mrv/pinkpad/golden/search_message.txt", screens[2]);
}

// Without the help file the form has no captions, but its fields still stand at their usual places: what is
// typed shows where it is typed, in every mode.
TEST_F(PinkpadFormTest, WithoutTheHelpFileTheFieldsStandAtTheirUsualPlaces) {
  take_screens();
  keys("CARL", {kEnter});
  keys("Jan Holm", {kEnter});
  keys("Acme", {kEnter});
  keys("555 1234", {kEnter});
  keys("12", {kEnter});
  keys("Call about the offer", {kCtrlP, kF10});
  ASSERT_EQ(run_form(kPinkpadNew), 0);
  inst.session.client.current_user = carl;
  client->run.current_user_name = "Carl Dahl";
  keys("rang back", {kCtrlP, kEsc});
  ASSERT_EQ(run_form(kPinkpadView, &messages_of(carl).at(0)), kEsc);
  ASSERT_EQ(screens.size(), 2u);
  const auto row = [](const std::string& screen, int n) {
    std::size_t at = 0;
    for (int r = 0; r < n; ++r) at = screen.find('\n', at) + 1;
    return screen.substr(at, screen.find('\n', at) - at);
  };
  const struct {
    int screen, row;
    const char* text;
  } cases[] = {{0, 3, "CARL DAHL"}, {0, 7, "Jan Holm"},  {0, 9, "Acme"},     {0, 11, "555 1234"},
               {0, 14, "Call about the offer"},       {1, 2, "Anna Berg"}, {1, 7, "Jan Holm"},
               {1, 14, "Call about the offer"},       {1, 22, "rang back"}};
  for (const auto& c : cases)
    EXPECT_NE(row(screens[c.screen], c.row).find(c.text), std::string::npos)
        << c.text << " in row " << c.row << " of\n" << screens[c.screen];
}

// For User offers this office's people and directory people on other servers, never a resource; the chosen
// person's day colours the hour scale, and he is in or out (on another server: not known here). A message for
// a person on another server is sent from the taker's book.
TEST_F(PinkpadFormTest, ForUserOffersPeopleHereAndOnOtherServersWithTheirDay) {
  install_help_file();
  take_screens();
  inst.add("BOARD ROOM", 0, true);
  SET_USER_NOTIFY_BITS(inst.session, carl, kUserIsIn);
  DirEntry remote{};
  put_field_text(remote.name, "CARLA REMOTE");
  put_field_text(remote.gateway, "FARSRV");
  remote.flags = kDirPeerUser;
  DirHeader header{};
  const std::uint32_t remote_id = ADD_DIR_ENTRY(inst.session, 0, remote, header);
  ASSERT_NE(remote_id, 0u);
  SlotMap busy{};
  SET_SLOTS(busy.bits, 9 * 4, 4);  // 9:00 to 10:00
  const int zone = inst.session.directory.settings.time_zone_hours;
  mrv::testing::publish_avail(inst.session, "FARSRV", {mrv::testing::published_day_map(DosDate{10, 3, 2025}, "CARLA REMOTE", busy, zone)});
  const int first = first_shown_hour(*client);
  const int scale = 21, nine = scale + 1 + (9 - first) * 4;

  keys("BOARD", {kEnter});  // a resource is passed over: the next name that is offered
  keys("", {kCtrlP, kEsc});
  ASSERT_EQ(run_form(kPinkpadNew), kEsc);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].find("CARL DAHL"), std::string::npos) << screens[0];
  EXPECT_NE(screens[0].find(" In"), std::string::npos);
  EXPECT_EQ(attributes[nine], attributes[nine + 4]) << "Carl's day is free";

  keys("CARL", {kEnter});
  keys("", {0x4800, kF8, kCtrlP, kEsc});  // back up to For User, then the next name
  ASSERT_EQ(run_form(kPinkpadNew), kEsc);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_NE(screens[1].find("CARLA REMOTE"), std::string::npos) << screens[1];
  EXPECT_NE(screens[1].find("N/A"), std::string::npos);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(attributes[nine + i], client->colours.message) << i;
  EXPECT_EQ(attributes[nine + 4], client->colours.key_line);
  EXPECT_EQ(attributes[scale], client->colours.key_line) << "nothing before the first hour";

  // Sent to him, the message goes from Anna's book over the exchange; with no exchange here it stays with her.
  client->run.batch = true;  // the message box does not wait
  keys("CARLA", {kEnter});
  keys("Jan", {kF10});
  ASSERT_EQ(run_form(kPinkpadNew), 0);
  const std::vector<ItemRecord> kept = messages_of(anna);
  ASSERT_EQ(kept.size(), 1u);
  const std::optional<PhoneMessage> m = READ_PHONE_MESSAGE(inst.session, kept[0]);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->addressee.get(), anna) << "the current user stays who he is";
  EXPECT_EQ(m->addressee_id.get(), remote_id);
  EXPECT_EQ(field(m->for_user), "CARLA REMOTE");
  EXPECT_NE(batch_log.str().find("could not be sent"), std::string::npos) << batch_log.str();
  EXPECT_EQ(inst.session.client.current_user, anna);
  EXPECT_FALSE(inst.session.group_files.guest_index_exists) << "the run's remote-guest index is gone";
}

// The form loads its own palette over the set's and gives it back; the wide option keeps the machine's.
TEST_F(PinkpadFormTest, TheFormsOwnPaletteWhileItIsOpen) {
  for (bool wide : {false, true}) {
    client->display = DisplayFlags{};
    client->display.wide = wide;
    SET_COLOUR_SCHEME(*client);
    std::vector<std::uint8_t> during;
    bool kept_during = false;
    client->parts.print_screen = [&] {
      kept_during = client->display.restore_palette;
      const vpc::FarPtr records = client->display.palette_records;
      const std::uint8_t* loaded = machine().at(records.segment, static_cast<std::uint16_t>(records.offset + 24));
      during.assign(loaded, loaded + 18);
    };
    keys("", {kCtrlP, kEsc});
    ASSERT_EQ(run_form(kPinkpadNew), kEsc);
    EXPECT_EQ(kept_during, !wide) << wide;
    if (wide) continue;
    EXPECT_EQ(during[4], 0x34);
    EXPECT_EQ(during[14], 0x37);
    const vpc::FarPtr records = client->display.palette_records;
    const std::uint8_t* after = machine().at(records.segment, static_cast<std::uint16_t>(records.offset + 24));
    EXPECT_EQ(std::vector<std::uint8_t>(after, after + 18), std::vector<std::uint8_t>(colour_set_palette(0), colour_set_palette(0) + 18));
  }
}

// The day view's F7 (Details) and Enter (Modify) on a phone message open the form; after F8 there the people
// picked get it, its whole record with it, and only then is it marked forwarded and its notice dropped.
class PinkpadForward : public testing::DayViewTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(PinkpadForward, F8InTheFormForwardsTheMessageToThePeoplePicked) {
  install_entry_screens(*client);
  client->parts.run_pinkpad = [this](int mode, const ItemRecord* item) { return RUN_DOS_PINKPAD(*client, mode, item); };
  client->day_view.pickers.select_item_guests = [this](Client&, const UserSet& guests, bool) {
    UserSet more = guests;
    TOGGLE_BIT(more.bits, eva);
    return std::optional<UserSet>(more);
  };
  PhoneMessage m{};
  put_field_text(m.caller, "Jan Holm");
  put_field_text(m.taker, "Carl Dahl");
  put_field_text(m.for_user, "Anna Berg");
  m.addressee = static_cast<std::uint16_t>(anna);
  m.flags = kPhoneCalled;
  BUILD_PHONE_SUMMARY(m, false);
  ASSERT_EQ(SEND_PHONE_MESSAGE(inst.session, m).status, PhoneSendStatus::kSent);
  ASSERT_EQ(notices(anna, kENotes).size(), 1u);

  type({GetParam(), kF8, kEsc});
  inst.session.client.item_kind = kENotes;
  RUN_DAY_VIEW(*client);
  inst.session.client.item_kind = kENotes;
  LOAD_CURRENT_DAY_LIST(inst.session, kToday);
  ASSERT_NE(row_entry(0), nullptr);
  const ItemRecord forwarded = *row_entry(0);
  EXPECT_TRUE(stored(eva, forwarded, kENotes).found) << "Eva was picked";
  {
    KeptValue<int> as_eva(inst.session.client.current_user, eva);
    const std::optional<PhoneMessage> evas = READ_PHONE_MESSAGE(inst.session, stored(eva, forwarded, kENotes).record);
    ASSERT_TRUE(evas);
    EXPECT_EQ(field_text(evas->caller), "Jan Holm");
  }
  const std::optional<PhoneMessage> read = READ_PHONE_MESSAGE(inst.session, forwarded);
  ASSERT_TRUE(read);
  EXPECT_TRUE(is_forwarded(*read));
  EXPECT_EQ(field_text(read->caller), "Jan Holm") << "the whole record goes on";
  EXPECT_EQ(field_text(read->taker), "Carl Dahl");
  EXPECT_TRUE(notices(anna, kENotes).empty());
}

// Esc in the picker: nobody was sent it, so it is not marked forwarded and its notice stays.
TEST_P(PinkpadForward, EscInThePickerLeavesTheMessageUnmarkedWithItsNotice) {
  install_entry_screens(*client);
  client->parts.run_pinkpad = [this](int mode, const ItemRecord* item) { return RUN_DOS_PINKPAD(*client, mode, item); };
  client->day_view.pickers.select_item_guests = [](Client&, const UserSet&, bool) { return std::optional<UserSet>(); };
  PhoneMessage m{};
  put_field_text(m.caller, "Jan Holm");
  m.addressee = static_cast<std::uint16_t>(anna);
  m.flags = kPhoneCalled;
  BUILD_PHONE_SUMMARY(m, false);
  ASSERT_EQ(SEND_PHONE_MESSAGE(inst.session, m).status, PhoneSendStatus::kSent);

  type({GetParam(), kF8, kEsc});
  inst.session.client.item_kind = kENotes;
  RUN_DAY_VIEW(*client);
  inst.session.client.item_kind = kENotes;
  LOAD_CURRENT_DAY_LIST(inst.session, kToday);
  ASSERT_NE(row_entry(0), nullptr);
  const std::optional<PhoneMessage> read = READ_PHONE_MESSAGE(inst.session, *row_entry(0));
  ASSERT_TRUE(read);
  EXPECT_FALSE(is_forwarded(*read));
  EXPECT_EQ(notices(anna, kENotes).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(DetailsAndModify, PinkpadForward, ::testing::Values(std::uint16_t{0x4100}, std::uint16_t{0x1C0D}));

}  // namespace
}  // namespace mrv::dos::ui
