// Sessions as objects of the system: who may attach, and whether a host lives, told without a stored id.
#include "platform/dos/vpc/machine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace mrv::vpc {
namespace {

// Exercises sessions through the real shared-memory object, changing its mode and owner behind
// Machine's back by way of the file path built here. That path must match the name Machine gives
// the object. The fixture uses one session name per process and removes it after each test.
std::string object_file(const std::string& session) {
  return "/dev/shm/mrv-vpc-" + std::to_string(getuid()) + "-" + session;
}

class SessionObjectTest : public ::testing::Test {
 protected:
  void TearDown() override { Machine::remove(name_); }
  const std::string name_ = "mt" + std::to_string(getpid());
};

TEST_F(SessionObjectTest, AttachRefusesAnObjectWithAnyModeButOwnerOnly) {
  auto host = Machine::create(name_);
  ASSERT_TRUE(host);
  struct stat st {};
  ASSERT_EQ(stat(object_file(name_).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_TRUE(Machine::attach(name_));
  // 0700 grants group and others nothing, so its refusal shows that the mode must equal 0600
  // exactly.
  for (mode_t mode : {0640, 0604, 0660, 0700}) {
    chmod(object_file(name_).c_str(), mode);
    EXPECT_FALSE(Machine::attach(name_)) << std::oct << mode;
  }
  chmod(object_file(name_).c_str(), 0600);
  EXPECT_TRUE(Machine::attach(name_));
}

TEST_F(SessionObjectTest, AttachRefusesAnObjectOfAnotherUser) {
  auto host = Machine::create(name_);
  ASSERT_TRUE(host);
  if (getuid() != 0) GTEST_SKIP() << "only root can give the object away";
  ASSERT_EQ(chown(object_file(name_).c_str(), 12345, 12345), 0);
  // Root could open the object whatever its owner, so this refusal must come from an ownership
  // check.
  EXPECT_FALSE(Machine::attach(name_));
}

TEST_F(SessionObjectTest, HostIsAliveWhileItsProcessRunsAndDeadOnceKilled) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    // name_ was built before the fork, so it carries the parent's process id and both sides use
    // the same session.
    auto host = Machine::create(name_);
    char c = host ? '1' : '0';
    (void)!write(ready[1], &c, 1);
    for (;;) pause();
  }
  char c = 0;
  // Blocks until the child has tried to create the session, so attach cannot run too early.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, '1');
  auto session = Machine::attach(name_);
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->host_alive());
  kill(pid, SIGKILL);
  // Waits until the child has ended and its descriptors are closed, which drops the host's lock.
  waitpid(pid, nullptr, 0);
  EXPECT_FALSE(session->host_alive());
  auto names = Machine::list_sessions();
  EXPECT_NE(std::find(names.begin(), names.end(), name_), names.end()) << "the object stays behind";
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace mrv::vpc
