// The phone-message form as key scripts to the saved record: Anna takes a message for Carl (the name looked up,
// the fields, a flag by its letter, F10 sends), Esc sends nothing, and Carl reads it, adds a note and marks it
// done with F4; the search's view hands its key back; a message another client holds opens no form.
#include "dos/mrv/pinkpad/pinkpad_form.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dos/ui/testing/client_fixture.h"
#include "platform/dos/vpc/bios_clock.h"
#include "platform/dos/vpc/keyboard_ring.h"
#include "store/books/book_reader.h"
#include "store/edit/item_lock.h"
#include "store/phone/phone_messages.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kTab = 0x0F09, kF4 = 0x3E00, kF10 = 0x4400;

class PinkpadFormTest : public testing::ClientTest {
 protected:
  PinkpadFormTest() {
    inst.session.retry.pause = {};
    vpc::atomic_word(machine().dos().day_number).store(*vpc::day_number_of(2025, 3, 10));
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

}  // namespace
}  // namespace mrv::dos::ui
