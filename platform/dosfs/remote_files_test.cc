// Files on the test share, a network volume that two clients mount: what one client writes the other reads
// at once under a lock (bytes and size), a lock taken through one is refused through the other, and a mount
// whose client caches what others change is refused at start with the option to set. Runs only on the share
// (tests/run_on_share.sh); the first mount is the test's, the other one its forked clients'.
#include "platform/dosfs/remote_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/dosfs/dosfs.h"
#include "platform/dosfs/test_support.h"
#include "tests/share_mounts.h"

namespace mrv::dosfs {
namespace {

using testing::bytes_of;
using testing::Child;
using testing::read_all;
using testing::ScratchDirectory;

class OnTheShare : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!mrv::testing::on_share()) GTEST_SKIP() << "no test share";
  }
};

TEST_F(OnTheShare, BothMountsAreTrustedAndTheCachedOneIsRefusedNamingItsOptions) {
  ScratchDirectory dir;
  EXPECT_EQ(untrusted_mount(dir.host()), "");
  EXPECT_TRUE(validate_data_directory(dir.host()).ok());
  const char* cached = std::getenv("MRV_SHARE_CACHED");
  ASSERT_NE(cached, nullptr);
  const std::string why = untrusted_mount(cached);
  // GlusterFS's default client keeps stat results, small files and lookups: each option named.
  EXPECT_NE(why.find("performance.stat-prefetch"), std::string::npos) << why;
  EXPECT_NE(why.find("performance.quick-read"), std::string::npos) << why;
  EXPECT_NE(why.find("performance.open-behind"), std::string::npos) << why;
  EXPECT_NE(why.find("gluster volume set"), std::string::npos) << why;
  EXPECT_THROW(validate_data_directory(cached), UntrustedMount);
}

TEST_F(OnTheShare, AFileWrittenThroughOneMountIsReadThroughTheOther) {
  ScratchDirectory dir;
  const std::string path = dir.dos("SEEN.DAT");
  Child writer([&](Child&) {
    auto h = create(path);
    return h.ok() && write(h.value, bytes_of("from the other machine")).ok() && close(h.value).ok() ? 0 : 1;
  });
  ASSERT_EQ(writer.join(), 0);
  auto h = open(path, kRead | kDenyNone);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(read_all(h.value), "from the other machine");
  close(h.value);
}

TEST_F(OnTheShare, ARegionLockTakenThroughOneMountIsRefusedThroughTheOther) {
  ScratchDirectory dir;
  const std::string path = dir.dos("LOCKED.DAT");
  auto made = create(path);
  ASSERT_TRUE(made.ok());
  close(made.value);
  auto h = open(path, kReadWrite | kDenyNone);
  ASSERT_TRUE(h.ok());
  ASSERT_TRUE(lock(h.value, 10).ok());
  Child other([&](Child& self) {
    auto o = open(path, kReadWrite | kDenyNone);
    if (!o.ok()) return 1;
    const bool refused = lock(o.value, 10).error == kLockViolation;
    self.signal_parent();
    self.wait_for_parent();  // the test unlocks
    const bool granted = lock(o.value, 10).ok();
    return refused && granted ? 0 : 2;
  });
  other.wait_for_child();
  ASSERT_TRUE(unlock(h.value, 10).ok());
  other.release();
  EXPECT_EQ(other.join(), 0);
  close(h.value);
}

// The reader's handle stays open (and has read the file) while the other client rewrites a byte and appends:
// under the lock it reads the new byte, sees the new size and reads the appended bytes, as often as it goes.
TEST_F(OnTheShare, UnderALockTheOtherMountsBytesAndSizeAreReadAtOnce) {
  ScratchDirectory dir;
  const std::string path = dir.dos("HEAP.DAT");
  auto made = create(path);
  ASSERT_TRUE(made.ok());
  ASSERT_TRUE(write(made.value, std::vector<std::uint8_t>(8192, 'A')).ok());
  close(made.value);
  auto h = open(path, kReadWrite | kDenyNone);
  ASSERT_TRUE(h.ok());
  ASSERT_EQ(read_all(h.value).size(), 8192u);
  Child writer([&](Child& self) {
    auto w = open(path, kReadWrite | kDenyNone);
    if (!w.ok()) return 1;
    for (char round = 'B'; round <= 'D'; ++round) {
      if (self.wait_for_parent() != 'w') return 2;
      if (!lock(w.value, 0).ok()) return 3;
      const auto size = seek(w.value, 0, kFromEnd);
      std::vector<std::uint8_t> tail(100, static_cast<std::uint8_t>(round));
      if (!size.ok() || !write(w.value, tail).ok()) return 4;
      if (!seek(w.value, 100, kFromStart).ok() || !write(w.value, bytes_of(std::string(1, round))).ok()) return 5;
      if (!unlock(w.value, 0).ok()) return 6;
      self.signal_parent();
    }
    return 0;
  });
  std::uint32_t expected_size = 8192;
  for (char round = 'B'; round <= 'D'; ++round) {
    writer.release('w');
    ASSERT_EQ(writer.wait_for_child(), '.');
    expected_size += 100;
    ASSERT_TRUE(lock(h.value, 0).ok());
    auto end = seek(h.value, 0, kFromEnd);
    EXPECT_EQ(end.value, expected_size) << round;
    const std::string all = read_all(h.value);
    ASSERT_EQ(all.size(), expected_size) << round;
    EXPECT_EQ(all[100], round);
    EXPECT_EQ(all.back(), round);
    ASSERT_TRUE(unlock(h.value, 0).ok());
  }
  EXPECT_EQ(writer.join(), 0);
  close(h.value);
}

}  // namespace
}  // namespace mrv::dosfs
