// Reading item books at the scale of a full installation: the appointment list with its 30-day look-ahead in
// a book whose every day holds items, the busy items of 1200 users on one day, and the conflict test of an
// appointment with 100 attendees of whom 0, 10 or 50 are busy; each with the books opened per run.
#include <benchmark/benchmark.h>

#include <memory>

#include "store/base/bitmap.h"
#include "store/books/book_reader.h"
#include "store/schedule/conflicts.h"
#include "store/books/day_index.h"
#include "tests/book_builder.h"
#include "tests/installation.h"

namespace mrv {
namespace {

constexpr int kUsers = 1200;
constexpr int kAttendees = 100;
constexpr int kBusyAtEight = 50;
constexpr DosDate kToday{6, 3, 2025};

ItemSlot item(int owner, const DosDate& date, int hour) {
  ItemSlot s = testing::make_slot(owner, date, hour, 0, 2);
  s.record.description_offset = static_cast<std::uint32_t>(4 + hour);
  return s;
}

// An installation of 1200 users. User 1's appointment book has three items on every day of the range; every
// other user has an item at 6:00 today, users 2 to 51 one more at 8:00 and every hundredth user one at 12:00.
struct Office {
  Office() {
    for (int n = 1; n <= kUsers; ++n)
      if (inst.add("USER " + std::to_string(n), n) != n) std::abort();
    session.client.current_user = 1;
    session.client.selected_date = kToday;
    inst.main.clock.set({{0, 0, 0, 7}, kToday});
    testing::BookBuilder full;
    for (int day = 0; day <= kLastDayEntry; ++day) {
      const DosDate date = date_of_day(session.range, day);
      full.add_day(day, {item(1, date, 9), item(1, date, 11), item(1, date, 14)});
    }
    full.write(session, 1, kAppointments);
    const int today = *book_day_of(session.range, kToday);
    for (int n = 2; n <= kUsers; ++n) {
      testing::BookBuilder book;
      std::vector<ItemSlot> slots{item(n, kToday, 6)};
      if (n <= kBusyAtEight + 1) slots.push_back(item(n, kToday, 8));
      if (n % 100 == 0) slots.push_back(item(n, kToday, 12));
      book.add_day(today, slots);
      book.write(session, n, kAppointments);
    }
  }
  testing::Installation inst;
  Session& session = inst.session;
};

Office& office() {
  static auto* shared = new Office;
  return *shared;
}

void BM_LoadItemListWithLookAhead(benchmark::State& state) {
  Session& session = office().session;
  DayList list;
  const std::uint64_t opens = session.book_stats.opens;
  for (auto _ : state) benchmark::DoNotOptimize(LOAD_ITEM_LIST(session, list, 1, kToday, 47, kAppointments));
  state.counters["records"] = list.size();
  state.counters["book_opens"] =
      benchmark::Counter(static_cast<double>(session.book_stats.opens - opens), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadItemListWithLookAhead);

void BM_LoadDayItemsOfEveryUser(benchmark::State& state) {
  Session& session = office().session;
  UserSet everyone{};
  for (int n = 1; n <= kUsers; ++n) TOGGLE_BIT(everyone.bits, n);
  DayList list;
  const std::uint64_t opens = session.book_stats.opens;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        LOAD_DAY_ITEMS(session, list, everyone, kToday, {make_hour_minute(12, 0), make_hour_minute(13, 0)}));
  state.counters["records"] = list.size();
  state.counters["book_opens"] =
      benchmark::Counter(static_cast<double>(session.book_stats.opens - opens), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadDayItemsOfEveryUser)->Unit(benchmark::kMillisecond);

// 100 attendees of an appointment at 8:00: `busy` of users 2 to 51, who are booked then, and the rest from
// user 52 on, who are free. Every warning is answered with Enter, so the test goes on to the end.
void BM_ConflictTest(benchmark::State& state) {
  Session& session = office().session;
  const int busy = static_cast<int>(state.range(0));
  UserSet attendees{};
  for (int i = 0; i < busy; ++i) TOGGLE_BIT(attendees.bits, 2 + i);
  for (int i = 0; i < kAttendees - busy; ++i) TOGGLE_BIT(attendees.bits, kBusyAtEight + 2 + i);
  session.edit.item.guests = attendees;
  const ItemRecord appointment = testing::make_slot(1, kToday, 8, 0, 2).record;
  const std::uint64_t opens = session.book_stats.opens;
  int result = 0;
  for (auto _ : state) {
    result = CHECK_CONFLICTS(session, appointment, {.is_new = true});
    office().inst.ui.events.clear();
  }
  state.counters["result"] = result;
  state.counters["book_opens"] =
      benchmark::Counter(static_cast<double>(session.book_stats.opens - opens), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ConflictTest)->Arg(0)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mrv
