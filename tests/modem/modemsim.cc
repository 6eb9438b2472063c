// modemsim: the tests' simulated Hayes modem, to try a program's dialling by hand. It prints the device to
// point a COM port at ([Ports] COM1= in Marovane.ini, or vpchost --com 1=) and runs until interrupted; after
// the device it prints what the program sends, as the transcript.
//
//   modemsim [NUMBER=connect|tap|busy|no-carrier|no-dialtone|no-answer]...
//
// A number that connects reaches a far end that answers each line it is sent with "got: " and the line; "tap"
// reaches a paging service that takes every log-on and page (TAP) and prints each page it took.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "tests/modem/hayes_modem.h"

namespace {

class EchoFarEnd : public mrv::testing::FarEnd {
 public:
  void connected(mrv::testing::FarEndLine& line) override { line.send("hello from the far end\r\n"); }
  void received(mrv::testing::FarEndLine& line, std::string_view bytes) override {
    for (char c : bytes) {
      if (c != '\r') {
        pending_ += c;
        continue;
      }
      line.send("got: " + pending_ + "\r\n");
      pending_.clear();
    }
  }

 private:
  std::string pending_;
};

// A paging service speaking TAP: "ID=" for a CR, ACK and the start message for a log-on, ACK for each block
// (printed), ESC EOT and a hang-up for EOT.
class TapService : public mrv::testing::FarEnd {
 public:
  void received(mrv::testing::FarEndLine& line, std::string_view bytes) override {
    for (char c : bytes) {
      pending_ += c;
      if (c != '\r') continue;
      const std::string got = pending_;
      pending_.clear();
      if (got.size() >= 2 && got[0] == '\x1b' && got.compare(1, 3, "PG1") == 0) {
        line.send("\x06\r\x1b[p\r");
      } else if (got.find('\x02') != std::string::npos || !block_.empty()) {
        block_ += got;  // a block's lines: its pager ID, its text, then ETX and the checksum
        if (block_.find('\x03') == std::string::npos) continue;
        std::printf("page: %s\n", printable(block_).c_str());
        std::fflush(stdout);
        block_.clear();
        line.send("\x06\r");
      } else if (got == "\x04\r") {
        line.send("\x1b\x04\r");
        line.hang_up();
      } else if (got == "\r") {
        line.send("ID=");
      }
    }
  }

 private:
  static std::string printable(const std::string& block) {
    std::string out;
    for (char c : block) out += static_cast<unsigned char>(c) < 0x20 ? '|' : c;
    return out;
  }
  std::string pending_, block_;
};

volatile sig_atomic_t stopped = 0;

}  // namespace

int main(int argc, char** argv) {
  using mrv::testing::DialResult;
  static const std::map<std::string, DialResult> kResults = {
      {"connect", DialResult::kConnect},       {"tap", DialResult::kConnect},   {"busy", DialResult::kBusy},
      {"no-carrier", DialResult::kNoCarrier},  {"no-dialtone", DialResult::kNoDialtone},
      {"no-answer", DialResult::kNoAnswer}};
  mrv::testing::HayesModem modem;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::size_t eq = arg.find('=');
    auto found = eq == std::string::npos ? kResults.end() : kResults.find(arg.substr(eq + 1));
    if (found == kResults.end()) {
      std::fprintf(stderr, "usage: modemsim [NUMBER=connect|tap|busy|no-carrier|no-dialtone|no-answer]...\n");
      return 2;
    }
    std::shared_ptr<mrv::testing::FarEnd> far_end;
    if (arg.substr(eq + 1) == "tap") far_end = std::make_shared<TapService>();
    else if (found->second == DialResult::kConnect) far_end = std::make_shared<EchoFarEnd>();
    modem.reach(arg.substr(0, eq), found->second, far_end);
  }
  std::printf("%s\n", modem.device().c_str());
  std::fflush(stdout);
  signal(SIGINT, [](int) { stopped = 1; });
  signal(SIGTERM, [](int) { stopped = 1; });
  // The transcript: every byte the program sends, control bytes written out, a line for each line feed.
  std::size_t shown = 0;
  while (!stopped) {
    const std::string heard = modem.heard();
    for (; shown < heard.size(); ++shown) {
      const unsigned char c = static_cast<unsigned char>(heard[shown]);
      if (c == '\r') std::printf("\\r");
      else if (c == '\n') std::printf("\\n\n");
      else if (c < 0x20) std::printf("\\x%02X", c);
      else std::putchar(c);
    }
    std::fflush(stdout);
    usleep(100000);
  }
  return 0;
}
