/*
 * Keeps process-wide tallies of host system calls behind one on/off flag. While the flag is off
 * the counting functions leave the tallies alone; starting a recording clears them and then sets
 * the flag, and host_calls copies what has gathered, during a recording or after it. The counts by
 * kind are atomics bumped without a lock, while the opens by file sit in a map that files_lock
 * guards.
 */
#include "platform/dosfs/host_calls.h"

#include <atomic>
#include <mutex>
#include <numeric>

namespace mrv::dosfs {
namespace {

struct Recording {
  std::array<std::atomic<long>, static_cast<std::size_t>(HostCall::kKinds)> by_kind{};
  std::atomic<bool> on{false};
  std::mutex files_lock;
  std::map<std::string, int> opens_by_file;
};

Recording& recording() {
  static Recording r;
  return r;
}

}  // namespace

long HostCallCounts::total() const { return std::accumulate(by_kind.begin(), by_kind.end(), 0L); }

// Counted only while a recording runs: threads that all bump one shared counter slow each other down.
void count_host_call(HostCall kind) {
  Recording& r = recording();
  if (r.on.load(std::memory_order_relaxed))
    r.by_kind[static_cast<std::size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
}

void count_host_open(const std::string& host_path) {
  Recording& r = recording();
  if (!r.on.load(std::memory_order_relaxed)) return;
  count_host_call(HostCall::kOpen);
  std::lock_guard guard(r.files_lock);
  ++r.opens_by_file[host_path];
}

void start_host_call_recording() {
  Recording& r = recording();
  std::lock_guard guard(r.files_lock);
  for (auto& count : r.by_kind) count = 0;
  r.opens_by_file.clear();
  // Set last, so that when no recording was running, nothing is counted before the old numbers are
  // gone.
  r.on = true;
}

void stop_host_call_recording() { recording().on = false; }

HostCallCounts host_calls() {
  Recording& r = recording();
  HostCallCounts counts;
  for (std::size_t i = 0; i < counts.by_kind.size(); ++i) counts.by_kind[i] = r.by_kind[i];
  std::lock_guard guard(r.files_lock);
  counts.opens_by_file = r.opens_by_file;
  return counts;
}

}  // namespace mrv::dosfs
