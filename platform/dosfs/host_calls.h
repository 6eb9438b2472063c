// The host system calls the file services make, counted by kind, so a test can hold a routine to what it
// costs (the count, not the time) and see which files it opened how often. Calls are counted, and the files
// opened kept, only while a recording is running.
#pragma once

#include <array>
#include <map>
#include <string>

namespace mrv::dosfs {

enum class HostCall { kOpen, kClose, kRead, kWrite, kStat, kLock, kDirectory, kOther, kKinds };

struct HostCallCounts {
  std::array<long, static_cast<std::size_t>(HostCall::kKinds)> by_kind{};
  std::map<std::string, int> opens_by_file;  // host paths, while recording

  long operator[](HostCall kind) const { return by_kind[static_cast<std::size_t>(kind)]; }
  long total() const;
};

void count_host_call(HostCall kind);
void count_host_open(const std::string& host_path);

// Starts a recording from zero; host_calls() reads it so far.
void start_host_call_recording();
void stop_host_call_recording();
HostCallCounts host_calls();

}  // namespace mrv::dosfs
