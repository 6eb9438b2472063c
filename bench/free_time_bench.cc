// The free-time search for 50 guests over 20 days, each day read afresh from every guest's book and working
// hours: once where no day has room (all 20 days scanned) and once where the first day has, beside a floor
// measured in the same run: open, read the day header's block and close each guest's book once a day.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/base/bitmap.h"
#include "store/dates/dates.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/items/add_item.h"
#include "store/schedule/free_time.h"
#include "store/users/activity_file.h"
#include "store/users/system_activity.h"
#include "bench/load_average.h"
#include "tests/installation.h"

namespace mrv {
namespace {

constexpr int kGuests = 50;
constexpr int kDays = 20;
constexpr DosDate kToday{6, 3, 2025};

// 50 people who work 9:00 to 17:00, each busy for an hour on every one of the 20 days, at hours that leave
// no three free hours in a row.
struct Office {
  Office() {
    for (int n = 1; n <= kGuests; ++n)
      if (inst.add("USER " + std::to_string(n), n) != n) std::abort();
    session.client.current_user = 1;
    inst.main.clock.set({{0, 0, 0, 7}, kToday});
    GET_USER_NOTIFY_BITS(session, 1);
    WorkHours hours{};
    hours.magic = kWorkHoursMagic;
    hours.applies = 1;
    for (int d = 0; d < 7; ++d) {
      SET_SLOTS(hours.nonwork[d].bits, 0, 36);
      SET_SLOTS(hours.nonwork[d].bits, 68, 28);
    }
    for (int n = 1; n <= kGuests; ++n)
      if (!WRITE_WORK_HOURS(session, n, hours)) std::abort();
    DosDate day = kToday;
    for (int d = 0; d < kDays; ++d, ADD_DAYS(day, 1)) {
      for (int n = 1; n <= kGuests; ++n) {
        NewItem item;
        item.owner = n;
        item.date = item.second_date = item.first_date = day;
        item.start_hour = static_cast<std::uint8_t>(n % 3 == 0 ? 11 : n % 3 == 1 ? 13 : 15);
        item.duration = 4;
        if (ADD_ITEM_TO_BOOK(session, item).status != AddStatus::kAdded) std::abort();
      }
    }
    for (int n = 1; n <= kGuests; ++n) TOGGLE_BIT(session.edit.item.guests.bits, n);
  }
  testing::Installation inst;
  Session& session = inst.session;
};

Office& office() {
  static auto* shared = new Office;
  return *shared;
}

FreeTimeRequest over_20_days(int quarters) {
  FreeTimeRequest r;
  r.from = r.to = kToday;
  ADD_DAYS(r.to, kDays - 1);
  r.first_start = r.daily_start = make_hour_minute(9, 0);
  r.latest_end = make_hour_minute(17, 0);
  r.length = quarters;
  return r;
}

void per_guest_day(benchmark::State& state, int days) {
  state.counters["per_guest_day"] = benchmark::Counter(static_cast<double>(state.iterations()) * kGuests * days,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void floor_once(Session& session) {
  std::vector<std::uint8_t> block(512);
  for (int d = 0; d < kDays; ++d) {
    for (int n = 1; n <= kGuests; ++n) {
      auto h = dosfs::open(BUILD_DATA_PATH(session, kAppointmentBook, n), 0x40);
      if (!h.ok()) std::abort();
      dosfs::read(h.value, block);
      dosfs::close(h.value);
    }
  }
}

void BM_Floor(benchmark::State& state) {
  Session& session = office().session;
  for (auto _ : state) floor_once(session);
  per_guest_day(state, kDays);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

void BM_SearchWithNoRoom(benchmark::State& state) {
  Session& session = office().session;
  const FreeTimeRequest request = over_20_days(12);  // three hours: no day has them
  for (auto _ : state)
    if (SUGGEST_FREE_TIME(session, request)) std::abort();
  per_guest_day(state, kDays);
}
BENCHMARK(BM_SearchWithNoRoom)->Unit(benchmark::kMillisecond);

void BM_SearchFoundOnTheFirstDay(benchmark::State& state) {
  Session& session = office().session;
  const FreeTimeRequest request = over_20_days(4);  // 9:00 to 10:00 is free
  for (auto _ : state)
    if (!SUGGEST_FREE_TIME(session, request)) std::abort();
  per_guest_day(state, 1);
}
BENCHMARK(BM_SearchFoundOnTheFirstDay)->Unit(benchmark::kMillisecond);

double seconds_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The search with no room and the floor, round by round, so that their ratio comes from one run.
void BM_SearchBesideFloor(benchmark::State& state) {
  Session& session = office().session;
  const FreeTimeRequest request = over_20_days(12);
  double search = 0, floor = 0;
  for (auto _ : state) {
    const double this_search = seconds_of([&] {
      if (SUGGEST_FREE_TIME(session, request)) std::abort();
    });
    state.SetIterationTime(this_search);
    search += this_search;
    floor += seconds_of([&] { floor_once(session); });
  }
  state.counters["floor_ms"] = floor / static_cast<double>(state.iterations()) * 1e3;
  state.counters["search/floor"] = search / floor;
  state.counters["load"] = load_average();
}
BENCHMARK(BM_SearchBesideFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mrv
