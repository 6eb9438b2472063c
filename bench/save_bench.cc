// Saving an appointment with 10, 100 and 1000 local guests, changing its description and removing it, each
// reported per guest beside a floor measured in the same run: open, lock, read 3 KiB, write 512 bytes and close
// one file per guest. A save into guests with 0 and with 500 unread notices shows that the cost does not grow
// with the notices. BM_SaveBeside measures in one round the save alone, the file floor with an activity append
// per guest, and SQLite making the same logical write in one transaction (synchronous OFF and FULL), and gives
// the ratios as counters; BM_SaveBesideFanOut does the same with the guests' copies written by several threads
// (guests, then threads).
//
// Release build, one shared machine under heavy load (CPU time per round, so noisy by some 20%):
//   before (seek + read/write pairs, one share marker per lock call, a read per activity node):
//     save, change, remove  10 guests 5.31 ms, 100 guests 50.1 ms, 1000 guests 397 ms; floor 0.23 / 2.5 / 27 ms
//     save into 0 / 500 unread notices: 0.58 / 19.7 ms
//   after (positioned reads and writes with the position and size kept on the handle, the markers taken and
//   checked a run at a time, the activity file read once per open and walked in memory):
//     save, change, remove  10 guests 2.7 ms, 100 guests 31 ms, 1000 guests 302 ms; floor 0.21 / 2.4 / 24 ms
//     save into 0 / 500 unread notices: 0.55 / 0.69 ms (the rest is the guests' bigger books)
//   the save alone beside the floor (with an activity append) and SQLite, same round:
//     10 guests   save 0.84 ms  floor 0.37 ms  SQLite OFF 0.59 ms  FULL 11.3 ms   save/floor 2.3
//     100 guests  save 5.9 ms   floor 4.3 ms   SQLite OFF 0.77 ms  FULL 12.2 ms   save/floor 1.4
//     1000 guests save 52 ms    floor 42 ms    SQLite OFF 6.4 ms   FULL 26.1 ms   save/floor 1.2
//   the owner's book opened once, opens by the stored name, the size kept from the check, an open that denies
//   everything in one lock (the floor's opens gain too, so the ratio barely moves); best of three runs:
//     10 guests   save 0.70 -> 0.62 ms   floor 0.36 -> 0.31 ms   SQLite OFF 0.29 ms  FULL 1.50 ms
//     100 guests  save 5.34 -> 4.41 ms   floor 3.82 -> 3.06 ms   SQLite OFF 0.59 ms  FULL 2.21 ms
//     1000 guests save 48.4 -> 42.2 ms   floor 37.8 -> 36.7 ms   SQLite OFF 5.5 ms   FULL 8.5 ms
//   the unread notices posted once (before, each call of the benchmark added 500 more, so "500" was some
//   2500 by the timed call: 0.39 / 0.66 ms), one walk of the list finding both a duplicate and the place,
//   fixed-size node copies; medians of five, three runs:
//     save into 0 / 500 / 1500 unread notices: 0.49-0.50 / 0.46-0.53 / 0.51-0.61 ms (500/0 0.95-1.06)
//     (with a build running beside: 0.37-0.47 / 0.44-0.57 / 0.60-0.67 ms)
//   the guests' copies fanned out, each thread with a session of its own, and the file layer's calls on open
//   handles taking no lock (medians of three, load 7 on 15 cores; one thread / the fan-out / SQLite FULL):
//     10 guests   0.56 ms / 4 threads 0.76 ms / 1.09 ms   (starting the threads outweighs ten writes)
//     100 guests  4.49 ms / 4 threads 2.77 ms / 1.99 ms
//     1000 guests 39.7 ms / 2 threads 31.6, 4: 16.6, 8: 11.3, 16: 9.3 ms / 4.8-6.2 ms   (floor 27-32 ms)
//   on tmpfs the same (1000 guests: 31.7 ms / 16 threads 8.7 ms / SQLite FULL 3.7 ms): past 8 threads the
//   kernel's share of each open, lock and close, the counters' shared cache line and the machine's load set
//   the pace, not a lock of ours.
//   no write of bytes the file holds, a day's first block read once and written with its slot in one write,
//   deny-write opens in one lock, a handle that denies writing not reading twice (260 calls a 10-guest save,
//   from 298); before -> after, the same quiet machine, two runs each:
//     10 guests   save 0.65 -> 0.55 ms   save/floor 1.92 -> 1.66-1.74   SQLite FULL 1.65-1.73 ms
//     100 guests  save 5.1 -> 4.1-4.8 ms save/floor 1.43 -> 1.23
//     1000 guests save 43-48 -> 39-44 ms save/floor 1.18-1.21 -> 1.07-1.09
//   the guests of this round gain an unread cancellation each round, so their activity files (read whole for
//   the duplicate check) grow with the run: some 40 KB by its end, a tenth of the 10-guest save
//     save into 0 / 500 / 1500 unread notices: 0.46 / 0.51 / 0.53 ms
//   the floor's own notices cut off again after each round (they grew every guest's activity file by 32
//   bytes a round, some 45 KB by the end, all of it read by each save), the round's cancellations read; a
//   notice's header, node and link in one write (240 calls a 10-guest save); host calls counted only while a
//   test records them; each handle's slot and file on a cache line of their own; the fan-out begins up to four
//   guests a worker ahead of the first not done (one a worker held every thread up behind one paused by the
//   system); medians of three, a quiet machine:
//     10 guests   save 0.39 ms   floor 0.30 ms  save/floor 1.32   SQLite OFF 0.15 ms  FULL 1.07 ms
//     100 guests  save 2.89 ms   floor 2.75 ms  save/floor 1.05   SQLite OFF 0.46 ms  FULL 1.68 ms
//     1000 guests save 34.1 ms   floor 35.8 ms  save/floor 0.97   SQLite OFF 4.7 ms   FULL 7.9 ms
//     1000 guests, 16 threads 6.2-6.9 ms (before 9.1-9.7)      SQLite FULL 6.6-7.7 ms
//     save into 0 / 500 / 1500 unread notices: 0.31 / 0.36 / 0.43 ms
//   the fan-out's workers kept for the session (threads and sessions made by its first fanned-out save, each
//   worker's session renewed before its first guest of a save) against a session and a thread made per save;
//   4 threads, the loop timed in the same rounds (save/loop), the two builds one after the other, load 27-38:
//     10 guests   5.02 -> 0.79 ms   save/loop 9.30 -> 1.33
//     20 guests   4.42 -> 1.27 ms   save/loop 4.37 -> 1.02
//     50 guests   4.61 -> 2.40 ms   save/loop 1.49 -> 0.78
//     100 guests  4.95 -> 3.57 ms   save/loop 0.90 -> 0.68
//     1000 guests 39.1 -> 32.8 ms   save/loop 0.65 -> 0.67   save/SQLite rollback FULL 0.55, WAL FULL 2.0
//   at load 35-44, medians of three: 10 guests save/loop 1.35, 20: 1.16, 30: 1.03, 50: 1.02; so the save
//   fans out by itself from 50 guests (before: from 100).
//   a notice's post walks its list past the new node's place only when some slot of the file names the item
//   (a look over the slots in file order, no link followed); 10 guests, medians of three, the two builds one
//   after the other, load 17-35:
//     save into 0 / 500 / 1500 unread notices, the node appended:  0.75 / 0.93 / 1.68 -> 0.85 / 0.92 / 1.24 ms
//       (1500/0: 2.24 -> 1.46; the append far from the header costs a write more and the file's growth)
//     the same with a freed node to take, as the empty file has:    0 / 1500: 0.90 / 1.17 -> 0.83 / 1.00 ms
//       (1500/0: 1.30 -> 1.21; left: the whole file's read, 48 KB, the slot look, and the header and the
//       node far apart, two writes where the empty file's are one)
//   BM_SaveUnreadBeside: the cases in the same rounds, with a third set of guests whose books hold the same
//   1500 items but whose activity files were made anew: books_only/none 0.99-1.05, so the guests' bigger books
//   cost nothing and the difference is the notices'. Timed inside the post (one run, load 10): per guest the
//   open is the same; the file's read is 9.4 us at 48 KB against 3.0 at 512 bytes, the slot look 1.0-1.3 us,
//   the writes 7.9 against 3.9 us (the node far from the header: three writes, not one). The copy of the file
//   read into memory kept from one open to the next (no clearing, no allocation) and the slot look made one
//   masked word compare a slot; unread/none with freed nodes, the two builds in turn, three runs each, load
//   23-40: 1.27 / 1.29 / 1.23 -> 1.20 / 1.15 / 1.19 (none 0.78-0.95 ms at this load).
//   Left: the read of all 48 KB, which an exact duplicate check needs without a summary kept in the file, and
//   the two writes more. How a round puts the files back moves the read too: in a loop of that alone, 48 KB of
//   a file cut and written anew (as copy_file does) read in about 8.5 us, of one written over in place 3.4 us;
//   in the row, writing the bytes back in place did not lower it (17 us at load 9), so copy_file stays.
//   BM_SaveUnread itself, the whole office, the two builds at the same time, medians of three (real time,
//   load 14-22): 0 / 500 / 1500 appended 0.84 / 0.71 / 0.99 -> 0.73 / 0.70 / 0.71 ms; 0 / 1500 with a freed
//   node 0.79 / 0.93 -> 0.74 / 0.91 ms (1500/0: 1.18 -> 1.23). Its rows run minutes apart and swing by more
//   than the change: the side-by-side row above is the one to read.
//
// On the network share: the test share of `./marovane share up` (a GlusterFS volume on this machine, served
// over loopback, client caches off as the README says), run in its first mount through tests/run_on_share.sh
// with an office of 101 users (MRV_BENCH_USERS=101: made in about three minutes there, where 1001 took over
// twenty), then the same office on the local disk at once after; medians of three repetitions:
//                     share: save   file floor  raw floor  save/floor  save/raw  /SQLite rollback FULL  /WAL FULL  load
//   10 guests (loop)       213-406 ms  229-352  52-70      0.78-1.13   4.1-5.3   4.0-7.5               19-25      19-30
//   10 guests, 4 threads    75 ms      121      24         0.56        3.1       3.9                   13         20
//   99 guests (loop)      2044 ms     2124     582         0.96        4.5       17.6                  41         25
//   100 guests (loop)     1825 ms     1318     264         1.38        6.2       28.8                  25         24
//   100 guests, 4 threads  646 ms     2250-4376 451-749    0.17-0.27   0.86-1.06 7.4-7.5               15-25      22-25
//                     local disk, the same 101 users, load 20-21:
//   10 guests (loop)       0.79-0.80  0.54-0.59 0.29-0.30  1.39-1.46   2.70-2.82 0.10-0.11             0.38-0.42
//   99 / 100 guests (loop) 5.4 / 5.7  5.2      2.9         1.05-1.09   1.9-2.0   0.56-1.28             1.9-3.9
//   100 guests, 4 threads  2.69 ms    4.87     2.68        0.56        1.04      0.40                  1.63
// The repetitions on the share spread by 20 to 45 % (each open, lock and close is a round trip through FUSE
// to the brick). There a save costs about what the file floor does, and the file floor four to six times
// the raw floor (locally twice): the file layer's open (name check, gate, markers), each lock a round trip,
// is where the share's time goes. SQLite on the same mount writes one file and so is 4 to 29 times faster
// even with FULL sync. The fan-out (measured here while it still made a session and threads per save) pays
// from 10 guests on the share, 3.2 times faster there with 4 threads where locally it was four times slower:
// the guest count it starts from by itself suits the local disk, not the share.
//
// The open path: a writer that denies writing (the activity file, the text heap) keeps its markers from the
// one lock of its decision, 2 lock calls where it took 4; an open that denies nothing decides in one lock too,
// 3 calls where it took 4; on a local disk a file's name is confirmed from the open file's change time, with
// no second lookup (213 calls a 10-guest save, from 240, with files changed a moment before; about 188
// without). The loop, save / raw floor, medians of three, the builds one after the other in one session
// (before = main at e0578b0 and at ca05983, after = this change on each):
//                 before       after        load          save ms before -> after (last pair)
//   10 guests     2.65-2.80    2.14-2.39    17-41         0.75 -> 0.77
//   100 guests    1.83-1.89    1.59-1.61    16-32         5.9 -> 5.5
//   1000 guests   1.82-1.84    1.48-1.72    15-28         53.2 -> 48.2
// save/floor stays near 1, since the file floor opens through the same layer and gains as much. The file
// calls of one guest alone (book and activity file opened, locked, read, written and closed as the save does,
// timed beside the raw floor's in one loop): 1.37-1.44 -> 1.16-1.19 of the raw floor. What is left is calls,
// not the file layer's own code (under 3 % of a run's samples): per guest 15 where the raw floor makes 11, the
// book's fstat (its name and size) and the activity file's decision lock, the release of its gate and the
// read of its header. On the share (101 users, one run each) 10 guests 876 -> 730 ms and 100 guests 7000 ->
// 2360 ms, but at load 39-44 before and 15-21 after, and the share's repetitions spread 20-45 %: no proof.
//
// The protocol floor and fair turns. Profiled (strace, perf): a 10-guest save makes 188 calls where the raw
// floor makes 110 (15 a guest against 11, and 38 for the owner's book, the settings' serial counter, the text
// heap and the owner's activity file twice); some 80 % of its time is in the kernel, the file layer's own code
// 11 %, the engine's 8 %, spread over many routines (none above 1.4 %). The same calls made directly with the
// paths found beforehand (the protocol floor) cost 1.30 times the raw floor's in a loop over fresh files;
// without the book's fstat, one lock call of the activity file and its read, 1.10. fstat by the kernel's own
// call (the C library's copies an empty name in first) is an eighth cheaper: 0.75 against 0.85 us. Each round
// used to take the save first, right after SQLite's work, and the floors after one another: the protocol
// floor taken first in the round instead cost 12-18 % more (1.58 -> 1.77-1.86 of the raw floor), so the save
// alone paid for caches the floors found warm. Now the parts take turns, each after a pause past the clock's
// tick (without it a part right after another opened files changed within the tick, whose names the file
// layer confirms by a second lookup). Medians of three, two runs each, load 4-37:
//                 earlier turns, main     turns and pauses, glibc fstat -> kernel fstat
//                 save/raw_floor          save/raw_floor    protocol_floor/raw_floor   save/protocol_floor
//   10 guests     2.32-2.36               1.90-1.94 -> 1.85-1.87   1.43-1.48               1.26-1.31
//   100 guests    1.58-1.63               1.56-2.00 -> 1.55-1.56   1.30-1.37               1.18-1.40
//   1000 guests   1.47                    1.46-1.59 -> 1.35-1.45   1.18-1.33               1.16-1.23
// (the 2.00 and 1.59 ran beside a whole test suite, load 29-31). The calls that the sharing rules need
// (protocol_floor/raw_floor) take the 10-guest save past 1.3 before any code of ours runs, and the 100- and
// 1000-guest saves to 1.2-1.35; the engine and the file layer add 16-31 % to their own calls.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/dosfs/remote_files.h"
#include "platform/dosfs/share_locks.h"
#include "store/base/bitmap.h"
#include "store/files/data_file_type.h"
#include "store/items/remove_item.h"
#include "store/items/save_item.h"
#include "store/users/activity_queue.h"
#include "store/users/user_files.h"
#include "bench/load_average.h"
#include "tests/installation.h"

namespace mrv {
namespace {

constexpr DosDate kToday{6, 3, 2025};

// The office's users: 1001, or fewer as MRV_BENCH_USERS says, for a run on a network share, where making a
// user through the engine takes about a second. A row that needs more users than there are is skipped.
int office_users() {
  static const int users = [] {
    const char* given = std::getenv("MRV_BENCH_USERS");
    return given ? std::clamp(std::atoi(given), 2, 1001) : 1001;
  }();
  return users;
}

bool office_has(benchmark::State& state, int highest_user) {
  if (highest_user <= office_users()) return true;
  state.SkipWithError(("the office has " + std::to_string(office_users()) + " users").c_str());
  return false;
}

struct Office {
  Office() {
    for (int n = 1; n <= office_users(); ++n)
      if (inst.add("USER " + std::to_string(n), n) != n) std::abort();
    session.client.current_user = 1;
    session.client.selected_date = kToday;
    inst.main.clock.set({{0, 0, 0, 7}, kToday});
  }
  testing::Installation inst;
  Session& session = inst.session;
};

// Ends with the program, so that its data directory goes too.
Office& office() {
  static Office shared;
  return shared;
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
  const int guests = static_cast<int>(state.range(0));
  if (!office_has(state, guests + 1)) return;
  Session& session = office().session;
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
  const int guests = static_cast<int>(state.range(0));
  if (!office_has(state, guests + 1)) return;
  Session& session = office().session;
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

// One save of a new appointment for 10 guests whose activity lists hold no notice, 500 or 1500 unread ones:
// the save must not slow down as notices pile up. Each case has guests of its own, their notices posted once;
// every round starts from the same notices (the activity files are put back as they were after the posting,
// outside the timing), so the cancellation a round's removal leaves never adds up.
std::string host_of(const std::string& dos_path) {
  auto host = dosfs::host_path(dos_path);
  if (!host.ok()) std::abort();
  return host.value;
}

double seconds_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SaveUnread(benchmark::State& state) {
  const int unread = static_cast<int>(state.range(0));
  const int first = (unread == 0 ? 502 : unread <= 500 ? 702 : 902) + 10 * static_cast<int>(state.range(1));
  if (!office_has(state, std::max(first + 9, 900))) return;
  Session& session = office().session;
  // The notices come from another owner, so that the saving owner's book is the same in every case.
  session.client.current_user = 900;
  for (int n = first; n < first + 10; ++n) CLEAR_ALL_ACTIVITY(session, n);
  for (int k = 0; k < unread; ++k) {
    session.day_list.current.reset();
    // Within the books' two years: past 500 the dates come round again.
    const int d = k % 500;
    const DosDate date{static_cast<std::uint8_t>(1 + d % 28), static_cast<std::uint8_t>(4 + d / 28 % 9),
                       static_cast<std::uint16_t>(2025 + d / (28 * 9))};
    edit_new(session, 10, "Notice " + std::to_string(k), first, date);
    if (!SAVE_ITEM(session)) std::abort();
  }
  // With a second argument of 1 one more notice is posted and read again, so each guest's file has a freed
  // node for the save's notice to take, as a file of no notices has: the save then makes the same writes in
  // every case, where a full file has the node appended at its end, far from the header (one write more).
  if (state.range(1) == 1) {
    session.day_list.current.reset();
    edit_new(session, 10, "Read notice", first, DosDate{30, 4, 2025});  // a day no notice has
    if (!SAVE_ITEM(session)) std::abort();
    for (int n = first; n < first + 10; ++n)
      REMOVE_ACTIVITY(session, n, session.edit.item.record.description_offset, 900);
  }
  session.client.current_user = 1;
  std::vector<std::string> files;
  for (int n = first; n < first + 10; ++n) {
    files.push_back(host_of(BUILD_DATA_PATH(session, kActivityFile, n)));
    std::filesystem::copy_file(files.back(), files.back() + ".kept", std::filesystem::copy_options::overwrite_existing);
  }
  for (auto _ : state) {
    session.day_list.current.reset();
    edit_new(session, 10, "Town meeting", first);
    if (!SAVE_ITEM(session)) std::abort();
    state.PauseTiming();
    ItemRecord r = session.edit.item.record;
    session.edit.current_item = nullptr;
    REMOVE_ITEM(session, r);
    for (const std::string& f : files)
      std::filesystem::copy_file(f + ".kept", f, std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
  }
  state.counters["load"] = load_average();
}
BENCHMARK(BM_SaveUnread)
    ->Args({0, 0})
    ->Args({500, 0})
    ->Args({1500, 0})
    ->Args({0, 1})
    ->Args({1500, 1})
    ->Unit(benchmark::kMillisecond);

// The same saves side by side in one round, so that the ratio is the round's and not two rows' taken minutes
// apart: 10 guests with no notice, 10 with 1500 unread ones, and 10 whose books hold the same 1500 items but
// whose notices were read and their activity files made anew (the books' share of the difference, apart from
// the notices'). Each guest's file has a freed node for the save's notice to take, so that all three make the
// same writes (argument 1), or the node is appended (argument 0). The order of the three turns every round.
void BM_SaveUnreadBeside(benchmark::State& state) {
  constexpr int kUnread = 1500;
  const bool freed_node = state.range(0) == 1;
  // Each argument has an owner and guests of its own, at the top of the office.
  const int owner = office_users() - (freed_node ? 30 : 61);
  if (owner < 2 || !office_has(state, owner + 30)) return;
  Session& session = office().session;
  struct Guests {
    int first;
    const char* name;
    std::vector<std::string> files;
    double seconds = 0;
  };
  Guests sets[3] = {{owner + 1, "none_ms", {}}, {owner + 11, "unread_ms", {}}, {owner + 21, "books_only_ms", {}}};
  session.client.current_user = owner;
  for (Guests& g : sets)
    for (int n = g.first; n < g.first + 10; ++n) CLEAR_ALL_ACTIVITY(session, n);
  const auto post = [&](int first, const std::string& text, DosDate date) {
    session.day_list.current.reset();
    edit_new(session, 10, text, first, date);
    if (!SAVE_ITEM(session)) std::abort();
  };
  for (int k = 0; k < kUnread; ++k) {
    const int d = k % 500;
    const DosDate date{static_cast<std::uint8_t>(1 + d % 28), static_cast<std::uint8_t>(4 + d / 28 % 9),
                       static_cast<std::uint16_t>(2025 + d / (28 * 9))};
    for (const Guests* g : {&sets[1], &sets[2]}) post(g->first, "Notice " + std::to_string(k), date);
  }
  for (int n = sets[2].first; n < sets[2].first + 10; ++n) CREATE_ACTIVITY_FILE(session, n, true);
  if (freed_node) {
    for (Guests& g : sets) {
      post(g.first, "Read notice", DosDate{30, 4, 2025});
      for (int n = g.first; n < g.first + 10; ++n)
        REMOVE_ACTIVITY(session, n, session.edit.item.record.description_offset, owner);
    }
  }
  session.client.current_user = 1;
  for (Guests& g : sets)
    for (int n = g.first; n < g.first + 10; ++n) {
      g.files.push_back(host_of(BUILD_DATA_PATH(session, kActivityFile, n)));
      std::filesystem::copy_file(g.files.back(), g.files.back() + ".kept",
                                 std::filesystem::copy_options::overwrite_existing);
    }
  const auto save_into = [&](Guests& g) {
    session.day_list.current.reset();
    edit_new(session, 10, "Town meeting", g.first);
    const double seconds = seconds_of([&] {
      if (!SAVE_ITEM(session)) std::abort();
    });
    ItemRecord r = session.edit.item.record;
    session.edit.current_item = nullptr;
    REMOVE_ITEM(session, r);
    for (const std::string& f : g.files)
      std::filesystem::copy_file(f + ".kept", f, std::filesystem::copy_options::overwrite_existing);
    g.seconds += seconds;
    return seconds;
  };
  for (Guests& g : sets) {
    save_into(g);
    g.seconds = 0;
  }
  std::int64_t round = 0;
  for (auto _ : state) {
    double none = 0;
    for (int i = 0; i < 3; ++i) {
      Guests& g = sets[round % 2 == 0 ? i : 2 - i];
      const double s = save_into(g);
      if (&g == &sets[0]) none = s;
    }
    state.SetIterationTime(none);
    ++round;
  }
  const double rounds = static_cast<double>(std::max<std::int64_t>(round, 1));
  for (const Guests& g : sets) state.counters[g.name] = g.seconds / rounds * 1e3;
  state.counters["unread/none"] = sets[1].seconds / sets[0].seconds;
  state.counters["books_only/none"] = sets[2].seconds / sets[0].seconds;
  state.counters["load"] = load_average();
}
BENCHMARK(BM_SaveUnreadBeside)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);


// Per guest: open the book, lock, read 2 + 1 KiB, write 512 bytes, unlock, close; then append a 32-byte notice
// to the guest's activity file. The sizes before the appends go to `sizes`, for cut_floor_notices.
void file_floor(Session& session, int guests, std::vector<std::uint32_t>& sizes) {
  sizes.clear();
  std::vector<std::uint8_t> block(2048), more(1024), notice(32, 0);
  for (int n = 2; n <= guests + 1; ++n) {
    auto h = dosfs::open(BUILD_DATA_PATH(session, kAppointmentBook, n), 0x42);
    if (!h.ok()) std::abort();
    dosfs::lock(h.value, 0);
    dosfs::read(h.value, block);
    dosfs::read(h.value, more);
    dosfs::seek(h.value, 0, dosfs::kFromStart);
    dosfs::write(h.value, std::span<const std::uint8_t>(block.data(), 512));
    dosfs::unlock(h.value, 0);
    dosfs::close(h.value);
    auto a = dosfs::open(BUILD_DATA_PATH(session, kActivityFile, n), 0x42);
    if (!a.ok()) std::abort();
    sizes.push_back(dosfs::seek(a.value, 0, dosfs::kFromEnd).value);
    dosfs::write(a.value, notice);
    dosfs::close(a.value);
  }
}

// The same opens, locks, reads and writes made directly on the host files (their paths found beforehand): no
// name check, no share gate or markers, no retries; one open-file-description lock of one byte as the region
// lock. The floor under the file layer's own.
struct RawPaths {
  std::vector<std::string> books, activities;
};

RawPaths raw_paths(Session& session, int guests) {
  RawPaths p;
  for (int n = 2; n <= guests + 1; ++n) {
    p.books.push_back(host_of(BUILD_DATA_PATH(session, kAppointmentBook, n)));
    p.activities.push_back(host_of(BUILD_DATA_PATH(session, kActivityFile, n)));
  }
  return p;
}

bool raw_lock(int fd, short type) {
  struct flock l{};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = 0;
  l.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &l) == 0;
}

void raw_floor(const RawPaths& paths, std::vector<std::uint32_t>& sizes) {
  sizes.clear();
  std::vector<std::uint8_t> block(2048), more(1024), notice(32, 0);
  for (std::size_t i = 0; i < paths.books.size(); ++i) {
    const int fd = ::open(paths.books[i].c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || !raw_lock(fd, F_WRLCK)) std::abort();
    if (pread(fd, block.data(), block.size(), 0) < 0 || pread(fd, more.data(), more.size(), 2048) < 0 ||
        pwrite(fd, block.data(), 512, 0) != 512)
      std::abort();
    raw_lock(fd, F_UNLCK);
    ::close(fd);
    const int a = ::open(paths.activities[i].c_str(), O_RDWR | O_CLOEXEC);
    if (a < 0) std::abort();
    struct stat st{};
    fstat(a, &st);
    sizes.push_back(static_cast<std::uint32_t>(st.st_size));
    if (pwrite(a, notice.data(), notice.size(), st.st_size) != static_cast<ssize_t>(notice.size())) std::abort();
    ::close(a);
  }
}

// The raw floor with what the sharing rules add to it: the host calls the save makes, made directly (the
// paths found beforehand, no code of the file layer or the engine; fstat as the file layer calls it). Per
// guest: the book's decision (one write lock from the gate over the markers, the gate let go) and its fstat
// (the name check and size); the activity file's decision, fstat and read of the whole file (its header and
// lists). Per save: the owner's book as a guest's; the settings' serial counter read and written; the text
// heap (a deny-none decision in three calls, its region lock, its size under the lock, its header read and
// written back); the owner's activity file twice (opened, decided, read), before and after the guests as the
// save opens it. So save/protocol_floor is what the engine and the file layer cost over their own calls, and
// protocol_floor/raw_floor what those calls cost over the raw floor's.
struct ProtocolPaths {
  RawPaths guests;
  std::string own_book, settings, text_heap, own_activity;
};

ProtocolPaths protocol_paths(Session& session, int guests) {
  return {raw_paths(session, guests), host_of(BUILD_DATA_PATH(session, kAppointmentBook, 1)),
          host_of(BUILD_DATA_PATH(session, kUserSettings, 1)), host_of(BUILD_DATA_PATH(session, kTextHeap, 1)),
          host_of(BUILD_DATA_PATH(session, kActivityFile, 1))};
}

bool raw_lock_at(int fd, short type, off_t start, off_t length) {
  struct flock l{};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = start;
  l.l_len = length;
  return fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// An open with the share decision in one lock from the gate (`reach` bytes), the gate and the bytes after it
// let go (`let_go`), and the fstat of the name check.
int decided_open(const std::string& path, off_t reach, off_t let_go, struct stat& st) {
  const off_t gate = static_cast<off_t>(dosfs::gate_offset());
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0 || !raw_lock_at(fd, F_WRLCK, gate, reach) || !raw_lock_at(fd, F_UNLCK, gate, let_go) ||
      dosfs::stat_open_file(fd, st) != 0)
    std::abort();
  return fd;
}

void protocol_book(const std::string& path, std::vector<std::uint8_t>& block, std::vector<std::uint8_t>& more) {
  struct stat st{};
  const int fd = decided_open(path, 11, 1, st);
  if (pread(fd, block.data(), block.size(), 0) < 0 || pread(fd, more.data(), more.size(), 2048) < 0 ||
      pwrite(fd, block.data(), 512, 0) != 512)
    std::abort();
  ::close(fd);
}

void protocol_activity(const std::string& path, std::vector<std::uint8_t>& image,
                       const std::vector<std::uint8_t>* notice, std::uint32_t* size) {
  struct stat st{};
  const int fd = decided_open(path, 10, 7, st);
  image.resize(static_cast<std::size_t>(st.st_size));
  if (pread(fd, image.data(), image.size(), 0) < 0) std::abort();
  if (notice) {
    *size = static_cast<std::uint32_t>(st.st_size);
    if (pwrite(fd, notice->data(), notice->size(), st.st_size) != static_cast<ssize_t>(notice->size())) std::abort();
  }
  ::close(fd);
}

void protocol_floor(const ProtocolPaths& paths, std::vector<std::uint32_t>& sizes) {
  sizes.assign(paths.guests.books.size(), 0);
  std::vector<std::uint8_t> block(2048), more(1024), image, notice(32, 0);
  std::uint8_t word[4];
  struct stat st{};
  protocol_book(paths.own_book, block, more);
  int fd = decided_open(paths.settings, 10, 7, st);
  if (pread(fd, word, 4, 370) != 4 || pwrite(fd, word, 4, 370) != 4) std::abort();
  ::close(fd);
  const off_t gate = static_cast<off_t>(dosfs::gate_offset());
  fd = ::open(paths.text_heap.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0 || !raw_lock_at(fd, F_WRLCK, gate, 8) || !raw_lock_at(fd, F_RDLCK, gate + 9, 2) ||
      !raw_lock_at(fd, F_UNLCK, gate, 8) || dosfs::stat_open_file(fd, st) != 0)
    std::abort();
  if (!raw_lock_at(fd, F_WRLCK, 0, 1) || dosfs::stat_open_file(fd, st) != 0 || pread(fd, word, 4, 0) != 4 ||
      pwrite(fd, word, 4, 0) != 4 || !raw_lock_at(fd, F_UNLCK, 0, 1))
    std::abort();
  ::close(fd);
  protocol_activity(paths.own_activity, image, nullptr, nullptr);
  for (std::size_t i = 0; i < paths.guests.books.size(); ++i) {
    protocol_book(paths.guests.books[i], block, more);
    protocol_activity(paths.guests.activities[i], image, &notice, &sizes[i]);
  }
  protocol_activity(paths.own_activity, image, nullptr, nullptr);
}

// Cuts the floor's notices off again (a write of nothing cuts a file at the position), so that the activity
// files the saves read do not grow round by round.
void cut_floor_notices(Session& session, int guests, const std::vector<std::uint32_t>& sizes) {
  for (int n = 2; n <= guests + 1; ++n) {
    auto a = dosfs::open(BUILD_DATA_PATH(session, kActivityFile, n), 0x42);
    if (!a.ok()) std::abort();
    dosfs::seek(a.value, static_cast<std::int32_t>(sizes[static_cast<std::size_t>(n - 2)]), dosfs::kFromStart);
    dosfs::write(a.value, {});
    dosfs::close(a.value);
  }
}

// The same logical write in SQLite: each guest's day row rewritten and a notice row added, one transaction.
class SqliteOffice {
 public:
  SqliteOffice(const std::string& path, bool full_sync, bool wal) {
    for (const char* end : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + end);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) std::abort();
    exec(wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
    exec(full_sync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    exec("CREATE TABLE days(user INTEGER PRIMARY KEY, day BLOB)");
    exec("CREATE TABLE notices(id INTEGER PRIMARY KEY, user INTEGER, notice BLOB)");
    exec("BEGIN");
    for (int n = 1; n <= office_users(); ++n)
      exec(("INSERT INTO days VALUES(" + std::to_string(n) + ", zeroblob(3072))").c_str());
    exec("COMMIT");
    if (sqlite3_prepare_v2(db_, "UPDATE days SET day = ? WHERE user = ?", -1, &day_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "INSERT INTO notices(user, notice) VALUES(?, ?)", -1, &notice_, nullptr) != SQLITE_OK)
      std::abort();
  }
  ~SqliteOffice() {
    sqlite3_finalize(day_);
    sqlite3_finalize(notice_);
    sqlite3_close(db_);
  }
  void save(int guests) {
    static const std::vector<std::uint8_t> day(512, 1), notice(32, 2);
    exec("BEGIN");
    for (int n = 2; n <= guests + 1; ++n) {
      sqlite3_bind_blob(day_, 1, day.data(), static_cast<int>(day.size()), SQLITE_STATIC);
      sqlite3_bind_int(day_, 2, n);
      if (sqlite3_step(day_) != SQLITE_DONE) std::abort();
      sqlite3_reset(day_);
      sqlite3_bind_int(notice_, 1, n);
      sqlite3_bind_blob(notice_, 2, notice.data(), static_cast<int>(notice.size()), SQLITE_STATIC);
      if (sqlite3_step(notice_) != SQLITE_DONE) std::abort();
      sqlite3_reset(notice_);
    }
    exec("COMMIT");
  }

 private:
  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* day_ = nullptr;
  sqlite3_stmt* notice_ = nullptr;
};

// Somewhat longer than a tick of the coarse clock that stamps the files' change times.
std::chrono::microseconds past_a_clock_tick() {
  timespec tick{};
  ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
  return std::chrono::microseconds(tick.tv_sec * 1'000'000 + tick.tv_nsec / 1000 + 1000);
}

// The save of a new appointment alone (its removal is not timed), beside the file-layer floor, the raw floor
// and SQLite in its four modes (rollback journal or WAL, synchronous OFF or FULL), all in the same round, with
// the guests' copies written by `workers` threads (0: as the save chooses); with other than one thread, the
// same save by the loop in guest order as well (save/loop).
void save_beside(benchmark::State& state, int workers) {
  const int guests = static_cast<int>(state.range(0));
  if (!office_has(state, guests + 1)) return;
  Office& o = office();
  Session& session = o.session;
  session.parallel_fan_out.workers = workers;
  const std::string dir = o.inst.temp.path();
  struct Mode {
    const char* name;
    bool full, wal;
  };
  const Mode modes[] = {{"rollback_off", false, false}, {"rollback_full", true, false}, {"wal_off", false, true},
                        {"wal_full", true, true}};
  std::vector<std::unique_ptr<SqliteOffice>> sqlite;
  for (const Mode& m : modes) sqlite.push_back(std::make_unique<SqliteOffice>(dir + "/" + m.name + ".db", m.full, m.wal));
  const RawPaths paths = raw_paths(session, guests);
  const ProtocolPaths protocol = protocol_paths(session, guests);
  double save = 0, floor = 0, raw = 0, protocol_time = 0;
  double sqlite_time[4] = {};
  std::vector<std::uint32_t> floor_sizes;
  const auto save_and_remove = [&] {
    session.day_list.current.reset();
    edit_new(session, guests, "Town meeting");
    const double this_save = seconds_of([&] {
      if (!SAVE_ITEM(session)) std::abort();
    });
    ItemRecord r = session.edit.item.record;
    session.edit.current_item = nullptr;
    REMOVE_ITEM(session, r);
    // The removal left each guest a cancellation; read, as users read them, so the rounds stay alike.
    for (int n = 2; n <= guests + 1; ++n) CLEAR_ALL_ACTIVITY(session, n);
    return this_save;
  };
  // One save outside the timing, which makes the workers that the session keeps for its later saves.
  save_and_remove();
  double loop = 0;
  double this_save = 0;
  // Each round takes the save (and the loop's), and the floors in turn from a place one further on, each after a
  // pause: as a user's save comes long after the last change of the files it opens. Without the pause, a part
  // that comes right after another finds the files changed within the coarse clock's tick, where the file
  // layer's open confirms the name by a second lookup (so the loop, right after the save, paid for that); and
  // whatever comes first after SQLite's work finds the kernel's file structures out of the processor's caches
  // (some 15 % slower at 10 guests) where the others find them warm (so the save, always first, paid for that).
  std::vector<std::function<void()>> parts = {
      [&] {
        this_save = save_and_remove();
        save += this_save;
      },
      [&] {
        floor += seconds_of([&] { file_floor(session, guests, floor_sizes); });
        cut_floor_notices(session, guests, floor_sizes);
      },
      [&] {
        raw += seconds_of([&] { raw_floor(paths, floor_sizes); });
        cut_floor_notices(session, guests, floor_sizes);
      },
      [&] {
        protocol_time += seconds_of([&] { protocol_floor(protocol, floor_sizes); });
        cut_floor_notices(session, guests, floor_sizes);
      }};
  // The same save by the loop in guest order, in the same round.
  if (workers != 1) {
    parts.push_back([&] {
      session.parallel_fan_out.workers = 1;
      loop += save_and_remove();
      session.parallel_fan_out.workers = workers;
    });
  }
  const auto pause = past_a_clock_tick();
  std::size_t round = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < parts.size(); ++k) {
      std::this_thread::sleep_for(pause);
      parts[(round + k) % parts.size()]();
    }
    ++round;
    state.SetIterationTime(this_save);
    for (std::size_t m = 0; m < sqlite.size(); ++m) sqlite_time[m] += seconds_of([&] { sqlite[m]->save(guests); });
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floor / rounds * 1e3;
  state.counters["raw_floor_ms"] = raw / rounds * 1e3;
  state.counters["save/floor"] = save / floor;
  state.counters["save/raw_floor"] = save / raw;
  state.counters["save/protocol_floor"] = save / protocol_time;
  state.counters["protocol_floor/raw_floor"] = protocol_time / raw;
  if (workers != 1) state.counters["save/loop"] = save / loop;
  for (std::size_t m = 0; m < sqlite.size(); ++m)
    state.counters[std::string("save/sqlite_") + modes[m].name] = save / sqlite_time[m];
  state.counters["load"] = load_average();
  session.parallel_fan_out.workers = 0;
}

void BM_SaveBeside(benchmark::State& state) { save_beside(state, 1); }
BENCHMARK(BM_SaveBeside)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The save as it chooses by itself (one thread below fifty guests, four from there).
void BM_SaveBesideByDefault(benchmark::State& state) { save_beside(state, 0); }
BENCHMARK(BM_SaveBesideByDefault)
    ->Arg(10)
    ->Arg(49)
    ->Arg(50)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same with the guests' copies fanned out: guests, then threads.
void BM_SaveBesideFanOut(benchmark::State& state) { save_beside(state, static_cast<int>(state.range(1))); }
BENCHMARK(BM_SaveBesideFanOut)
    ->Args({10, 4})
    ->Args({20, 4})
    ->Args({30, 4})
    ->Args({50, 4})
    ->Args({100, 4})
    ->Args({1000, 4})
    ->Args({1000, 2})
    ->Args({1000, 8})
    ->Args({1000, 16})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mrv
