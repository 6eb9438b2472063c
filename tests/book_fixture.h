// An installation whose users have new books, text heaps, activity and group files, a client dated
// 6 March 2025 at 9:00 (the installed range starts on 1 January 2025) whose current user is the first user
// added, and the book and text-heap checkers run over every user's files at the end of a test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/base/bitmap.h"
#include "store/books/book_check.h"
#include "store/books/day_index.h"
#include "store/books/heap_check.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "tests/book_builder.h"
#include "tests/installation.h"

namespace mrv::testing {

inline UserSet set_of(std::initializer_list<int> numbers) {
  UserSet set{};
  for (int n : numbers) TOGGLE_BIT(set.bits, n);
  return set;
}

class BookFixture : public ::testing::Test {
 public:
  static constexpr int kKinds[] = {kAppointments, kTasks, kENotes};
  static constexpr DosDate kToday{6, 3, 2025};

  BookFixture() {
    inst.main.clock.set({{0, 0, 0, 9}, kToday});
    session.client.selected_date = kToday;
  }

  // A person (or resource) of that number with the files a new user gets; the first one added is the
  // current user.
  void add_user(int user, bool resource = false) {
    ASSERT_EQ(inst.add("USER " + std::to_string(user), user, resource), user);
    if (session.client.current_user == kNoUser) session.client.current_user = user;
    added.push_back(user);
  }

  void TearDown() override {
    if (!check_files) return;
    for (int user : added) {
      for (int kind : kKinds) EXPECT_EQ(check_book_file(session, user, kind), std::vector<std::string>{}) << user;
      EXPECT_EQ(check_text_heap(session, user), std::vector<std::string>{}) << user;
    }
  }

  int day_of(const DosDate& date) const { return *book_day_of(session.range, date); }
  static DosDate march(int day) { return make_date(day, 3, 2025); }

  Installation inst;
  Session& session = inst.session;
  ScriptedUi& ui = inst.ui;
  std::vector<int> added;
  bool check_files = true;
};

}  // namespace mrv::testing
