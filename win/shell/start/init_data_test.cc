/*
 * Checks the start-up's data steps on the client fixture: the nesting of the work block's locks,
 * the header copy and date, and the library search. The tests allocate the global blocks
 * themselves and free them at the end.
 */
#include "win/shell/start/init_data.h"

#include <gtest/gtest.h>

#include "win/shell/program/client_state_fixture.h"

namespace mrv::shell {
namespace {

using InitDataTest = ClientStateTest;

TEST_F(InitDataTest, TheWorkBlockLocksInNests) {
  LOCK_WORK_BLOCK(client_);
  EXPECT_EQ(client_.work_block_pointer, nullptr) << "nothing happens without the block";
  client_.work_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 0x2C00);
  LOCK_WORK_BLOCK(client_);
  void* first = client_.work_block_pointer;
  ASSERT_NE(first, nullptr);
  LOCK_WORK_BLOCK(client_);
  UNLOCK_WORK_BLOCK(client_);
  EXPECT_EQ(client_.work_block_pointer, first) << "an inner unlock only counts";
  UNLOCK_WORK_BLOCK(client_);
  EXPECT_EQ(client_.work_block_pointer, nullptr);
  // The count must stay at 0 here; at -1 the next lock would not be taken for the outermost and
  // would leave the pointer null.
  UNLOCK_WORK_BLOCK(client_);  // with no lock held
  EXPECT_EQ(client_.work_block_pointer, nullptr);
  EXPECT_EQ(client_.work_block_locks, 0);
  EXPECT_NE(GlobalReAlloc(client_.work_block, 0x2C00, GMEM_MOVEABLE), HGLOBAL{}) << "unlocked again";
  GlobalFree(client_.work_block);
}

TEST_F(InitDataTest, TheHeaderGoesIntoItsBlockAndTodayComesFromTheClock) {
  client_.system_header_block = GlobalAlloc(GMEM_MOVEABLE, 2048);
  INIT_DATA(client_);
  auto* block = static_cast<const std::uint8_t*>(GlobalLock(client_.system_header_block));
  // Compares the full 2048 bytes allocated above with the header in the session.
  EXPECT_EQ(std::memcmp(block, &session_.directory.header, 2048), 0);
  GlobalUnlock(client_.system_header_block);
  // The fixture's clock stands at kTestNow, so the date does not depend on the day the test runs.
  EXPECT_EQ(client_.today.day, testing::kTestNow.date.day);
  EXPECT_EQ(client_.today.year, testing::kTestNow.date.year);
  GlobalFree(client_.system_header_block);
}

TEST_F(InitDataTest, ALibraryIsLoadedBesideTheProgramOrByItsName) {
  HINSTANCE twirl = LOAD_LIBRARY_BESIDE(app_, "TWIRL.DLL");
  EXPECT_GE(static_cast<WORD>(twirl), 32);
  FreeLibrary(twirl);
  // Neither the program's directory nor the plain name finds this one, so the error code of the
  // second attempt comes back.
  EXPECT_LT(static_cast<WORD>(LOAD_LIBRARY_BESIDE(app_, "NOSUCH.DLL")), 32);
}

}  // namespace
}  // namespace mrv::shell
