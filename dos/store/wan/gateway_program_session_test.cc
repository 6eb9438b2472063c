// The gateway program run for real in a DOS session: the recorder as RELAYX.EXE in the program directory gets
// the outbound and then the inbound tail, and its exit code other than 0 is the cycle's failure; without the
// program both runs fail with the text of a file that cannot be reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/runtime/memory/ems.h"
#include "dos/runtime/memory/xms.h"
#include "dos/store/programs/program_session_fixture.h"
#include "dos/store/wan/exchange_cycle.h"
#include "platform/dos/vpc/dos_paths.h"
#include "store/mail/mail_paths.h"

namespace mrv::dos {
namespace {

class GatewayProgramSession : public testing::ProgramSessionTest {
 protected:
  void SetUp() override {
    ProgramSessionTest::SetUp();
    if (HasFatalFailure()) return;
    HeaderSettings& s = inst.session.directory.settings;
    s.wan_exchange = true;
    s.server_name = s.gateway_name = "NORTH";
    s.runtime_options = kOptionAvailability;  // the exchange option, without which no cycle runs
    make_mail_directories(inst.session);
    cycle.program_directory = "C:\\";
    cycle.show_error = [this](std::string_view text, std::string_view) { errors.push_back(std::string(text)); };
  }
  std::string run_of(const char* way) {
    return "C:\\RELAYX.EXE|  /DD" + vpc::with_dos_paths(machine(), inst.data) + "\\ /GNORTH " + way;
  }

  ExchangeCycle cycle;
  std::vector<std::string> errors;
};

TEST_F(GatewayProgramSession, TheProgramGetsBothTailsAndItsExitCodeCounts) {
  install_recorder("RELAYX.EXE");
  give_codes({0, 1});
  const CycleOutcome outcome = RUN_WAN_EXCHANGE_CYCLE(*files, cycle);
  EXPECT_EQ(recorded(), (std::vector<std::string>{run_of("/O"), run_of("/I")}));
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(errors, (std::vector<std::string>{" DOS error "}));
}

TEST_F(GatewayProgramSession, AProgramThatIsNotThereFailsBothRuns) {
  const CycleOutcome outcome = RUN_WAN_EXCHANGE_CYCLE(*files, cycle);
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(errors, (std::vector<std::string>{" ERROR: Cannot access file ", " ERROR: Cannot access file "}));
  EXPECT_TRUE(recorded().empty());
}

// No memory to swap the client out to (extended and expanded memory used up): the program never runs, and
// the cycle fails with the text of memory that could not be had.
TEST_F(GatewayProgramSession, WithNoMemoryToSwapToTheProgramDoesNotRunAndTheCycleFails) {
  install_recorder("RELAYX.EXE");
  rt::Runtime& rt = *rt_;
  ASSERT_NE(rt::DETECT_XMS(rt), 0);
  ASSERT_NE(rt::DETECT_EMS(rt), 0);
  for (std::uint16_t kb = rt::GET_XMS_FREE(rt); kb > 0 && rt::ALLOCATE_XMS(rt, kb) != 0; kb = rt::GET_XMS_FREE(rt)) {
  }
  for (std::uint16_t pages = 0x8000; pages > 0; pages /= 2)
    while (rt::ALLOCATE_EMS(rt, pages) != 0) {
    }
  const CycleOutcome outcome = RUN_WAN_EXCHANGE_CYCLE(*files, cycle);
  EXPECT_TRUE(recorded().empty());
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(errors, (std::vector<std::string>{" ERROR-Memory Alloc. ", " ERROR-Memory Alloc. "}));
}

}  // namespace
}  // namespace mrv::dos
