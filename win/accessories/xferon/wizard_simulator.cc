/*
 * Plays the organiser's side of the serial dialogue from a thread that lives as long as the
 * object. The thread takes bytes one at a time from the pseudo-terminal, skips everything up to an
 * EOT, and lets the next byte choose between sending an area, receiving one and counting an end
 * code. The mutex guards the two areas and the log of bytes heard, which the test's thread reads
 * and sets meanwhile; the switches and the stop flag are atomics.
 */
#include "win/accessories/xferon/wizard_simulator.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace mrv::xferon::testing {
namespace {

constexpr char kStx = 2, kEot = 4, kAck = 6, kLf = 10, kNak = 21, kSub = 26;

// Keeps the low byte only, so 0x1A5 gives "A5"; the third char of the buffer is for the
// terminating zero.
std::string hex(int v) {
  char s[3];
  std::snprintf(s, sizeof s, "%02X", v & 0xFF);
  return s;
}

}  // namespace

// The thread uses the other members at once, so thread_ has to stay the last one declared.
WizardSimulator::WizardSimulator() : thread_([this] { run(); }) {}

WizardSimulator::~WizardSimulator() {
  // The flag goes up before the join: the loops in get and put test it, and without it the join
  // would wait forever.
  stopping_ = true;
  thread_.join();
}

std::string WizardSimulator::schedule_record(int flags, const std::string& fields20, const std::string& text) {
  return hex(flags) + fields20 + "\r\n" + text + "\r\n";
}

std::string WizardSimulator::memo_record(int flags, const std::string& text) { return hex(flags) + text + "\r\n"; }

void WizardSimulator::set_areas(std::vector<std::string> schedule, std::vector<std::string> memos) {
  std::lock_guard lock(mutex_);
  areas_[0] = std::move(schedule);
  areas_[1] = std::move(memos);
}

std::vector<std::string> WizardSimulator::schedule() const {
  std::lock_guard lock(mutex_);
  return areas_[0];
}

std::vector<std::string> WizardSimulator::memos() const {
  std::lock_guard lock(mutex_);
  return areas_[1];
}

std::string WizardSimulator::heard() const {
  std::lock_guard lock(mutex_);
  return heard_;
}

// The next byte from the calendar; -1 once the simulator is told to stop.
int WizardSimulator::get() {
  while (!stopping_) {
    pollfd p{pty_.master(), POLLIN, 0};
    // The wait ends after 20 ms even on a quiet line, so that a stop is noticed.
    if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
    unsigned char c = 0;
    if (::read(pty_.master(), &c, 1) != 1) continue;
    std::lock_guard lock(mutex_);
    heard_ += static_cast<char>(c);
    return c;
  }
  return -1;
}

// Comes back shorter than n when the simulator is stopped midway.
std::string WizardSimulator::get_n(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    const int c = get();
    if (c < 0) break;
    s += static_cast<char>(c);
  }
  return s;
}

void WizardSimulator::put(const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && !stopping_) {
    const ssize_t n = ::write(pty_.master(), bytes.data() + at, bytes.size() - at);
    // A write may take only part of the bytes; the rest follows from `at`, after a 1 ms pause when
    // nothing was taken.
    if (n > 0) at += static_cast<std::size_t>(n);
    else usleep(1000);
  }
}

void WizardSimulator::run() {
  for (;;) {
    const int c = get();
    if (c < 0) return;
    if (c != kEot) continue;
    const int command = get();
    if (command == 'R') answer_receive();
    else if (command == 'S') take_send();
    else if (command == 'E') ++ended;
  }
}

void WizardSimulator::answer_receive() {
  const std::string code = get_n(6);
  get_n(15);  // CR LF, the area's name, CR LF
  const int area = code.substr(0, 3) == "011" ? 0 : 1;
  if (no_stx) return put(std::string(1, kLf));
  std::vector<std::string> records;
  {
    // Works on a copy, so the lock is not held while the slow line is written.
    std::lock_guard lock(mutex_);
    records = areas_[area];
  }
  std::string out(1, kStx);
  out += area == 0 ? "SCHEDULE1  0000000000" : "MEMO    1  0000000000";
  const int quiet = stop_after;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // With stop_after 1 and two records, the first goes whole and the second only to its half,
    // with no SUB after it.
    if (quiet >= 0 && static_cast<int>(i) == quiet) return put(out + records[i].substr(0, records[i].size() / 2));
    out += records[i];
  }
  put(out + std::string(1, kSub) + "0000\r");
}

void WizardSimulator::take_send() {
  const std::string code = get_n(6);
  const std::string name = get_n(15);
  const int area = code.substr(0, 3) == "011" ? 0 : 1;
  // The checksum runs over the code, the name and the records, but not over the SUB that ends
  // them.
  unsigned sum = 0;
  for (char ch : code + name) sum += static_cast<unsigned char>(ch);
  std::vector<std::string> records;
  for (;;) {
    const int first = get();
    if (first < 0) return;
    if (first == kSub) {
      const std::string trailer = get_n(5);
      // Low byte first: a sum of 0x1234 is expected as "3412".
      const std::string expected = hex(static_cast<int>(sum & 0xFF)) + hex(static_cast<int>(sum >> 8 & 0xFF));
      const bool right = trailer.substr(0, 4) == expected && trailer.size() == 5 && trailer[4] == kSub;
      if (!nak && right) {
        std::lock_guard lock(mutex_);
        // The area changes only here, after a right trailer, so a broken or refused transfer
        // leaves the old records.
        areas_[area] = records;
      }
      put(std::string(1, nak || !right ? kNak : kAck));
      return;
    }
    std::string record(1, static_cast<char>(first));
    // A schedule record is two lines, its fields and its text; a memo is one.
    const int lines = area == 0 ? 2 : 1;
    for (int ends = 0; ends < lines;) {
      const int c = get();
      if (c < 0) return;
      record += static_cast<char>(c);
      if (c == kLf) ++ends;
    }
    for (char ch : record) sum += static_cast<unsigned char>(ch);
    records.push_back(record);
  }
}

}  // namespace mrv::xferon::testing
