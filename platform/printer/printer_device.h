// A printer port's device on the host, for the DOS stand-in's LPT ports (the BIOS services and the DOS device
// names alike). The port names a path, or "cups:QUEUE":
// - a path is a serial line's device (platform/serial): a file that keeps appending, a named pipe a spooler
//   reads, or a terminal;
// - "cups:QUEUE" spools a job into a private file and hands it to `lp -d QUEUE -o raw` when the job ends: the
//   device closed, end_job() (a capture flush), or no byte for the idle time-out. The queue name is checked
//   before it reaches lp's arguments (no shell is involved).
// One device is used by one thread at a time but its idle watch, which takes the same lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/serial/serial_line.h"

namespace mrv::printer {

inline constexpr std::string_view kCupsPrefix = "cups:";

// Letters, digits, "-", "_" and "."; not starting with "-"; at most 127 characters.
bool valid_queue_name(std::string_view name);

// The idle time-out that ends a spooled job; MRV_LPT_IDLE_SECONDS sets it (default 30).
std::chrono::milliseconds idle_time_out();

class PrinterDevice {
 public:
  PrinterDevice() = default;
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  // errno when it cannot be opened (EINVAL for a queue name refused).
  int open(const std::string& destination);
  // Ends a spooled job first.
  void close();
  bool is_open() const;
  const std::string& destination() const { return destination_; }
  // Bytes taken without waiting longer than `millis` for room; -1 on a failure.
  long write(const void* data, std::size_t size, int millis);
  // A spooled job goes to its queue now (nothing for another device or an empty job); false when lp failed.
  bool end_job();
  serial::SerialLine& line() { return line_; }

 private:
  bool end_job_locked();
  void watch_idle();

  std::string destination_;
  serial::SerialLine line_;  // a path's device
  // The spool of a queue: the job file (open from the first byte of a job to its end), when it was written last.
  std::string queue_;
  int job_fd_ = -1;
  std::string job_path_;
  std::chrono::steady_clock::time_point last_write_{};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread watcher_;
};

// Runs `lp -d QUEUE -o raw FILE` and waits for it: true for exit status 0. lp is looked up on PATH.
bool send_raw_job(const std::string& queue, const std::string& file);

}  // namespace mrv::printer
