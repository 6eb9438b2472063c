// B-tree index files with 100,000 keys of 8, 28 and 63 characters, inserted in random or ascending order:
// inserting, finding, walking both ways and deleting, with the tree's height, the file's size and the node
// reads and writes per key. Beside them SQLite inserts and finds the same keys in a table keyed by the text,
// synchronous OFF: all inserts in one transaction (its best case), and each insert a transaction of its own
// (every change reaches the system before the call returns, as the index's changes of the tree's shape do;
// neither waits for the disk).
//
// Release build, shared machine under heavy load (CPU time, 100,000 keys, random / ascending):
//   three cached nodes:  insert  8: 877 / 515 ms   28: 780 / 680 ms   63: 851 / 788 ms
//                        find    8: 384 / 372 ms   28: 479 / 507 ms   63: 603 / 575 ms
//   a path and its siblings cached (16 nodes):
//                        insert  8: 490 / 209 ms   28: 591 / 231 ms   63: 726 / 247 ms
//                        find    8: 302 / 316 ms   28: 391 / 407 ms   63: 523 / 518 ms
//   SQLite, synchronous OFF:
//     one transaction    insert  8: 107 /  60 ms   28: 209 /  75 ms   63: 386 /  92 ms
//     one per key        insert  8: 6.3 / 6.2 s    28: 7.2 / 6.2 s    63: 7.9 / 6.4 s
//                        find    8: 741 / 718 ms   28: 788 / 766 ms   63: 852 / 1061 ms
// So finds are faster than SQLite's; random inserts are about twice SQLite's single transaction (each of ours
// is written through at once) and ten times faster than its transaction per key.
//
// Nodes kept in their file form and read in place, up to 4096 cached, entries searched by halves; measured
// alternately with the build before it, the lower of two runs each (load average about 20):
//   before:              insert  8: 571 / 241 ms   28: 653 / 268 ms   63: 899 / 307 ms
//                        find    8: 481 / 365 ms   28: 643 / 547 ms   63: 805 / 853 ms
//   after:               insert  8: 368 / 192 ms   28: 489 / 203 ms   63: 614 / 256 ms
//                        find    8: 139 / 117 ms   28: 193 / 279 ms   63: 271 / 395 ms
//   SQLite, one transaction, in the runs after:
//                        insert  8: 124 /  98 ms   28: 185 / 116 ms   63: 294 / 100 ms
//                        find    8: 935 / 829 ms   28: 816 / 1009 ms  63: 1053 / 924 ms
//   node reads per insert, random 8 / 28 / 63: 2.7 / 3.7 / 5.5 -> 0.18 / 0.45 / 1.16; per find 3.1 / 4.1 / 6.1
//   -> 0.55 / 0.87 / 1.64 (writes unchanged: 1.17 / 1.29 / 1.60 random, 1.22 / 1.40 / 1.67 ascending).
// Finds are now two to seven times faster than SQLite's. Inserts are not within 1.5 times its single
// transaction: the ratio ran from 1.1 to 2.6 (63 characters, random), 1.7 to 2.6 (28) and 2.3 to 3.0 (8)
// over the runs, ascending 1.4 to 2.9. About half of an insert's time is now its node writes, which the
// index makes before each call returns and SQLite defers to its one commit. Most of the gain on random
// keys is the larger cache (2 MiB of node bytes at most): the file-form nodes alone, 16 cached, measured
// within the noise of the parsed ones.
//
// Leaves changed in place written back (when their cache slot is needed, and at close) instead of at once;
// texts compared eight bytes at a time; splits done on the nodes' file form, the halves of a split that are
// neighbours in the file in one write. CPU ms, the lower of five runs alternating with the build before,
// random / ascending (SQLite: one transaction, the lower over both builds' runs):
//   before:              insert  8: 180 / 146   28: 249 / 180   63: 379 / 233
//   after:               insert  8:  98 /  47   28: 171 /  74   63: 352 / 124
//   SQLite:              insert  8:  83 /  54   28: 138 /  66   63: 258 /  82
//   after / SQLite:      insert  8: 1.19 / 0.87 28: 1.24 / 1.13 63: 1.36 / 1.50
//   finds after:                 8:  76 /  83   28: 113 / 143   63: 207 / 211 (SQLite 649 to 779)
//   node writes per insert, random 8 / 28 / 63: 1.17 / 1.29 / 1.60 -> 0.43 / 0.79 / 1.36 (write calls the same);
//   ascending 1.22 / 1.40 / 1.67 -> 0.32 / 0.57 / 0.92 in 0.23 / 0.43 / 0.73 write calls.
// Over other runs on the loaded machine the ratios moved by up to 0.15 (ascending 63: 1.2 to 1.65). What is
// left is mostly system calls (35 to 50 % of an insert's time): every change of the tree's shape is written
// before its call returns, children first, where SQLite's single transaction writes each page once at its
// commit; and with 63-character keys (five to a node, 30,000 nodes) most leaves are not in the cache, so
// nearly every insert reads a node and writes one back. Finds are three to eight times faster than SQLite's.
//
// The splits kept changed in the cache as the leaves are, and written back together (leaves first, each
// level before the one above that points to it, the header last) when one of them must leave the cache,
// before any other change of the tree's shape, and at close; room for 16,384 nodes (8 MiB) instead of 4,096.
// BM_InsertBesideSqlite (CLOSE_INDEX timed), ours / SQLite one transaction synchronous OFF, three runs
// alternating with the build before, load 31 to 43 on 15 cores, random / ascending:
//   before:  8: 1.34 1.11 1.35 / 0.61 0.65 0.65   28: 1.25 1.21 1.12 / 0.89 1.10 1.06
//           63: 1.64 1.48 1.46 / 1.09 1.12 1.25
//   after:   8: 0.48 0.44 0.40 / 0.37 0.42 0.40   28: 0.41 0.45 0.40 / 0.53 0.60 0.56
//           63: 0.81 0.69 0.63 / 0.91 0.85 0.69
// CPU ms of one run each, random / ascending (BM_Insert with CLOSE_INDEX, BM_Find, BM_Delete):
//   insert before  8: 204 / 79   28: 391 / 170   63: 775 / 282;   after  8: 78 / 51   28: 133 / 84   63: 394 / 130
//   find   before  8: 161 / 245  28: 262 / 363   63: 536 / 580;   after  8: 76 / 89   28: 131 / 202  63: 363 / 307
//   delete before  8: 557 / 554  28: 1061 / 1035 63: 1838 / 1491; after 8: 461 / 549 28: 874 / 886  63: 1256 / 1230
// Node writes per insert before the close, random 8 / 28 / 63: 0.43 / 0.79 / 1.36 -> 0.04 / 0.07 / 0.59
// (ascending 0.32 / 0.57 / 0.92 -> 0.02 / 0.19 / 0.26); the rest is written once at the close, neighbours in
// one call. The 63-character random tree (30,000 nodes) is still larger than the cache, so its inserts read
// 0.16 nodes each and write back what leaves the cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "store/index/btree.h"
#include "store/base/errors.h"
#include "bench/load_average.h"
#include "tests/temp_dir.h"

#include <sqlite3.h>

namespace mrv {
namespace {

constexpr unsigned kKeys = 100'000;

enum Order { kRandom = 0, kAscending = 1 };

// Keys that sort by their number: six digits, then letters up to the length.
std::string key_text(unsigned n, std::size_t length) {
  std::string text = std::to_string(n);
  text.insert(0, 6 - text.size(), '0');
  for (std::size_t i = text.size(); i < length; ++i) text += static_cast<char>('A' + (n + i) % 26);
  return text;
}

IndexKey make_key(const std::string& text, std::uint32_t record) {
  IndexKey key{};
  key.record = record;
  key.set_text(text);
  return key;
}

struct Client {
  Client() { session.retry.pause = std::chrono::microseconds(0); }
  testing::TempDir dir;
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session = make_session({dir.path(), ui, clock});
  std::string path(const char* name) const { return dir.path() + "\\" + name; }
  std::string host(const char* name) const { return dir.path() + "/" + name; }
};

// One index per order and length, built once and copied for the benchmarks that change it.
struct Prepared {
  Client client;
  std::vector<unsigned> order;  // key numbers in the order they were inserted
  unsigned inserted = 0;        // fewer than all when the tree would need a ninth level
};

std::vector<unsigned> insertion_order(Order order) {
  std::vector<unsigned> numbers(kKeys);
  std::iota(numbers.begin(), numbers.end(), 0u);
  if (order == kRandom) std::shuffle(numbers.begin(), numbers.end(), std::mt19937(42));
  return numbers;
}

// Inserts the keys in order until all are in or the tree cannot grow; the count inserted.
unsigned insert_all(BTreeIndex& index, const std::vector<unsigned>& order, std::size_t length) {
  unsigned n = 0;
  try {
    for (unsigned k : order) {
      INSERT_KEY(make_key(key_text(k, length), k + 1), index);
      ++n;
    }
  } catch (const IndexFileError&) {
  }
  return n;
}

Prepared& prepared(Order order, std::size_t length) {
  static std::map<std::pair<int, std::size_t>, std::unique_ptr<Prepared>> all;
  auto& p = all[{order, length}];
  if (!p) {
    p = std::make_unique<Prepared>();
    p->order = insertion_order(order);
    BTreeIndex index;
    CREATE_INDEX(p->client.session, p->client.path("BASE.IDX"), index, false);
    p->inserted = insert_all(index, p->order, length);
    p->order.resize(p->inserted);
    CLOSE_INDEX(index);
  }
  return *p;
}

void report(benchmark::State& state, const BTreeIndex& index, const BTreeStats& before, double operations) {
  state.counters["height"] = index.height();
  state.counters["file_KiB"] = index.file_size() / 1024.0;
  state.counters["reads/op"] = static_cast<double>(index.stats().node_reads - before.node_reads) / operations;
  state.counters["writes/op"] = static_cast<double>(index.stats().node_writes - before.node_writes) / operations;
  state.counters["write_calls/op"] =
      static_cast<double>(index.stats().write_calls - before.write_calls) / operations;
}

Order order_of(const benchmark::State& state) { return static_cast<Order>(state.range(0)); }
std::size_t length_of(const benchmark::State& state) { return static_cast<std::size_t>(state.range(1)); }

void BM_Insert(benchmark::State& state) {
  Client client;
  const auto numbers = insertion_order(order_of(state));
  unsigned inserted = 0;
  for (auto _ : state) {
    BTreeIndex index;
    CREATE_INDEX(client.session, client.path("WORK.IDX"), index, false);
    inserted = insert_all(index, numbers, length_of(state));
    state.PauseTiming();
    report(state, index, {}, inserted);
    state.ResumeTiming();
    CLOSE_INDEX(index);  // the changed leaves written back belong to the inserts' cost
  }
  state.counters["keys"] = inserted;
  if (inserted < kKeys) state.SetLabel("refused at a ninth level");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * inserted);
}

void BM_Find(benchmark::State& state) {
  Prepared& p = prepared(order_of(state), length_of(state));
  auto numbers = p.order;
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
  BTreeIndex index;
  OPEN_INDEX(p.client.session, p.client.path("BASE.IDX"), index, false);
  for (auto _ : state) {
    for (unsigned k : numbers) {
      IndexKey key = make_key(key_text(k, length_of(state)), k + 1);
      benchmark::DoNotOptimize(FIND_EXACT_KEY(key, index));
    }
  }
  report(state, index, {}, static_cast<double>(state.iterations()) * numbers.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.size()));
}

void BM_WalkForward(benchmark::State& state) {
  Prepared& p = prepared(order_of(state), length_of(state));
  BTreeIndex index;
  OPEN_INDEX(p.client.session, p.client.path("BASE.IDX"), index, false);
  IndexKey key{};
  for (auto _ : state) {
    REWIND_INDEX(index);
    while (GET_NEXT_KEY(key, index) == 1) benchmark::DoNotOptimize(key);
  }
  report(state, index, {}, static_cast<double>(state.iterations()) * p.inserted);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * p.inserted);
}

void BM_WalkBackward(benchmark::State& state) {
  Prepared& p = prepared(order_of(state), length_of(state));
  BTreeIndex index;
  OPEN_INDEX(p.client.session, p.client.path("BASE.IDX"), index, false);
  IndexKey key{};
  for (auto _ : state) {
    GET_LAST_KEY(key, index);
    while (GET_PREV_KEY(key, index) == 1) benchmark::DoNotOptimize(key);
  }
  report(state, index, {}, static_cast<double>(state.iterations()) * p.inserted);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * p.inserted);
}

void BM_Delete(benchmark::State& state) {
  Prepared& p = prepared(order_of(state), length_of(state));
  auto numbers = p.order;
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(9));
  BTreeStats totals;
  int height = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file(p.client.host("BASE.IDX"), p.client.host("WORK.IDX"),
                               std::filesystem::copy_options::overwrite_existing);
    BTreeIndex index;
    OPEN_INDEX(p.client.session, p.client.path("WORK.IDX"), index, false);
    height = index.height();
    state.ResumeTiming();
    for (unsigned k : numbers) DELETE_KEY(make_key(key_text(k, length_of(state)), k + 1), index);
    totals.node_reads += index.stats().node_reads;
    totals.node_writes += index.stats().node_writes;
    CLOSE_INDEX(index);
  }
  const double operations = static_cast<double>(state.iterations()) * numbers.size();
  state.counters["height"] = height;
  state.counters["reads/op"] = static_cast<double>(totals.node_reads) / operations;
  state.counters["writes/op"] = static_cast<double>(totals.node_writes) / operations;
  state.SetItemsProcessed(static_cast<std::int64_t>(operations));
}

// SQLite doing the same work: one table keyed by the key text, the record beside it.
class SqliteKeys {
 public:
  explicit SqliteKeys(const std::string& path) {
    std::filesystem::remove(path);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) std::abort();
    exec("PRAGMA synchronous=OFF");
    exec("CREATE TABLE keys(text TEXT PRIMARY KEY, record INTEGER) WITHOUT ROWID");
    prepare("INSERT INTO keys VALUES(?, ?)", insert_);
    prepare("SELECT record FROM keys WHERE text = ?", find_);
  }
  ~SqliteKeys() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(find_);
    sqlite3_close(db_);
  }
  void insert(const std::string& text, std::uint32_t record) {
    sqlite3_bind_text(insert_, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert_, 2, record);
    if (sqlite3_step(insert_) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert_);
  }
  bool find(const std::string& text) {
    sqlite3_bind_text(find_, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    const bool found = sqlite3_step(find_) == SQLITE_ROW;
    sqlite3_reset(find_);
    return found;
  }

  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }

 private:
  void prepare(const char* sql, sqlite3_stmt*& statement) {
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) std::abort();
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
};

void sqlite_insert(benchmark::State& state, bool one_transaction) {
  Client client;
  const auto numbers = insertion_order(order_of(state));
  for (auto _ : state) {
    SqliteKeys keys(client.host("work.db"));
    if (one_transaction) keys.exec("BEGIN");
    for (unsigned k : numbers) keys.insert(key_text(k, length_of(state)), k + 1);
    if (one_transaction) keys.exec("COMMIT");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * numbers.size());
}

void BM_SqliteInsert(benchmark::State& state) { sqlite_insert(state, true); }
void BM_SqliteInsertEach(benchmark::State& state) { sqlite_insert(state, false); }

void BM_SqliteFind(benchmark::State& state) {
  Client client;
  auto numbers = insertion_order(order_of(state));
  SqliteKeys keys(client.host("base.db"));
  keys.exec("BEGIN");
  for (unsigned k : numbers) keys.insert(key_text(k, length_of(state)), k + 1);
  keys.exec("COMMIT");
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
  for (auto _ : state)
    for (unsigned k : numbers) benchmark::DoNotOptimize(keys.find(key_text(k, length_of(state))));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * numbers.size());
}

double seconds_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Our inserts (with CLOSE_INDEX) and SQLite's single transaction (synchronous OFF) of the same keys, round by
// round, so that their ratio comes from one run under one load.
void BM_InsertBesideSqlite(benchmark::State& state) {
  Client client;
  const auto numbers = insertion_order(order_of(state));
  double ours = 0, sqlite = 0;
  for (auto _ : state) {
    const double this_insert = seconds_of([&] {
      BTreeIndex index;
      CREATE_INDEX(client.session, client.path("WORK.IDX"), index, false);
      insert_all(index, numbers, length_of(state));
      CLOSE_INDEX(index);
    });
    state.SetIterationTime(this_insert);
    ours += this_insert;
    sqlite += seconds_of([&] {
      SqliteKeys keys(client.host("work.db"));
      keys.exec("BEGIN");
      for (unsigned k : numbers) keys.insert(key_text(k, length_of(state)), k + 1);
      keys.exec("COMMIT");
    });
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["sqlite_off_ms"] = sqlite / rounds * 1e3;
  state.counters["ours/sqlite_off"] = ours / sqlite;
  state.counters["load"] = load_average();
}

void Shapes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"ascending", "length"});
  for (int order : {kRandom, kAscending})
    for (int length : {8, 28, 63}) b->Args({order, length});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Insert)->Apply(Shapes);
BENCHMARK(BM_Find)->Apply(Shapes);
BENCHMARK(BM_WalkForward)->Apply(Shapes);
BENCHMARK(BM_WalkBackward)->Apply(Shapes);
BENCHMARK(BM_Delete)->Apply(Shapes);
BENCHMARK(BM_SqliteInsert)->Apply(Shapes);
BENCHMARK(BM_SqliteInsertEach)->Apply(Shapes);
BENCHMARK(BM_SqliteFind)->Apply(Shapes);
BENCHMARK(BM_InsertBesideSqlite)->Apply(Shapes)->UseManualTime();

}  // namespace
}  // namespace mrv
