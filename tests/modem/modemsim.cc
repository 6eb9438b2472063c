// modemsim: the tests' simulated Hayes modem, to try a program's dialling by hand. It prints the device to
// point a COM port at ([Ports] COM1= in Marovane.ini, or vpchost --com 1=) and runs until interrupted.
//
//   modemsim [NUMBER=connect|busy|no-carrier|no-dialtone|no-answer]...
//
// A number that connects reaches a far end that answers each line it is sent with "got: " and the line.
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

volatile sig_atomic_t stopped = 0;

}  // namespace

int main(int argc, char** argv) {
  using mrv::testing::DialResult;
  static const std::map<std::string, DialResult> kResults = {
      {"connect", DialResult::kConnect},       {"busy", DialResult::kBusy},
      {"no-carrier", DialResult::kNoCarrier},  {"no-dialtone", DialResult::kNoDialtone},
      {"no-answer", DialResult::kNoAnswer}};
  mrv::testing::HayesModem modem;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::size_t eq = arg.find('=');
    auto found = eq == std::string::npos ? kResults.end() : kResults.find(arg.substr(eq + 1));
    if (found == kResults.end()) {
      std::fprintf(stderr, "usage: modemsim [NUMBER=connect|busy|no-carrier|no-dialtone|no-answer]...\n");
      return 2;
    }
    modem.reach(arg.substr(0, eq), found->second,
                found->second == DialResult::kConnect ? std::make_shared<EchoFarEnd>() : nullptr);
  }
  std::printf("%s\n", modem.device().c_str());
  std::fflush(stdout);
  signal(SIGINT, [](int) { stopped = 1; });
  signal(SIGTERM, [](int) { stopped = 1; });
  while (!stopped) pause();
  return 0;
}
