/*
 * Runs the status word and working-hours functions against the activity file of a test
 * installation with one person and one resource. The file is missing at first, and a GET call
 * makes it, or a SET call of the DOS client. The later steps of a test build on what the earlier
 * ones wrote.
 */
#include "store/users/system_activity.h"

#include <gtest/gtest.h>

#include "tests/installation.h"

namespace mrv {
namespace {

using testing::file_bytes;
using testing::Installation;

class SystemActivity : public ::testing::Test {
 protected:
  SystemActivity() {
    anna = inst.add("ANNA");
    room = inst.add("ROOM", 0, true);
  }
  std::string file() { return inst.path(kActivityFile, 0); }
  WorkHours hours(std::uint8_t marker) {
    WorkHours w{};
    w.magic = kWorkHoursMagic;
    w.applies = 1;
    // The marker shows which record a read brought back: the default, the user's own or none.
    w.day_off[0] = marker;
    return w;
  }
  Installation inst;
  int anna = 0;
  int room = 0;
};

TEST_F(SystemActivity, AStatusWordBeyondTheEndIsWrittenZeroAndTheFileMadeOnFirstUse) {
  EXPECT_TRUE(file_bytes(file()).empty());
  EXPECT_EQ(SET_USER_NOTIFY_BITS(inst.session, anna, kUserIsIn), 0);  // no file: nothing done
  EXPECT_EQ(GET_USER_NOTIFY_BITS(inst.session, 300), 0);
  // User 300's two-byte word starts at 2 x 300 = 600 and ends the file at 602; the words before it
  // read as zero.
  EXPECT_EQ(file_bytes(file()).size(), 602u);
  EXPECT_EQ(SET_USER_NOTIFY_BITS(inst.session, anna, kUserIsIn | 0x0001), 0);
  EXPECT_EQ(GET_USER_NOTIFY_BITS(inst.session, anna), kUserIsIn | 0x0001);
  EXPECT_EQ(SET_USER_NOTIFY_BITS(inst.session, anna, 0x0001, true), kUserIsIn | 0x0001);
  // A word for a user beyond the end never empties the words that are there.
  EXPECT_EQ(GET_USER_NOTIFY_BITS(inst.session, 1200), 0);
  EXPECT_EQ(GET_USER_NOTIFY_BITS(inst.session, anna), kUserIsIn);
  EXPECT_EQ(GET_USER_NOTIFY_BITS(inst.session, 300), 0);
}

TEST_F(SystemActivity, TheDosClientMakesAMissingFileWhenItSetsBits) {
  inst.session.flavour = ClientFlavour::kDos;
  EXPECT_EQ(SET_USER_NOTIFY_BITS(inst.session, anna, kUserIsIn), 0);
  EXPECT_EQ(GET_USER_NOTIFY_BITS(inst.session, anna), kUserIsIn);
}

TEST_F(SystemActivity, WorkingHoursFallBackToTheDefaultForPeopleOnly) {
  WorkHours out = hours(9);
  EXPECT_FALSE(WRITE_WORK_HOURS(inst.session, anna, out));  // no file yet
  EXPECT_EQ(READ_WORK_HOURS(inst.session, anna, out), 0);
  EXPECT_EQ(out.magic, 0);
  // Called only to make the file, which WRITE_WORK_HOURS never does.
  GET_USER_NOTIFY_BITS(inst.session, anna);
  ASSERT_TRUE(WRITE_WORK_HOURS(inst.session, 0, hours(1)));
  EXPECT_EQ(READ_WORK_HOURS(inst.session, anna, out), 0);
  EXPECT_EQ(out.day_off[0], 1);
  // The valid default with marker 1 is there, but a resource must not get it.
  EXPECT_EQ(READ_WORK_HOURS(inst.session, room, out), 0);
  EXPECT_EQ(out.magic, 0);
  ASSERT_TRUE(WRITE_WORK_HOURS(inst.session, anna, hours(2)));
  EXPECT_EQ(READ_WORK_HOURS(inst.session, anna, out), 1);
  EXPECT_EQ(out.day_off[0], 2);
  WorkHours invalid = hours(3);
  // The write takes any magic; the check is on reading, so the room's record counts as none.
  invalid.magic = 1;
  ASSERT_TRUE(WRITE_WORK_HOURS(inst.session, room, invalid));
  EXPECT_EQ(READ_WORK_HOURS(inst.session, room, out), 0);
  EXPECT_EQ(out.magic, 0);
}

}  // namespace
}  // namespace mrv
