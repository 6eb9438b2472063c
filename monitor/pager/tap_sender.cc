/*
 * Dials, logs on and delivers the queue over a serial line. send_page_queue opens the port and
 * holds it until the close at its end, makes the calls one after another and keeps `next`, so a
 * redial goes on at the first page not acknowledged. log_on_and_send conducts one call and reports
 * whether to finish, redial or stop. Both talk through TapLine, where a press of Cancel is
 * remembered in cancelled_ and makes the later waits and pauses return early.
 */
#include "monitor/pager/tap_sender.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/win/comm/comm.h"

namespace mrv::monitor {
namespace {

constexpr char STX = 0x02, ETX = 0x03, EOT = 0x04, ACK = 0x06, NAK = 0x15, ESC = 0x1B, RS = 0x1E, CR = 0x0D;
constexpr int kInQueue = 4096, kOutQueue = 2048;
constexpr int kDrainTicks = 2;
constexpr int kMillisecondsPerTick = 55;
constexpr int kFailedSendsPerLogOn = 3;

const std::string kAckCr{ACK, CR}, kNakCr{NAK, CR}, kEscEotCr{ESC, EOT, CR}, kEscRsCr{ESC, RS, CR};

enum class Step { kDone, kRedial, kCancelled };

class TapLine {
 public:
  TapLine(int port, PagerSurroundings& s) : port_(port), s_(s) {}

  void send(std::string_view text) {
    if (!text.empty()) win::WriteComm(port_, text.data(), static_cast<int>(text.size()));
  }

  // A character within the time-out; nothing on time-out; cancelled_ when Cancel was pressed.
  std::optional<char> read_char(int timeout_ticks) {
    // Counted from this call, so in wait_for_answer each character received starts the time-out
    // afresh.
    const std::int64_t deadline = s_.ticks() + timeout_ticks;
    for (;;) {
      char c;
      if (win::ReadComm(port_, &c, 1) == 1) return c;
      win::COMSTAT stat{};
      win::GetCommError(port_, &stat);  // clears a line error that would hold the reads
      if (s_.cancelled()) {
        cancelled_ = true;
        return std::nullopt;
      }
      const std::int64_t left = deadline - s_.ticks();
      if (left <= 0) return std::nullopt;
      // At most two ticks, 110 ms, at a time, so Cancel and the clock are looked at again even
      // when no input comes.
      s_.wait(static_cast<int>(std::min<std::int64_t>(left, 2) * kMillisecondsPerTick), port_);
    }
  }

  // The position (1..) of the first expected answer seen, 0 when the tries ran out, -1 on Cancel.
  int wait_for_answer(std::string_view text, const std::vector<std::string>& expected, int tries, int timeout_ticks,
                      std::string_view resend) {
    send(text);
    // Each window holds the newest characters, up to the length of its answer: for OK, the input
    // +++OK leaves +, ++, ++, +O and OK, a match. The windows outlive a time-out, so an answer
    // split by one is still found.
    std::vector<std::string> windows(expected.size());
    while (tries > 0) {
      std::optional<char> c = read_char(timeout_ticks);
      if (cancelled_) return -1;
      if (!c) {
        // Five tries are the first send and up to four resends; after the last time-out nothing
        // more is sent.
        if (--tries > 0) send(resend);
        continue;
      }
      for (std::size_t i = 0; i < expected.size(); ++i) {
        windows[i] += *c;
        if (windows[i].size() > expected[i].size()) windows[i].erase(0, windows[i].size() - expected[i].size());
        if (windows[i] == expected[i]) return static_cast<int>(i) + 1;
      }
    }
    return 0;
  }

  // Reads until a read waits 2 ticks in vain; bounded, so a babbling line cannot hold the monitor.
  void drain() {
    for (int n = 0; n < kInQueue && !cancelled_; ++n)
      if (!read_char(kDrainTicks)) return;
  }

  void pause(int ms) {
    // Rounded up to whole ticks: 1000 ms become 1054 / 55 = 19.
    const std::int64_t deadline = s_.ticks() + (ms + kMillisecondsPerTick - 1) / kMillisecondsPerTick;
    while (!cancelled_ && s_.ticks() < deadline) {
      if (s_.cancelled()) {
        cancelled_ = true;
        return;
      }
      s_.wait(static_cast<int>((deadline - s_.ticks()) * kMillisecondsPerTick), -1);
    }
  }

  void hang_up(bool redial) {
    drain();
    s_.status(redial ? "Retrying.." : "Hanging up..");
    send(std::string{EOT, CR});
    pause(redial ? 1000 : 1500);
    // A Hayes modem takes +++ as the escape to command mode only with silence before and after it,
    // hence the pauses on both sides. ATH0 follows whether or not OK came.
    wait_for_answer("+++", {"OK"}, 2, 72, "+++");
    pause(1500);
    send("ATH0\r");
    if (redial) pause(2000);
  }

  bool cancelled() const { return cancelled_; }

 private:
  int port_;
  PagerSurroundings& s_;
  bool cancelled_ = false;
};

// Log-on and the pages from `next` on; `next` moves past every page acknowledged.
Step log_on_and_send(TapLine& line, const PageQueue& queue, const PagerLine& settings, std::size_t& next,
                     PagerSurroundings& s) {
  for (int log_on = 0; log_on < 2; ++log_on) {
    // CONNECT is matched as soon as its last letter arrives; the rest of the modem's line is
    // thrown away here.
    line.drain();
    s.status("Connected..  Attaching..");
    int r = line.wait_for_answer("\r", {"ID="}, 5, 72, "\r");
    if (r < 0) return Step::kCancelled;
    if (r == 0) continue;
    s.status("Logging on.");
    line.drain();
    const std::string log_on_text = std::string{ESC} + "PG1" + settings.password + CR;
    r = line.wait_for_answer(log_on_text, {kAckCr, kNakCr, kEscEotCr}, 5, 36, log_on_text);
    if (r < 0) return Step::kCancelled;
    // No answer or a NAK starts the log-on over in the same call, once; after the second round the
    // call is given up for a redial.
    if (r == 0 || r == 2) continue;
    if (r == 3) return Step::kRedial;
    s.status("Awaiting Start Message");
    // Only listens. There is no drain before it, since the start message may come right behind the
    // ACK and would be lost.
    r = line.wait_for_answer("", {std::string{ESC} + "[p"}, 2, 36, "");
    if (r < 0) return Step::kCancelled;
    if (r == 0) return Step::kRedial;
    // Counts over the whole log-on, not per page: two NAKs for one page and one for the next
    // already make a redial.
    int failures = 0;
    while (next < queue.size()) {
      s.status("Logged on.  Sending message #" + std::to_string(next + 1));
      line.drain();
      const std::string block = tap_block(queue[next].pager_id, queue[next].text);
      r = line.wait_for_answer(block, {kAckCr, kNakCr, kEscRsCr, kEscEotCr}, 1, 54, "");
      if (r < 0) return Step::kCancelled;
      if (r == 1) {
        ++next;
        continue;
      }
      if (r >= 3 || ++failures >= kFailedSendsPerLogOn) return Step::kRedial;
    }
    return Step::kDone;
  }
  return Step::kRedial;
}

std::string line_text(const PagerLine& l) {
  // The default settings give COM1:2400,N,8,1.
  return "COM" + l.port.substr(0, 1) + ":" + l.baud + "," + l.parity.substr(0, 1) + "," + l.data_bits.substr(0, 1) + "," +
         l.stop_bits.substr(0, 1);
}

}  // namespace

std::string tap_checksum(std::string_view block) {
  unsigned sum = 0;
  for (char c : block) sum += static_cast<unsigned char>(c);
  // Nibbles 10 to 15 become ':' to '?', not letters; a sum above 0xFFF loses its upper bits.
  return {static_cast<char>('0' + ((sum >> 8) & 0xF)), static_cast<char>('0' + ((sum >> 4) & 0xF)),
          static_cast<char>('0' + (sum & 0xF))};
}

std::string tap_block(std::string_view pager_id, std::string_view text) {
  std::string block = std::string{STX} + tap_field(pager_id, kPagerIdSize - 1) + CR +
                      tap_field(text, kLongestPagerText) + CR + ETX;
  return block + tap_checksum(block) + CR;
}

SendOutcome send_page_queue(PageQueue& queue, const PagerLine& settings, PagerSurroundings& s) {
  if (queue.empty()) return SendOutcome::kSent;
  const std::string name = "COM" + settings.port.substr(0, 1);
  const int port = win::OpenComm(name.c_str(), kInQueue, kOutQueue);
  win::DCB dcb{};
  bool set = port >= 0 && win::BuildCommDCB(line_text(settings).c_str(), &dcb) == 0;
  if (set) {
    dcb.fBinary = 1;
    set = win::SetCommState(&dcb) == 0;
  }
  if (!set) {
    if (port >= 0) win::CloseComm(port);
    s.error("Error: cannot open Com port");
    return SendOutcome::kNoPort;
  }
  TapLine line(port, s);
  SendOutcome outcome = SendOutcome::kGaveUp;
  std::size_t next = 0;
  const std::string dial = (settings.pre_dial.empty() ? "ATE1DT" : settings.pre_dial) + settings.phone +
                           settings.post_dial + "\r";
  for (int attempt = 0; attempt < kDialAttempts; ++attempt) {
    s.status("Dialing Number..");
    // Each time-out is 810 ticks, about 44 s. Silence through five tries ends the whole send,
    // while the three refusals lead to the next attempt.
    const int r = line.wait_for_answer(dial, {"CONNECT", "NO CARRIER", "NO DIALTONE", "BUSY"}, 5, 810, "\r" + dial);
    if (r <= 0) {
      outcome = r < 0 ? SendOutcome::kCancelled : SendOutcome::kGaveUp;
      line.hang_up(false);
      break;
    }
    if (r != 1) {
      line.hang_up(true);
      continue;
    }
    const Step step = log_on_and_send(line, queue, settings, next, s);
    if (step == Step::kDone) {
      s.status("Message(s) Sent.");
      // Cancel during the pause below no longer changes the outcome, since the pages are
      // acknowledged.
      queue.clear();
      line.pause(2000);
      line.hang_up(false);
      outcome = SendOutcome::kSent;
      break;
    }
    if (step == Step::kCancelled) {
      outcome = SendOutcome::kCancelled;
      line.hang_up(false);
      break;
    }
    line.hang_up(true);
  }
  queue.clear();
  line.drain();
  win::CloseComm(port);
  return outcome;
}

}  // namespace mrv::monitor
