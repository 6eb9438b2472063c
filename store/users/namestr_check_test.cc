/*
 * Makes an installation with three users, keeps the bytes of its namestr.dat, and checks that
 * undamaged bytes give no faults. Each damage case then works on a fresh copy of those bytes, so
 * no case inherits another's change, and must bring up its own fault text. The last test covers a
 * cut file and an absent one.
 */
#include "store/users/namestr_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "store/users/name_table.h"
#include "tests/installation.h"

namespace mrv {
namespace {

using testing::file_bytes;
using testing::Installation;

class NamestrCheck : public ::testing::Test {
 protected:
  NamestrCheck() {
    for (const char* name : {"ANNA", "BERT", "CARL"}) inst.add(name);
    clean = file_bytes(inst.path(kNameFile, 0));
  }
  // The faults of the clean file after a change.
  Faults after(const std::function<void(SystemHeader&, InitialsList&, UserRecord*)>& damage) {
    std::vector<std::uint8_t> bytes = clean;
    auto* header = reinterpret_cast<SystemHeader*>(bytes.data());
    auto* initials = reinterpret_cast<InitialsList*>(bytes.data() + kInitialsOffset);
    // Stepping back one record lets the user number serve as the index: records[1] lies at 43008
    // and records[2] at 43072.
    auto* records = reinterpret_cast<UserRecord*>(bytes.data() + kUserRecordsOffset) - 1;  // records[n]: user n
    damage(*header, *initials, records);
    return check_namestr_bytes(bytes);
  }
  static bool names(const Faults& faults, const std::string& text) {
    for (const auto& f : faults)
      if (f.find(text) != std::string::npos) return true;
    return false;
  }

  Installation inst;
  std::vector<std::uint8_t> clean;
};

TEST_F(NamestrCheck, ACleanFileHasNoFaults) { EXPECT_EQ(check_namestr_bytes(clean), Faults{}); }

TEST_F(NamestrCheck, NamesEachBrokenInvariant) {
  const struct {
    const char* fault;
    std::function<void(SystemHeader&, InitialsList&, UserRecord*)> damage;
  } cases[] = {
      {"user 2 is allocated but his record is flagged deleted", [](auto&, auto&, UserRecord* r) { r[2].flags = 1; }},
      {"user 2's record names number 3", [](auto&, auto&, UserRecord* r) { r[2].number = 3; }},
      {"does not carry the hash", [](auto&, auto&, UserRecord* r) { r[2].name[0] = 'X'; }},
      {"user 4, who is not allocated", [](SystemHeader& h, auto&, auto*) { h.initials_head = 4; }},
      {"meets user 1 a second time",
       [](SystemHeader& h, auto&, UserRecord* r) {
         // User 1 becomes both the head of his bucket and his own successor, so a walk that did
         // not notice repeats would never end.
         const int b = NAME_BUCKET(r[1].hash);
         r[1].next_in_bucket = 1;
         h.bucket_heads[b] = 1;
       }},
      {"user 3 is in no name bucket",
       [](SystemHeader& h, auto&, UserRecord* r) { h.bucket_heads[NAME_BUCKET(r[3].hash)] = 0; }},
      {"user 3 is missing from the initials chain", [](auto&, InitialsList& i, auto*) { i.entries[2].next = 0; }},
      {"out of order",
       [](SystemHeader& h, InitialsList& i, auto*) {
         // The chain now runs 2, 1, 3: still every user once and a proper end, so only the order
         // is wrong.
         h.initials_head = 2;
         i.entries[2].next = 1;
         i.entries[1].next = 3;
       }},
      {"initials entry does not hold", [](auto&, InitialsList& i, auto*) { i.entries[1].second = 'X'; }},
  };
  for (const auto& c : cases) {
    const Faults faults = after(c.damage);
    // One damage may raise several faults, so the expected text need only occur in one of them.
    EXPECT_TRUE(names(faults, c.fault)) << c.fault << "\n" << (faults.empty() ? "(none)" : faults.front());
    for (const auto& f : faults) EXPECT_EQ(f.rfind("namestr.dat: ", 0), 0u) << f;
  }
}

TEST_F(NamestrCheck, AShortFileIsAFaultAndAMissingOneNone) {
  // 2048 bytes hold the header alone; the single fault expected shows that the lists behind it are
  // not also reported on.
  clean.resize(2048);
  EXPECT_EQ(check_namestr_bytes(clean).size(), 1u);
  EXPECT_TRUE(check_namestr_file(inst.temp.path() + "/EMPTY").empty());
}

}  // namespace
}  // namespace mrv
