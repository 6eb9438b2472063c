// Session objects no attach takes (an older layout, a host killed before it sized its object) must not refuse
// every later host that happens to get the same process id.
#include "platform/dos/vpc/stale_sessions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace mrv::vpc {
namespace {

std::string object_name(const std::string& session) {
  return "/mrv-vpc-" + std::to_string(getuid()) + "-" + session;
}

bool exists(const std::string& session) {
  int fd = shm_open(object_name(session).c_str(), O_RDONLY, 0);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

// An object of the given size that no host made: what a killed or older host leaves.
void leave_object(const std::string& session, off_t size) {
  int fd = shm_open(object_name(session).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0) << session;
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
}

pid_t ended_process() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

struct LeftObject {
  const char* what;
  off_t size;
  bool automatic;
  bool maker_alive;
  bool removed;
};

TEST(StaleSessions, AnObjectNoAttachTakesGoesOnlyUnderAnAutomaticNameWhoseMakerIsGone) {
  pid_t sleeper = fork();
  if (sleeper == 0) {
    for (;;) pause();
  }
  const LeftObject cases[] = {
      {"never sized, maker gone", 0, true, false, true},
      {"older layout, maker gone", 4096, true, false, true},
      {"never sized, maker still making it", 0, true, true, false},
      {"never sized, named by hand", 0, false, false, false},
  };
  for (const LeftObject& c : cases) {
    pid_t pid = c.maker_alive ? sleeper : ended_process();
    std::string session = c.automatic ? "p" + std::to_string(pid) : "left" + std::to_string(pid);
    leave_object(session, c.size);
    EXPECT_EQ(remove_stale_session(session), c.removed) << c.what;
    EXPECT_EQ(exists(session), !c.removed) << c.what;
    Machine::remove(session);
  }
  kill(sleeper, SIGKILL);
  waitpid(sleeper, nullptr, 0);
}

// "p" and a number no process id holds is a name given by hand: it stays, whatever process its number would
// wrap round to (here one that has ended).
TEST(StaleSessions, ANameWhoseNumberNoProcessIdHoldsIsNoAutomaticName) {
  const pid_t ended = ended_process();
  const std::string cases[] = {
      "p" + std::to_string(4294967296ULL + static_cast<unsigned long long>(ended)),
      "p" + std::string(30, '9'),
      "p0",
  };
  for (const std::string& session : cases) {
    leave_object(session, 0);
    EXPECT_FALSE(remove_stale_session(session)) << session;
    EXPECT_TRUE(exists(session)) << session;
    Machine::remove(session);
  }
}

TEST(StaleSessions, AHostFindsItsOwnAutomaticNameTakenByALeftObjectAndTakesItOver) {
  const std::string own = automatic_session_name();
  leave_object(own, 0);
  EXPECT_FALSE(Machine::create(own));
  ASSERT_TRUE(remove_stale_session(own));
  auto host = Machine::create(own);
  EXPECT_TRUE(host);
  Machine::remove(own);
}

TEST(StaleSessions, AnObjectWhoseMarkIsHeldStays) {
  const std::string session = "p" + std::to_string(ended_process());
  leave_object(session, 0);
  int fd = shm_open(object_name(session).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  flock mark{};
  mark.l_type = F_WRLCK;
  mark.l_whence = SEEK_SET;
  mark.l_len = 1;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &mark), 0);
  EXPECT_FALSE(remove_stale_session(session));
  EXPECT_TRUE(exists(session));
  close(fd);
  Machine::remove(session);
}

}  // namespace
}  // namespace mrv::vpc
