// The guests' copies written by four threads give what one thread gives: two offices run the same saves, one
// after another and fanned out, and end with the same bytes in every file, the same results and the same
// messages in the same order; a guest's book held by another client ends both saves with the same message.
#include "store/items/guest_fan_out.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "store/base/bitmap.h"
#include "store/answers/rsvp_answers.h"
#include "store/base/errors.h"
#include "store/books/item_lookup.h"
#include "store/files/data_file_type.h"
#include "store/items/remove_item.h"
#include "store/items/save_item.h"
#include "store/users/activity_queue.h"
#include "tests/hold_in_child.h"
#include "tests/installation.h"
#include "tests/new_appointment.h"

namespace mrv {
namespace {

constexpr int kOwner = 1, kLastGuest = 41;
constexpr DosDate kToday{6, 3, 2025};

using Files = std::map<std::string, std::vector<std::uint8_t>>;

// Forty-one people, the first the owner; the guests' copies written by `workers` threads.
struct Office {
  explicit Office(int workers) {
    for (int n = kOwner; n <= kLastGuest; ++n)
      if (inst.add("USER " + std::to_string(n), n) != n) std::abort();
    session.client.current_user = kOwner;
    session.client.selected_date = kToday;
    inst.main.clock.set({{0, 0, 0, 9}, kToday});
    session.parallel_fan_out.workers = workers;
    inst.ui.events.clear();
  }

  // A new appointment with the guests first .. last.
  void edit_new(int first, int last, const std::string& text) {
    session.day_list.current.reset();
    testing::put_new_appointment(session, kOwner, kToday, guests(first, last), UserSet{}, text);
  }
  static UserSet guests(int first, int last) {
    UserSet set{};
    for (int n = first; n <= last; ++n) TOGGLE_BIT(set.bits, n);
    return set;
  }

  // What a save gave back, as text.
  std::string save() {
    const SaveResult r = SAVE_ITEM(session);
    std::string out = "status " + std::to_string(static_cast<int>(r.status)) + ", full";
    for (int guest : r.full_guests) out += " " + std::to_string(guest);
    return out;
  }

  // The guest accepts ('Y') or declines ('N') his copy of the item in the edit buffer.
  void answer(int guest, char what) {
    session.client.current_user = guest;
    ItemRecord copy = FIND_ITEM_IN_BOOK(session, guest, session.edit.item.record).record;
    if (what == 'Y') ACCEPT_ITEM(session, copy);
    else DECLINE_COPY(session, copy);
    session.client.current_user = kOwner;
  }
  // The owner's record as stored, with its answer counters, into the edit buffer.
  void reload() {
    session.edit.item.record = FIND_ITEM_IN_BOOK(session, kOwner, session.edit.item.record).record;
    session.edit.current_item = &session.edit.item.record;
  }

  // Every file below the data directory, by its path there.
  Files files() const {
    Files out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(inst.data)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      out[std::filesystem::relative(e.path(), inst.data)] = {std::istreambuf_iterator<char>(in), {}};
    }
    return out;
  }
  // The UI's events, with the data directory's path taken out of the texts.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const auto& e : inst.ui.events) {
      std::string line = e.kind + ": " + e.text + " / " + e.second_line;
      for (auto at = line.find(inst.data); at != std::string::npos; at = line.find(inst.data))
        line.replace(at, inst.data.size(), "DATA");
      out.push_back(line);
    }
    return out;
  }

  testing::Installation inst;
  Session& session = inst.session;
};

// The files that one office has and the other has not, or has with other bytes.
std::vector<std::string> differing(const Files& a, const Files& b) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : a)
    if (!b.count(name) || b.at(name) != bytes) names.push_back(name);
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) names.push_back(name);
  return names;
}

struct Scenario {
  const char* name;
  std::function<std::string(Office&)> run;  // what the office's saves gave
};

const Scenario kScenarios[] = {
    {"a new meeting", [](Office& o) {
       o.edit_new(2, kLastGuest, "Town meeting");
       return o.save();
     }},
    {"guests added, kept and taken off", [](Office& o) {
       o.edit_new(2, 30, "Town meeting");
       std::string out = o.save();
       o.session.edit.item.guests = Office::guests(10, kLastGuest);
       const std::string text = "Town meeting, moved";
       o.session.edit.description.assign(text.begin(), text.end());
       out += "; " + o.save();
       return out + "; messages " + std::to_string(o.inst.ui.count("message"));
     }},
    {"answered guests taken off", [](Office& o) {
       o.edit_new(2, kLastGuest, "Town meeting");
       std::string out = o.save();
       for (int n = 2; n <= 14; ++n) o.answer(n, n <= 8 ? 'Y' : 'N');
       o.reload();
       const ItemRecord& r = o.session.edit.item.record;
       out += "; counted " + std::to_string(r.accepted_or_note_length) + " " + std::to_string(r.declined_people());
       o.session.edit.item.guests = Office::guests(10, kLastGuest);
       TOGGLE_BIT(o.session.edit.item.guests.bits, kOwner);
       out += "; " + o.save();
       out += "; counted " + std::to_string(r.accepted_or_note_length) + " " + std::to_string(r.declined_people());
       return out;
     }},
    {"the meeting withdrawn", [](Office& o) {
       o.edit_new(2, kLastGuest, "Town meeting");
       std::string out = o.save();
       ItemRecord r = o.session.edit.item.record;
       o.session.edit.current_item = nullptr;
       REMOVE_ITEM(o.session, r);
       return out;
     }},
    {"another client's writes between the saves", [](Office& o) {
       o.edit_new(2, kLastGuest, "Town meeting");
       std::string out = o.save();
       // What the workers read for the first save is stale by the second: the guests' books, activity files
       // and text heaps have changed under them.
       auto other = o.inst.another_client();
       Session& s = other->session;
       s.client.current_user = 2;
       s.client.selected_date = kToday;
       testing::put_new_appointment(s, 2, kToday, Office::guests(3, kLastGuest), UserSet{}, "Their meeting");
       out += "; theirs " + std::to_string(static_cast<int>(SAVE_ITEM(s).status));
       for (int n = 3; n <= 20; ++n) CLEAR_ALL_ACTIVITY(s, n);
       o.edit_new(2, kLastGuest, "Town meeting again");
       return out + "; " + o.save();
     }},
    {"a guest's book damaged", [](Office& o) {
       std::filesystem::resize_file(dosfs::host_path(o.inst.path(kAppointmentBook, 20)).value, 10);
       o.edit_new(2, kLastGuest, "Town meeting");
       std::string out = o.save();
       o.edit_new(2, kLastGuest, "Town meeting again");  // the damage is not reported twice
       out += "; " + o.save();
       return out + "; messages " + std::to_string(o.inst.ui.count("message"));
     }},
};

class FanOutScenario : public ::testing::TestWithParam<Scenario> {};

// Two offices' files, but those that tell the installations apart from the start (their salts), which the
// saves must leave as they were.
std::vector<std::string> differing_after(const Office& one, const Office& four, const Files& one_before,
                                         const Files& four_before) {
  const std::vector<std::string> own = differing(one_before, four_before);
  const Files a = one.files(), b = four.files();
  std::vector<std::string> names;
  for (const std::string& name : differing(a, b))
    if (std::find(own.begin(), own.end(), name) == own.end()) names.push_back(name);
  for (const std::string& name : own)
    if (a.at(name) != one_before.at(name) || b.at(name) != four_before.at(name)) names.push_back(name);
  return names;
}

TEST_P(FanOutScenario, GivesTheFilesResultsAndMessagesOfOneThread) {
  Office one(1), four(4);
  const Files one_before = one.files(), four_before = four.files();
  const std::string by_one = GetParam().run(one);
  const std::string by_four = GetParam().run(four);
  EXPECT_EQ(by_four, by_one);
  EXPECT_EQ(four.shown(), one.shown());
  EXPECT_EQ(differing_after(one, four, one_before, four_before), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Saves, FanOutScenario, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// A guest's book that another client holds through the save (of a new meeting, or of a change that rewrites
// every guest's copy): after the bounded retries the save ends with "cannot open" and the book's path, as one
// thread ends it; every guest before it has his copy.
class HeldGuestBook : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(HeldGuestBook, EndsTheSaveAsOneThreadEndsIt) {
  const auto [held, change] = GetParam();
  Office one(1), four(4);
  const Files one_before = one.files(), four_before = four.files();
  for (Office* o : {&one, &four}) {
    o->edit_new(2, kLastGuest, "Town meeting");
    if (change) {
      ASSERT_EQ(o->save(), "status 0, full");
      const std::string text = "Town meeting, moved";
      o->session.edit.description.assign(text.begin(), text.end());
    }
    testing::HoldInChild holder(o->inst.path(kAppointmentBook, held), 0x12);
    ASSERT_TRUE(holder.ok());
    EXPECT_THROW(o->save(), FatalStoreError);
  }
  EXPECT_EQ(four.shown(), one.shown());
  ASSERT_FALSE(one.shown().empty());
  EXPECT_EQ(one.shown().back().find("message: "), 0u);
  for (int n = kOwner; n <= held; ++n) {
    for (int type : {kAppointmentBook, kActivityFile, kTextHeap})
      EXPECT_EQ(testing::file_bytes(four.inst.path(type, n)), testing::file_bytes(one.inst.path(type, n))) << n;
  }
  // Past the held book, only guests that other threads had begun while it waited can differ: fewer than the
  // guests a save may begin ahead of the first one not done.
  int begun = 0;
  for (int n = held + 1; n <= kLastGuest; ++n)
    begun += testing::file_bytes(four.inst.path(kAppointmentBook, n)) !=
             testing::file_bytes(one.inst.path(kAppointmentBook, n));
  EXPECT_LT(begun, static_cast<int>(4 * kGuestsAheadPerWorker));
  if (held == kLastGuest) {
    EXPECT_EQ(differing_after(one, four, one_before, four_before), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(FirstMiddleLast, HeldGuestBook,
                         ::testing::Combine(::testing::Values(2, 20, kLastGuest), ::testing::Bool()));

// The workers, their threads and their sessions are made by the first save that fans out and kept for the
// session's later saves; asking for another number of threads makes them anew.
TEST(FanOutCrew, IsKeptForTheSessionsLaterSaves) {
  Office four(4);
  four.edit_new(2, kLastGuest, "Town meeting");
  ASSERT_EQ(four.save(), "status 0, full");
  const std::shared_ptr<FanOutCrew> made = four.session.parallel_fan_out.crew;
  ASSERT_NE(made, nullptr);
  four.edit_new(2, 3, "Small meeting");  // two guests: two of the four write
  ASSERT_EQ(four.save(), "status 0, full");
  four.edit_new(2, kLastGuest, "Town meeting again");
  ASSERT_EQ(four.save(), "status 0, full");
  EXPECT_EQ(four.session.parallel_fan_out.crew, made);
  four.session.parallel_fan_out.workers = 2;
  four.edit_new(2, kLastGuest, "Town meeting, third");
  ASSERT_EQ(four.save(), "status 0, full");
  EXPECT_NE(four.session.parallel_fan_out.crew, made);
}

// Left to itself (workers 0, the default) a save writes its guests one after another below kAutoFanOutFrom guests
// and with threads from there; a number set is used as set, and a client with its own file rules keeps the loop.
TEST(FanOutChoice, TheSaveChoosesByItsGuestsUnlessTheSessionSays) {
  testing::Installation inst;
  Session& session = inst.session;
  ASSERT_EQ(session.parallel_fan_out.workers, 0);
  struct Case {
    int workers;
    std::size_t guests;
    bool fanned;
  };
  const Case cases[] = {{0, 1, false},   {0, 10, false}, {0, kAutoFanOutFrom - 1, false}, {0, kAutoFanOutFrom, true},
                        {0, 1000, true}, {1, 1000, false}, {3, 2, true},                  {3, 1, false}};
  for (const Case& c : cases) {
    session.parallel_fan_out.workers = c.workers;
    EXPECT_EQ(fans_out(session, c.guests), c.fanned) << c.workers << " workers, " << c.guests << " guests";
  }
}

}  // namespace
}  // namespace mrv
