// The exchange cycle with a recording stand-in for the gateway program: which runs it makes (their tails),
// what becomes of the availability files, and what counts as a failure, as a table of the cycle's switches.
#include "dos/store/wan/exchange_cycle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/exchange/message_format.h"

#include "store/mail/mail_paths.h"
#include "store/users/namestr_file.h"
#include "tests/directory_support.h"
#include "tests/installation.h"

namespace mrv::dos {
namespace {

// The path holds no wildcard, so the search succeeds just when that one file is found.
bool file_exists(const std::string& path) {
  dosfs::FindData found;
  return dosfs::find_first(path, 0, found).ok();
}

// An installation acting as server NORTH, with four servers in the index including itself and
// every switch of the cycle on. Tests take away or add only what they are about. The runner
// records its calls instead of starting a program.
class ExchangeCycleTest : public ::testing::Test {
 protected:
  ExchangeCycleTest() {
    HeaderSettings& s = inst.session.directory.settings;
    s.wan_exchange = true;
    s.server_name = s.gateway_name = "NORTH";
    s.runtime_options = kOptionAvailability;
    make_mail_directories(inst.session);
    // The flag is on only while the servers are added, so that the entries go where
    // SEND_AVAIL_FILE_TO_SERVERS looks for them; it is cleared again so that each test starts with
    // it off.
    inst.session.opener.use_sname_index = true;
    for (const char* server : {"NORTH", "SOUTH", "EAST", "WEST"}) server_entry(server, std::string(server) + "+NORTH");
    inst.session.opener.use_sname_index = false;
    cycle.program_directory = "T:\\";
    // Path and tail are kept as one string, so a single comparison covers both, and the vector's
    // order is the order of the runs. The lambda reads `result` at each call, so a test may set it
    // after construction.
    cycle.run_program = [this](DosFiles&, std::string_view path, std::string_view tail) {
      runs.push_back(std::string(path) + "|" + std::string(tail));
      return result;
    };
    cycle.show_error = [this](std::string_view text, std::string_view) { errors.push_back(std::string(text)); };
  }
  void server_entry(const std::string& name, const std::string& address) {
    DirEntry e = mrv::testing::named_entry(name, kDirMailAddress, address);
    DirHeader header{};
    ADD_DIR_ENTRY(inst.session, 0, e, header);
  }
  void avail_file(const std::string& name) {
    const std::string text = "availability of " + name;
    ASSERT_TRUE(dosfs::create_whole(inst.data + "\\avail\\out\\" + name,
                                    std::vector<std::uint8_t>(text.begin(), text.end()))
                    .ok());
  }
  // NORTH is looked at too: a copy this server wrote to itself would raise the count from 3 to 4.
  int copies_of(const std::string& name) {
    int n = 0;
    for (const char* server : {"NORTH", "SOUTH", "EAST", "WEST"})
      if (file_exists(inst.data + "\\out\\" + server + "\\" + name)) ++n;
    return n;
  }

  mrv::testing::Installation inst;
  DosFiles files{inst.session};
  ExchangeCycle cycle;
  std::vector<std::string> runs, errors;
  std::int32_t result = 0;
};

// The data directory comes without a closing backslash and the expected tail has one, so this also
// checks that it was added. "T:\" must give a single separator before the program name.
std::string tail_of(const std::string& data, const char* way) {
  return "T:\\RELAYX.EXE|  /DD" + data + "\\ /GNORTH " + way + "\r";
}

// The first four fields after the name set the switches; the last two say how many program runs
// are expected and whether the availability file goes out.
struct CycleCase {
  const char* name;
  std::uint16_t gateway_options;
  bool wan;
  bool gateway_name;
  bool exchange_option;
  int runs;
  bool distributed;
};

class Cycles : public ExchangeCycleTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(Cycles, TheSwitchesChooseTheRunsAndTheDistribution) {
  const CycleCase& c = GetParam();
  HeaderSettings& s = inst.session.directory.settings;
  s.wan_exchange = c.wan;
  // Each switch that is off takes one setting away from the fixture's full set, so a case differs
  // from the working cycle only where its row says so.
  if (!c.gateway_name) s.gateway_name.clear();
  if (!c.exchange_option) s.runtime_options = 0;
  cycle.gateway_options = c.gateway_options;
  avail_file("AV1");
  const CycleOutcome outcome = RUN_WAN_EXCHANGE_CYCLE(files, cycle);
  EXPECT_EQ(outcome.requested_only, !c.wan);
  // Steps left out by a switch are not failures, and neither is a cycle that was only recorded.
  EXPECT_FALSE(outcome.failed);
  // An ASSERT, because the entries are indexed next.
  ASSERT_EQ(static_cast<int>(runs.size()), c.runs);
  if (c.runs == 2) {
    EXPECT_EQ(runs[0], tail_of(inst.data, "/O"));
    EXPECT_EQ(runs[1], tail_of(inst.data, "/I"));
  }
  // Three copies are the four servers less NORTH. The source file must be gone in just the same
  // cases.
  EXPECT_EQ(copies_of("AV1"), c.distributed ? 3 : 0);
  EXPECT_EQ(file_exists(inst.data + "\\avail\\out\\AV1"), !c.distributed);
}

// G1 stops the distribution but keeps both runs, G2 stops the runs but still distributes, and G3,
// both bits together, does neither. In the last three rows a setting holds back runs and
// distribution alike, though the /G digits are 0.
INSTANTIATE_TEST_SUITE_P(
    Switches, Cycles,
    ::testing::Values(CycleCase{"G", 0, true, true, true, 2, true}, CycleCase{"G1", 1, true, true, true, 2, false},
                      CycleCase{"G2", 2, true, true, true, 0, true}, CycleCase{"G3", 3, true, true, true, 0, false},
                      CycleCase{"wan_off", 0, false, true, true, 0, false},
                      CycleCase{"no_gateway_name", 0, true, false, true, 0, false},
                      CycleCase{"exchange_option_clear", 0, true, true, false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeCycleTest, ThreeFilesAndFourServersGiveNineCopiesAndAnEmptyOutbox) {
  for (const char* name : {"AV1", "AV2", "AV3"}) avail_file(name);
  EXPECT_TRUE(DISTRIBUTE_AVAILABILITY(files, cycle));
  for (const char* name : {"AV1", "AV2", "AV3"}) {
    EXPECT_EQ(copies_of(name), 3) << name;  // NORTH itself gets none
    EXPECT_FALSE(file_exists(inst.data + "\\avail\\out\\" + name));
  }
}

// A server whose outbox cannot be (its name no gateway name) keeps the file for the next cycle.
TEST_F(ExchangeCycleTest, AFileThatCouldNotGoToEveryServerStays) {
  inst.session.opener.use_sname_index = true;
  server_entry("ODD", "ODD NAME+NORTH");
  inst.session.opener.use_sname_index = false;
  avail_file("AV1");
  // One refused outbox is enough for false, and the file must then stay even though the other
  // servers are tried as well.
  EXPECT_FALSE(DISTRIBUTE_AVAILABILITY(files, cycle));
  EXPECT_TRUE(file_exists(inst.data + "\\avail\\out\\AV1"));
}

// What the cycle's imports met goes into the log: a file too short for a header (and into BAD: the run
// failed), an availability file too long for \\avail\\in (cut into T\\AVAILIN.BAD; used up).
TEST_F(ExchangeCycleTest, TheImportsOfTheCycleLeaveTheirEntriesInTheLog) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // The length the file is brought to after `bytes` are written. For "short" it changes nothing;
    // for "long" it stretches a file holding only a header, so no buffer of that size is needed.
    std::uint32_t size;
    const char* entry;
    bool failed;
  };
  TransferHeader h{};
  // Marks the header as availability, so that the long file is judged by that kind's limit.
  h.kind = kKindAvailability;
  std::vector<std::uint8_t> avail(reinterpret_cast<const std::uint8_t*>(&h),
                                  reinterpret_cast<const std::uint8_t*>(&h) + sizeof h);
  const Case cases[] = {
      {"short", std::vector<std::uint8_t>(100, 1), 100, "> ERROR: incoming wan file too short! ", true},
      {"long", avail, 16000001, "> ERROR: incoming wan file too long! see t\\availin.bad ", false},
  };
  const std::string in = inst.data + "\\in";
  MAKE_DIRECTORY_PATH(inst.data + "\\avail\\in");
  // One of the name waits in \\avail\\in, so the long one is copied, not renamed.
  ASSERT_TRUE(dosfs::create_whole(inst.data + "\\avail\\in\\INFILE", std::vector<std::uint8_t>{1}).ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = in + "\\INFILE";
    ASSERT_TRUE(dosfs::create_whole(path, c.bytes).ok());
    // std::filesystem works on the host's files, so the DOS path has to be translated first.
    std::filesystem::resize_file(dosfs::host_path(path).value, c.size);
    const CycleOutcome outcome = RUN_WAN_EXCHANGE_CYCLE(files, cycle);
    EXPECT_EQ(outcome.failed, c.failed);
    EXPECT_FALSE(file_exists(path));
    // Only the refused file goes to BAD; the long one is used up, so it is in neither place.
    EXPECT_EQ(file_exists(in + "\\BAD\\INFILE"), c.failed);
    const auto log = mrv::testing::file_bytes(inst.path(kLogFile, 0));
    EXPECT_NE(std::string(log.begin(), log.end()).find(c.entry), std::string::npos);
    // The next case expects no BAD\INFILE and would otherwise find the one left by this case.
    dosfs::remove(in + "\\BAD\\INFILE");
  }
}

struct RunCase {
  const char* name;
  std::int32_t code;
  const char* text;
};

class FailedRuns : public ExchangeCycleTest, public ::testing::WithParamInterface<RunCase> {};

// Any result but 0 is a failure: reported, logged, the cycle goes on and ends failed.
TEST_P(FailedRuns, AreReportedWithTheirTextAndTheCycleGoesOn) {
  // Both runs give the same code, so two runs and two equal messages show that a failed outbound
  // run does not keep the inbound one from happening.
  result = GetParam().code;
  const CycleOutcome outcome = RUN_WAN_EXCHANGE_CYCLE(files, cycle);
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(runs.size(), 2u);
  EXPECT_EQ(errors, (std::vector<std::string>{GetParam().text, GetParam().text}));
}

// -6 and -7 lie between codes that have a text of their own and must still get the general one, as
// must a program's own exit code 1.
INSTANTIATE_TEST_SUITE_P(Codes, FailedRuns,
                         ::testing::Values(RunCase{"memory", -8, " ERROR-Memory Alloc. "},
                                           RunCase{"not_found", -2, " ERROR: Cannot access file "},
                                           RunCase{"denied", -5, " ERROR: Cannot access file "},
                                           RunCase{"minus_6", -6, " DOS error "}, RunCase{"minus_7", -7, " DOS error "},
                                           RunCase{"exit_code_1", 1, " DOS error "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mrv::dos
