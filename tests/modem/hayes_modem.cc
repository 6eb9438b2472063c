/*
 * Plays a modem on the master side of a pseudo-terminal, for a program that opens the other side,
 * sends AT commands and talks to a far end in a call. One thread polls the master and passes each
 * byte to take(), which gives it to the command line being gathered or to the far end; answers go
 * back through to_program(). mutex_ guards what that thread shares with the test's calls, and is
 * held while the far end is called, so a far end must not call back into the modem's locking
 * methods.
 */
#include "tests/modem/hayes_modem.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstring>

namespace mrv::testing {

// Runs the script before any byte has come: a first step that expects nothing matches at once and
// so can greet the caller.
void ScriptedFarEnd::connected(FarEndLine& line) {
  std::lock_guard lock(mutex_);
  advance(line);
}

void ScriptedFarEnd::received(FarEndLine& line, std::string_view bytes) {
  std::lock_guard lock(mutex_);
  heard_ += bytes;
  pending_ += bytes;
  advance(line);
}

// Text may arrive in pieces, so it gathers in pending_ until the step's text is found. All up to
// the end of the match is dropped and the rest kept: with "xlogin:ab" and a step expecting
// "login:", "ab" remains for the next step.
void ScriptedFarEnd::advance(FarEndLine& line) {
  while (next_ < steps_.size()) {
    const Step& step = steps_[next_];
    std::size_t at = pending_.find(step.expect);
    if (at == std::string::npos) return;
    pending_.erase(0, at + step.expect.size());
    ++next_;
    if (!step.reply.empty()) line.send(step.reply);
    if (step.hang_up) {
      line.hang_up();
      return;
    }
  }
}

std::string ScriptedFarEnd::heard() const {
  std::lock_guard lock(mutex_);
  return heard_;
}

bool ScriptedFarEnd::finished() const {
  std::lock_guard lock(mutex_);
  return next_ == steps_.size();
}

class HayesModem::Line : public FarEndLine {
 public:
  explicit Line(HayesModem& modem) : modem_(modem) {}
  void send(std::string_view bytes) override { modem_.to_program(bytes); }
  // Only notes the wish. The far end may be inside received() here, and ending the call now would
  // destroy this line under it; run() does it later.
  void hang_up() override { hung_up_ = true; }
  std::atomic<bool> hung_up_ = false;

 private:
  HayesModem& modem_;
};

HayesModem::HayesModem() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  grantpt(master_);
  unlockpt(master_);
  device_ = ptsname(master_);
  // Held open, so that the line stays up between the program's opens and keeps its settings.
  hold_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios t{};
  tcgetattr(hold_, &t);
  // Without raw mode the terminal would echo the modem's answers back to it as if the program had
  // typed them, and translate line ends.
  cfmakeraw(&t);
  tcsetattr(hold_, TCSANOW, &t);
  reset();
  // Started last, because run() uses the descriptors and registers set above.
  thread_ = std::thread([this] { run(); });
}

// The lock is released before the join, since run() needs it to see stop_. The descriptors close
// after the thread that uses them has ended.
HayesModem::~HayesModem() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  thread_.join();
  ::close(hold_);
  ::close(master_);
}

// The number must be written as dial() reduces it, with digits, * and # alone: "5551234", not
// "555-1234".
void HayesModem::reach(const std::string& number, DialResult result, std::shared_ptr<FarEnd> far_end) {
  std::lock_guard lock(mutex_);
  table_[number] = {result, std::move(far_end)};
}

std::string HayesModem::heard() const {
  std::lock_guard lock(mutex_);
  return heard_;
}

std::vector<std::string> HayesModem::dialled() const {
  std::lock_guard lock(mutex_);
  return dialled_;
}

bool HayesModem::in_call() const {
  std::lock_guard lock(mutex_);
  return far_end_ != nullptr;
}

bool HayesModem::online() const {
  std::lock_guard lock(mutex_);
  return far_end_ && !command_mode_in_call_;
}

int HayesModem::s_register(int n) const {
  std::lock_guard lock(mutex_);
  return n >= 0 && n < 32 ? s_[n] : -1;
}

void HayesModem::reset() {
  echo_ = verbose_ = true;
  quiet_ = false;
  std::memset(s_, 0, sizeof s_);
  s_[2] = '+';
  s_[3] = '\r';
  s_[4] = '\n';
  s_[5] = 8;
  s_[7] = 50;
  s_[12] = 50;
}

// Register 12 counts in units of 20 ms, so the 50 set by reset() makes one second.
HayesModem::Clock::duration HayesModem::guard() const { return std::chrono::milliseconds(s_[12] * 20); }

void HayesModem::run() {
  for (;;) {
    pollfd p{master_, POLLIN, 0};
    // The timeout of 5 ms lets the checks below run while the program is silent.
    int n = poll(&p, 1, 5);
    std::lock_guard lock(mutex_);
    if (stop_) return;
    Clock::time_point now = Clock::now();
    if (n > 0 && (p.revents & POLLIN)) {
      char buffer[256];
      ssize_t got = ::read(master_, buffer, sizeof buffer);
      for (ssize_t i = 0; i < got; ++i) take(buffer[i], now);
    }
    check_dtr();
    check_guard(now);
    if (line_ && line_->hung_up_) {
      end_call(false);
      result(Result::kNoCarrier);
    }
  }
}

void HayesModem::take(char c, Clock::time_point at) {
  heard_ += c;
  if (far_end_ && !command_mode_in_call_)
    online_char(c, at);
  else
    command_char(c);
  // Set after the byte is handled, because online_char() measures the silence since the byte
  // before.
  last_byte_ = at;
}

void HayesModem::command_char(char c) {
  if (echo_) to_program(std::string_view(&c, 1));
  if (c == static_cast<char>(s_[3])) {
    std::string line = std::move(command_);
    command_.clear();
    execute(line);
  } else if (c == static_cast<char>(s_[5])) {
    if (!command_.empty()) command_.pop_back();
  } else if (c != static_cast<char>(s_[4])) {
    command_ += c;
  }
}

// The escape: a guard time of silence, three escape characters each within the guard time, then silence again
// (check_guard). The characters reach the far end as they come, as on a real line.
void HayesModem::online_char(char c, Clock::time_point at) {
  // A fourth escape character fails both tests and sets the count back to 0, as does a first one
  // without silence before it.
  if (c == static_cast<char>(s_[2]) &&
      ((pluses_ == 0 && at - last_byte_ >= guard()) || (pluses_ > 0 && pluses_ < 3 && at - last_plus_ < guard()))) {
    ++pluses_;
    last_plus_ = at;
  } else {
    pluses_ = 0;
  }
  far_end_->received(*line_, std::string_view(&c, 1));
}

void HayesModem::check_guard(Clock::time_point now) {
  if (pluses_ == 3 && now - last_plus_ >= guard() && last_byte_ == last_plus_) {
    pluses_ = 0;
    command_mode_in_call_ = true;
    result(Result::kOk);
  }
}

// The program drops DTR by setting the speed to B0, which the master can read. Acting on the
// change alone reports one drop once.
void HayesModem::check_dtr() {
  termios t{};
  if (tcgetattr(master_, &t) != 0) return;
  bool dtr = cfgetospeed(&t) != B0;
  if (dtr == dtr_) return;
  dtr_ = dtr;
  if (!dtr && far_end_) {
    end_call(true);
    result(Result::kNoCarrier);
  }
}

// Sends no result itself, as that depends on the cause: ATH answers OK, a lost line NO CARRIER.
void HayesModem::end_call(bool tell_far_end) {
  if (!far_end_) return;
  if (tell_far_end) far_end_->hung_up();
  far_end_.reset();
  line_.reset();
  command_mode_in_call_ = false;
  pluses_ = 0;
}

namespace {

// Takes the leading digits off the text; none give 0, so "ATE" acts as "ATE0".
int number_after(std::string_view& text) {
  int n = 0;
  while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
    n = n * 10 + (text.front() - '0');
    text.remove_prefix(1);
  }
  return n;
}

}  // namespace

// Commands run from left to right until one fails, with one result for the line: "ATE0V1S0=1"
// turns echo off and words on, sets register 0 to 1, then answers a single OK.
void HayesModem::execute(const std::string& line) {
  std::string_view text = line;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.size() < 2 || std::toupper(text[0]) != 'A' || std::toupper(text[1]) != 'T') {
    if (!text.empty()) result(Result::kError);
    return;
  }
  text.remove_prefix(2);
  Result r = Result::kOk;
  while (!text.empty() && r == Result::kOk) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
    text.remove_prefix(1);
    switch (c) {
      case ' ': break;
      case 'Z':
        number_after(text);
        reset();
        text = {};
        break;
      case 'E': echo_ = number_after(text) != 0; break;
      case 'V': verbose_ = number_after(text) != 0; break;
      case 'Q': quiet_ = number_after(text) != 0; break;
      case 'H':
        number_after(text);
        end_call(true);
        break;
      case 'M': case 'L': case 'X': case 'B': number_after(text); break;
      case 'P': case 'T': break;
      case '&':
        if (text.empty()) return result(Result::kError);
        if (std::toupper(text.front()) == 'F') reset();
        text.remove_prefix(1);
        number_after(text);
        break;
      case 'S': {
        int n = number_after(text);
        if (n >= 32 || text.empty()) return result(Result::kError);
        if (text.front() == '?') {
          text.remove_prefix(1);
          to_program((verbose_ ? "\r\n" : "") + std::to_string(s_[n]) + "\r\n");
        } else if (text.front() == '=') {
          text.remove_prefix(1);
          s_[n] = number_after(text);
        } else {
          return result(Result::kError);
        }
        break;
      }
      case 'O':
        number_after(text);
        if (!far_end_) return result(Result::kNoCarrier);
        command_mode_in_call_ = false;
        return result(Result::kConnect);
      case 'D': {
        bool stay = false;
        r = dial(text, stay);
        text = {};
        if (r == Result::kConnect) {
          // The result goes out before the far end is told, so that a greeting sent from
          // connected() follows CONNECT.
          result(r);
          far_end_->connected(*line_);
          return;
        }
        if (!stay) return result(r);
        break;
      }
      default: return result(Result::kError);
    }
  }
  result(r);
}

// Other characters are skipped: "T9,555-1234;" is noted as "95551234", and the semicolon makes it
// answer OK without a call.
HayesModem::Result HayesModem::dial(std::string_view text, bool& stay) {
  if (far_end_) return Result::kError;
  std::string number;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '*' || c == '#') number += c;
    if (c == ';') stay = true;
  }
  dialled_.push_back(number);
  if (stay) return Result::kOk;
  auto found = table_.find(number);
  Reach reach = found == table_.end() ? Reach{} : found->second;
  switch (reach.result) {
    case DialResult::kConnect: break;
    case DialResult::kBusy: return Result::kBusy;
    case DialResult::kNoCarrier: return Result::kNoCarrier;
    case DialResult::kNoDialtone: return Result::kNoDialtone;
    case DialResult::kNoAnswer: return Result::kNoAnswer;
  }
  if (!reach.far_end) return Result::kNoCarrier;
  // Shares ownership, so the far end outlives a reach() that replaces its entry during the call.
  far_end_ = reach.far_end;
  line_ = std::make_unique<Line>(*this);
  command_mode_in_call_ = false;
  return Result::kConnect;
}

// Without words the enumerator's own value is sent, so the values of Result are part of what the
// program reads.
void HayesModem::result(Result r) {
  static const std::map<Result, const char*> kWords = {
      {Result::kOk, "OK"},       {Result::kConnect, "CONNECT"},       {Result::kRing, "RING"},
      {Result::kNoCarrier, "NO CARRIER"}, {Result::kError, "ERROR"}, {Result::kNoDialtone, "NO DIALTONE"},
      {Result::kBusy, "BUSY"},   {Result::kNoAnswer, "NO ANSWER"}};
  if (quiet_) return;
  if (verbose_)
    to_program(std::string("\r\n") + kWords.at(r) + "\r\n");
  else
    to_program(std::to_string(static_cast<int>(r)) + "\r");
}

void HayesModem::to_program(std::string_view bytes) {
  // A write may take only part of the bytes, so the rest is tried again; on failure it is dropped.
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace mrv::testing
