#include "store/reports/printed_name.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/directory/dir_create.h"
#include "store/directory/dir_edit.h"
#include "store/directory/dirstr.h"
#include "tests/book_fixture.h"
#include "tests/directory_support.h"

namespace mrv {
namespace {

class PrintedName : public testing::BookFixture {};

// The display name wins; a blank one gives the stored name in First Last order; no entry, or no dirstr.dat,
// the stored name. A display name of 44 bytes without a zero is read whole and no further.
TEST_F(PrintedName, DisplayNameElseTheStoredName) {
  UserRecord user{};
  put_field_text(user.name, "BERG, ANNA");
  user.dir_id = 1;
  EXPECT_EQ(GET_PRINTED_USER_NAME(session, user), "BERG, ANNA");  // no dirstr.dat
  CREATE_DIRSTR(session);
  DirEntry entry = testing::named_entry("BERG, ANNA");
  DirHeader header{};
  const std::uint32_t id = ADD_DIR_ENTRY(session, 0, entry, header, {});
  ASSERT_NE(id, 0u);
  user.dir_id = id;
  session.directory.settings.last_first_order = true;
  std::uint8_t display[44] = {};
  ASSERT_TRUE(WRITE_DIR_FIELD(session, 0, id, offsetof(DirEntry, display_name), display));
  EXPECT_EQ(GET_PRINTED_USER_NAME(session, user), "ANNA BERG");
  std::memset(display, 'D', sizeof display);
  ASSERT_TRUE(WRITE_DIR_FIELD(session, 0, id, offsetof(DirEntry, display_name), display));
  EXPECT_EQ(GET_PRINTED_USER_NAME(session, user), std::string(44, 'D'));
  user.dir_id = 0;
  EXPECT_EQ(GET_PRINTED_USER_NAME(session, user), "BERG, ANNA");
}

}  // namespace
}  // namespace mrv
