// mrvtool delete as another user's process while this one holds the item open: refused with the system's
// message, and through once the lock is released.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "store/dates/dates.h"
#include "store/edit/item_lock.h"
#include "store/edit/series_fixture.h"

namespace mrv {
namespace {

// Standard output and error of mrvtool together, and its exit status.
std::pair<std::string, int> run_mrvtool(const std::string& arguments) {
  FILE* pipe = popen((std::string(MRVTOOL) + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return {{}, -1};
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = pclose(pipe);
  return {out, WEXITSTATUS(status)};
}

class DeleteCommand : public testing::SeriesFixture {};

TEST_F(DeleteCommand, ADeleteOfAnItemHeldOpenElsewhereIsRefusedUntilItIsReleased) {
  save_series();
  session.client.current_user = kOwner;
  const ItemRecord second = *stored_copy(kOwner, 2);
  const std::string arguments = "delete --data " + inst.data + " --user " + std::to_string(kOwner) + " --date " +
                                iso_date_text(copy_date(2)) + " --offset " +
                                std::to_string(second.description_offset.get());
  ASSERT_TRUE(LOCK_ITEM(session, second, kTakeItemLock));
  const auto [refused, refused_status] = run_mrvtool(arguments);
  EXPECT_EQ(refused_status, 1);
  EXPECT_NE(refused.find("ACCESS DENIED: Data in use by another user. "), std::string::npos) << refused;
  EXPECT_NE(refused.find("{\"result\":0}"), std::string::npos) << refused;
  EXPECT_EQ(copies_held(kOwner), "11111");

  ASSERT_TRUE(LOCK_ITEM(session, second, kReleaseItemLock));
  const auto [deleted, deleted_status] = run_mrvtool(arguments);
  EXPECT_EQ(deleted_status, 0) << deleted;
  EXPECT_EQ(deleted, "{\"result\":1}\n");
  EXPECT_EQ(copies_held(kOwner), "10111");
  EXPECT_EQ(copies_held(kAnn), "10111");
}

}  // namespace
}  // namespace mrv
