// Saving an appointment with 10, 100 and 1000 local guests, changing its description and removing it, each
// reported per guest beside a floor measured in the same run: open, lock, read 3 KiB, write 512 bytes and close
// one file per guest. A save into guests with 0 and with 500 unread notices shows that the cost does not grow
// with the notices.
//
// Release build, one shared machine under heavy load (CPU time per round, so noisy by some 20%):
//   before (seek + read/write pairs, one share marker per lock call, a read per activity node):
//     save, change, remove  10 guests 5.31 ms, 100 guests 50.1 ms, 1000 guests 397 ms; floor 0.23 / 2.5 / 27 ms
//     save into 0 / 500 unread notices: 0.58 / 19.7 ms
//   after (positioned reads and writes with the position and size kept on the handle, the markers taken and
//   checked a run at a time, the activity file read once per open and walked in memory):
//     save, change, remove  10 guests 2.7 ms, 100 guests 31 ms, 1000 guests 302 ms; floor 0.21 / 2.4 / 24 ms
//     save into 0 / 500 unread notices: 0.55 / 0.69 ms (the rest is the guests' bigger books)
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/dos/dosfs.h"
#include "store/base/bitmap.h"
#include "store/files/data_file_type.h"
#include "store/items/remove_item.h"
#include "store/items/save_item.h"
#include "store/users/activity_queue.h"
#include "tests/installation.h"

namespace mrv {
namespace {

constexpr int kUsers = 1001;
constexpr DosDate kToday{6, 3, 2025};

struct Office {
  Office() {
    for (int n = 1; n <= kUsers; ++n)
      if (inst.add("USER " + std::to_string(n), n) != n) std::abort();
    session.client.current_user = 1;
    session.client.selected_date = kToday;
    inst.main.clock.set({{0, 0, 0, 7}, kToday});
  }
  testing::Installation inst;
  Session& session = inst.session;
};

Office& office() {
  static auto* shared = new Office;
  return *shared;
}

void edit_new(Session& session, int guests, const std::string& text, int first_guest = 2, DosDate date = kToday) {
  session.edit = EditBuffer{};
  ItemRecord& r = session.edit.item.record;
  r.owner = static_cast<std::uint16_t>(session.client.current_user);
  r.date = r.second_date = date;
  r.start_hour = 10;
  r.duration = 4;
  r.flags = kItemHasGuests;
  r.alarm = kNoAlarm;
  for (int n = first_guest; n < first_guest + guests; ++n) TOGGLE_BIT(session.edit.item.guests.bits, n);
  session.edit.description.assign(text.begin(), text.end());
}

void per_guest(benchmark::State& state, int guests) {
  state.counters["per_guest"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * guests, benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
}

void BM_Floor(benchmark::State& state) {
  Session& session = office().session;
  const int guests = static_cast<int>(state.range(0));
  std::vector<std::uint8_t> block(3072), record(512, 0);
  for (auto _ : state) {
    for (int n = 2; n <= guests + 1; ++n) {
      auto h = dosfs::open(BUILD_DATA_PATH(session, kAppointmentBook, n), 0x42);
      if (!h.ok()) std::abort();
      dosfs::lock(h.value, 0);
      dosfs::read(h.value, block);
      dosfs::seek(h.value, 0, dosfs::kFromStart);
      dosfs::write(h.value, std::span<const std::uint8_t>(block.data(), record.size()));
      dosfs::unlock(h.value, 0);
      dosfs::close(h.value);
    }
  }
  per_guest(state, guests);
}
BENCHMARK(BM_Floor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SaveChangeRemove(benchmark::State& state) {
  Session& session = office().session;
  const int guests = static_cast<int>(state.range(0));
  for (auto _ : state) {
    session.day_list.current.reset();
    edit_new(session, guests, "Town meeting");
    if (!SAVE_ITEM(session)) std::abort();
    session.edit.description.assign({'A', 'g', 'e', 'n', 'd', 'a'});
    if (!SAVE_ITEM(session)) std::abort();
    ItemRecord r = session.edit.item.record;
    session.edit.current_item = nullptr;
    REMOVE_ITEM(session, r);
  }
  per_guest(state, guests);
}
BENCHMARK(BM_SaveChangeRemove)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// One save of a new appointment for 10 guests whose activity lists hold no notice, or 500 unread ones at
// least (each round adds its own): the save must not slow down as notices pile up.
void BM_SaveUnread(benchmark::State& state) {
  Session& session = office().session;
  const int unread = static_cast<int>(state.range(0));
  const int first = unread == 0 ? 502 : 902;
  // The notices come from another owner, so that the saving owner's book is the same in both cases.
  session.client.current_user = 900;
  for (int k = 0; k < unread; ++k) {
    session.day_list.current.reset();
    const DosDate date{static_cast<std::uint8_t>(1 + k % 28), static_cast<std::uint8_t>(4 + k / 28 % 9),
                       static_cast<std::uint16_t>(2025 + k / (28 * 9))};
    edit_new(session, 10, "Notice " + std::to_string(k), first, date);
    if (!SAVE_ITEM(session)) std::abort();
  }
  session.client.current_user = 1;
  for (auto _ : state) {
    if (unread == 0) {
      state.PauseTiming();
      for (int n = first; n < first + 10; ++n) CLEAR_ALL_ACTIVITY(session, n);
      state.ResumeTiming();
    }
    session.day_list.current.reset();
    edit_new(session, 10, "Town meeting", first);
    if (!SAVE_ITEM(session)) std::abort();
    state.PauseTiming();
    ItemRecord r = session.edit.item.record;
    session.edit.current_item = nullptr;
    REMOVE_ITEM(session, r);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveUnread)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mrv
