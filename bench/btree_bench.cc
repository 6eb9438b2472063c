// B-tree index files with 100,000 keys of 8, 28 and 63 characters, inserted in random or ascending order:
// inserting, finding, walking both ways and deleting, with the tree's height, the file's size and the node
// reads and writes per key.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "store/index/btree.h"
#include "store/base/errors.h"
#include "tests/temp_dir.h"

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
    CLOSE_INDEX(index);
    state.ResumeTiming();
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

}  // namespace
}  // namespace mrv
