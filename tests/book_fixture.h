// A data directory with a few users whose books and text heaps are new, a session dated 6 March 1995 in a
// range that starts on 1 January 1995, and the book checker run over every book at the end of a test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/book_check.h"
#include "store/bitmap.h"
#include "store/day_index.h"
#include "store/day_number.h"
#include "store/opener.h"
#include "store/session.h"
#include "tests/book_builder.h"
#include "tests/temp_dir.h"

namespace mrv::testing {

// Users 1 .. 1200 are in use when listed; resources and inactive users are marked.
class FakeUsers : public UserLookup {
 public:
  std::set<int> in_use;
  std::set<int> resources;
  std::set<int> inactive;
  bool is_number_in_use(int user) const override { return in_use.count(user) != 0; }
  bool is_inactive_user(int user) const override { return inactive.count(user) != 0; }
  bool is_resource(int user) const override { return resources.count(user) != 0; }
};

inline UserSet set_of(std::initializer_list<int> numbers) {
  UserSet set{};
  for (int n : numbers) TOGGLE_BIT(set.bits, n);
  return set;
}

class BookFixture : public ::testing::Test {
 public:
  static constexpr int kKinds[] = {kAppointments, kTasks, kENotes};

  BookFixture() {
    session.retry.pause = {};
    session.range = {make_date(1, 1, 1995), 2, GET_DAY_NUMBER(make_date(1, 1, 1995))};
    session.users = &users;
    session.client.selected_date = kToday;
    clock.set({{0, 0, 0, 9}, kToday});
  }

  // A user in use with new books and an empty text heap.
  void add_user(int user, bool resource = false) {
    users.in_use.insert(user);
    if (resource) users.resources.insert(user);
    BookBuilder empty;
    for (int kind : kKinds) empty.write(session, user, kind);
    write_empty_heap(session, user);
  }

  void TearDown() override {
    if (!check_books) return;
    for (int user : users.in_use)
      for (int kind : kKinds) EXPECT_EQ(check_book_file(session, user, kind), std::vector<std::string>{}) << user;
  }

  int day_of(const DosDate& date) const { return *book_day_of(session.range, date); }

  static constexpr DosDate kToday{6, 3, 1995};
  TempDir dir;
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session{dir.path(), ui, clock};
  FakeUsers users;
  bool check_books = true;
};

}  // namespace mrv::testing
