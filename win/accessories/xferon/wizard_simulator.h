// A simulated organiser for the tests, on the master side of a pseudo-terminal whose other side a COM port
// is pointed at. It holds a schedule area and a memo area of records as the line carries them; a receive
// request gets STX, a 21-byte header, the area's records, SUB and a checksum; a send request replaces the
// area with the records that come, and the trailer is answered with ACK when its checksum is right (NAK
// when told to). It can answer a request with LF (no STX) or stop midway through an area.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/pseudo_terminal.h"

namespace mrv::xferon::testing {

class WizardSimulator {
 public:
  WizardSimulator();
  ~WizardSimulator();
  const std::string& device() const { return pty_.slave(); }

  // A schedule record: flags, date, times and alarm as the line writes them, then the text.
  static std::string schedule_record(int flags, const std::string& fields20, const std::string& text);
  static std::string memo_record(int flags, const std::string& text);

  void set_areas(std::vector<std::string> schedule, std::vector<std::string> memos);
  std::vector<std::string> schedule() const;
  std::vector<std::string> memos() const;
  std::string heard() const;  // every byte that came, in order

  std::atomic<int> stop_after{-1};  // records of an area sent before the line goes quiet; -1: all
  std::atomic<bool> no_stx{false};
  std::atomic<bool> nak{false};
  std::atomic<int> ended{0};  // end codes ("\004E") heard

 private:
  int get();
  std::string get_n(int n);
  void put(const std::string& bytes);
  void run();
  void answer_receive();
  void take_send();

  mrv::testing::PseudoTerminal pty_;
  mutable std::mutex mutex_;
  std::vector<std::string> areas_[2];  // 0 schedule, 1 memos
  std::string heard_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace mrv::xferon::testing
