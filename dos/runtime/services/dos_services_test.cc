/*
 * Runs the DOS and NetWare calls against the test kernel and compares the answers with what the
 * kernel itself reports. Replies go to freshly allocated program memory filled with a marker byte,
 * so a test can tell a reply from no reply. The NetWare functions are tried both without a shell
 * and after one has been started in the machine.
 */
#include "dos/runtime/services/dos_services.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/console/network_shell.h"

namespace mrv::rt {
namespace {

class DosServicesTest : public testing::RuntimeTest {
 protected:
  // A buffer of the program's own memory.
  FarPtr buffer(Runtime& rt) {
    // 8 paragraphs are 128 bytes, enough for the 67 of a directory and the 80 of the log-in work
    // area. The high word is 0 on success and the low word is the segment.
    const std::uint32_t at = ALLOCATE_PARAGRAPHS(rt, 8);
    EXPECT_EQ(at >> 16, 0u);
    FarPtr p{};
    p.segment = static_cast<std::uint16_t>(at);
    p.offset = 0;
    // The filling is not zero, so a terminator or a reply has to come from the call under test.
    std::memset(machine().at(p.segment), 0x55, 128);
    return p;
  }
  // Reads up to the first zero byte, so it suits only a buffer in which the call has ended its
  // text.
  std::string text_at(FarPtr p) { return reinterpret_cast<const char*>(machine().at(p.segment, p.offset)); }

};

TEST_F(DosServicesTest, TheCurrentDirectoryComesWithItsDriveLetter) {
  Runtime& rt = runtime();
  const FarPtr p = buffer(rt);
  GET_CURRENT_DIRECTORY(rt, p);
  const std::string dir = text_at(p);
  // Stops here on a shorter text, since the lines below index into it.
  ASSERT_GE(dir.size(), 3u);
  EXPECT_EQ(dir.substr(1, 2), ":\\");
  EXPECT_EQ(dir[0], 'A' + kernel().current_drive());
}

TEST_F(DosServicesTest, TheDateComesWithItsDayOfTheWeek) {
  Runtime& rt = runtime();
  DosDateRecord date;
  const std::uint16_t ax = GET_DOS_DATE(rt, date);
  const vpc::ClockDate today = kernel().get_date();
  EXPECT_EQ(date.day, today.day);
  EXPECT_EQ(date.month, today.month);
  EXPECT_EQ(date.year, today.year);
  // The day of the week is in AL alone, so AH is masked off.
  EXPECT_EQ(ax & 0xFF, today.weekday);
}

TEST_F(DosServicesTest, WithoutANetWareShellTheShellsFunctionsAnswerNothing) {
  Runtime& rt = runtime();
  EXPECT_EQ(GET_CONNECTION_NUMBER(rt), 0);
  EXPECT_EQ(GET_LOCAL_DRIVE_COUNT(rt), 0);
  const FarPtr p = buffer(rt);
  GET_SERVER_DATE_TIME(rt, p);
  EXPECT_EQ(machine().at(p.segment)[0], 0x55) << "no reply";
}

TEST_F(DosServicesTest, WithoutANetWareShellThereIsNoLogInName) {
  Runtime& rt = runtime();
  // Filled beforehand to show that the name is emptied even when there is no connection.
  std::string name = "left over";
  EXPECT_EQ(GET_NETWARE_LOGIN_NAME(rt, buffer(rt), name), 0);
  EXPECT_EQ(name, "");
}

// A session started with the shell answers with its connection, the local drives and the account's name.
TEST_F(DosServicesTest, ASessionsNetWareShellGivesItsConnectionDrivesAndLogInName) {
  Runtime& rt = runtime();
  // Two drives are mapped, which is the count expected below. The remaining checks mean nothing
  // without a shell, hence the assertion.
  ASSERT_TRUE(vpc::start_network_shell(machine(), {{'C', "/tmp"}, {'T', "/tmp"}}));
  EXPECT_EQ(GET_CONNECTION_NUMBER(rt), 1);
  EXPECT_EQ(GET_LOCAL_DRIVE_COUNT(rt), 2);
  std::string name;
  EXPECT_EQ(GET_NETWARE_LOGIN_NAME(rt, buffer(rt), name), 1);
  EXPECT_EQ(name, vpc::network_login_name());
  EXPECT_FALSE(name.empty());
  EXPECT_LE(name.size(), 16u);
  for (char c : name) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << name;
}

// The stand-in's DOS passes no call to a NetWare shell: the shell's requests come back with AL 0.
TEST_F(DosServicesTest, TheGeneralCallsReachDos) {
  Runtime& rt = runtime();
  // Function 0Eh selects a drive and returns the number of drives in AL. Selecting the current one
  // leaves the machine as it was.
  const std::uint16_t drives = CALL_DOS_AX_DX(rt, 0x0E00, kernel().current_drive());
  EXPECT_EQ(drives >> 8, 0x0E);
  EXPECT_GT(drives & 0xFF, 0);
  const FarPtr request = buffer(rt), reply = buffer(rt);
  // AL goes in as 46h and comes back 0 while AH keeps E3h, so the answer is not just the request
  // returned.
  EXPECT_EQ(CALL_DOS_SERVICE(rt, 0xE346, request, reply), 0xE300);
  EXPECT_EQ(machine().at(reply.segment)[0], 0x55) << "no reply";
}

}  // namespace
}  // namespace mrv::rt
