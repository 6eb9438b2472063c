// A simulated Hayes modem for the tests, on the master side of a pseudo-terminal whose other side (device())
// a COM port is pointed at. In command mode it takes lines "AT..." ended by S3 (CR), echoes them (E1), and
// answers with the result codes, in words (V1: "\r\nOK\r\n") or as their numbers (V0: "0\r"); Q1 keeps it
// quiet. What a dial reaches is a table by number (only the digits, "*" and "#" of the dial string count):
// CONNECT hands the line to that number's far end, the others answer BUSY, NO CARRIER, NO DIALTONE or NO
// ANSWER; a number not in the table gives NO CARRIER. Online, "+++" between two guard times (S12, in fiftieths
// of a second) returns to command mode with OK, where ATH hangs up and ATO goes back online. The far end
// hanging up, or DTR dropped (the line's speed 0), ends the call with NO CARRIER.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mrv::testing {

// What the far end of a call may do: send to the calling program, hang up.
class FarEndLine {
 public:
  virtual ~FarEndLine() = default;
  virtual void send(std::string_view bytes) = 0;
  virtual void hang_up() = 0;
};

// The far end of a call (a paging service, an organiser): called on the modem's thread.
class FarEnd {
 public:
  virtual ~FarEnd() = default;
  virtual void connected(FarEndLine&) {}
  virtual void received(FarEndLine& line, std::string_view bytes) = 0;
  virtual void hung_up() {}
};

// A far end that follows a script: each step waits until what came holds `expect` (nothing: at once), then
// sends `reply`, and hangs up when the step says so. What it received stays for the test.
class ScriptedFarEnd : public FarEnd {
 public:
  struct Step {
    std::string expect;
    std::string reply;
    bool hang_up = false;
  };
  explicit ScriptedFarEnd(std::vector<Step> steps) : steps_(std::move(steps)) {}
  void connected(FarEndLine& line) override;
  void received(FarEndLine& line, std::string_view bytes) override;
  std::string heard() const;
  bool finished() const;

 private:
  void advance(FarEndLine& line);

  mutable std::mutex mutex_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::string pending_;  // received since the last step matched
  std::string heard_;
};

enum class DialResult { kConnect, kBusy, kNoCarrier, kNoDialtone, kNoAnswer };

class HayesModem {
 public:
  HayesModem();
  ~HayesModem();
  HayesModem(const HayesModem&) = delete;
  HayesModem& operator=(const HayesModem&) = delete;

  const std::string& device() const { return device_; }
  // What dialling `number` reaches; a far end only serves a CONNECT.
  void reach(const std::string& number, DialResult result, std::shared_ptr<FarEnd> far_end = nullptr);

  std::string heard() const;                 // every byte the program sent, in order
  std::vector<std::string> dialled() const;  // the numbers dialled
  bool in_call() const;
  bool online() const;  // in a call and not in command mode
  int s_register(int n) const;

 private:
  class Line;
  enum class Result { kOk = 0, kConnect = 1, kRing = 2, kNoCarrier = 3, kError = 4, kNoDialtone = 6, kBusy = 7,
                      kNoAnswer = 8 };
  struct Reach {
    DialResult result = DialResult::kNoCarrier;
    std::shared_ptr<FarEnd> far_end;
  };
  using Clock = std::chrono::steady_clock;

  void run();
  void take(char c, Clock::time_point at);
  void command_char(char c);
  void online_char(char c, Clock::time_point at);
  void check_guard(Clock::time_point now);
  void check_dtr();
  void execute(const std::string& line);
  Result dial(std::string_view text, bool& stay);
  void end_call(bool tell_far_end);
  void reset();
  void result(Result r);
  void to_program(std::string_view bytes);
  Clock::duration guard() const;

  int master_ = -1;
  int hold_ = -1;
  std::string device_;
  std::thread thread_;
  bool stop_ = false;

  mutable std::mutex mutex_;
  std::map<std::string, Reach> table_;
  std::string heard_;
  std::vector<std::string> dialled_;
  std::string command_;
  bool echo_ = true, verbose_ = true, quiet_ = false;
  int s_[32] = {};
  std::shared_ptr<FarEnd> far_end_;
  bool command_mode_in_call_ = false;
  std::unique_ptr<Line> line_;
  bool dtr_ = true;
  int pluses_ = 0;
  Clock::time_point last_byte_{};
  Clock::time_point last_plus_{};
};

}  // namespace mrv::testing
