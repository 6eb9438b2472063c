// Inter-user security on a fixture installation (SMITH logged on, JONES, BROWN, CARL): users picked in the
// people picker, boxes clicked, and the access tables read back, also through mrvtool rights; the refusals of a
// guest and of a log-on that may not change items, and a picture of the dialog.
#include "win/shell/security/inter_user_security.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/groups.h"
#include "tests/run_tool.h"
#include "win/shell/picker/picker_rows.h"
#include "win/shell/program/client_state_fixture.h"

namespace mrv::shell {
namespace {

// The default grant of the fixture's users, 0x0200 + 0x0020 + 0x0004 + 0x0002. The bits 0x0010,
// 0x0040, 0x0080 and 0x0800 that the tests click are clear in it, so the first click on such a box
// sets its bit and a second one clears it.
constexpr std::uint16_t kDefault = 0x0226;

class SecurityTest : public ClientStateTest {
 protected:
  // CARL joins after the base fixture has built its installation, so the session's header, group
  // table and name list are loaded again. The list is marked stale first, because the refresh goes
  // by that mark.
  SecurityTest() {
    carl_ = install_.add("CARL");
    LOAD_SYSTEM_HEADER(session_);
    LOAD_GROUP_TABLE(session_, smith_);
    session_.directory.name_list_stale = true;
    REFRESH_NAME_LIST(session_);
    // The dialog runs over the active window, so a visible main window has to exist before a test
    // opens it.
    shell_.main_window = CreateWindow("STATIC", "Marovane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, HWND{},
                                      HMENU{}, app_, 0);
  }

  // After each test mrvtool checks the whole data directory, so a click that stored its word but
  // damaged the tables still fails here, with the tool's output as the message.
  void TearDown() override {
    auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "check --data " + install_.data);
    EXPECT_EQ(status, 0) << out;
  }

  // Read through the installation's own session and not the client's session_, so the tests see
  // what was stored and not what the client holds in memory. The receiver comes first, the
  // granting user second.
  std::uint16_t grant(int to) { return GET_ACCESS_RIGHTS(install_.session, to, smith_); }
  // User number 0 in the receiver's place stands for the default grant.
  std::uint16_t default_grant() { return GET_ACCESS_RIGHTS(install_.session, 0, smith_); }

  // Opens the dialog, picks the named users in the picker; the security dialog, or none.
  HWND open_for(const std::vector<std::string>& names) {
    // The dialog is modal and returns only when it closes, so the desk runs it while the test goes
    // on working its windows.
    desk_.start([this] { return RUN_INTER_USER_SECURITY_DLG(client_); });
    HWND picker = FindWindow(nullptr, "Local Users");
    if (!picker) return HWND{};
    for (const std::string& name : names) {
      for (int r = 0; r < kRowCount; ++r) {
        // The name must stand at the very start of the row between two spaces, so a longer name
        // that begins with the same letters is not picked by mistake.
        if (desk_.text(GetDlgItem(picker, row_control(r))).find(" " + name + " ") != 0) continue;
        // The double click goes to the picker at the row's point, not to the row's control, and is
        // settled before the next row's text is read.
        desk_.double_click(picker, row_point(picker, r));
        desk_.settle();
      }
    }
    SendMessage(picker, WM_COMMAND, 55, 0);
    desk_.settle();
    return FindWindow(nullptr, "Inter-user Security");
  }
  void click(HWND dlg, int box) {
    desk_.click(GetDlgItem(dlg, box), POINT{4, 4});
    desk_.settle();
  }
  bool checked(HWND dlg, int box) { return IsDlgButtonChecked(dlg, box) != 0; }
  // Ends the dialog by its command, IDOK or IDCANCEL, and expects the routine started by open_for
  // to have returned.
  void close(HWND dlg, int id) {
    SendMessage(dlg, WM_COMMAND, id, 0);
    desk_.settle();
    EXPECT_FALSE(desk_.running());
  }

  int carl_ = 0;
};

// The tables both ways: 201 is the "New Users" box of 0x0800, while 1 and 212 carry no access bit
// and give 0. Bit 0x1000 leads to box 211, outside the steps of ten that the boxes 160 and 190
// follow. Only 140 and 141 turn the state round.
TEST_F(SecurityTest, TheBoxTables) {
  EXPECT_EQ(ACCESS_BIT_OF_BOX(160), 0x0040);
  EXPECT_EQ(ACCESS_BIT_OF_BOX(201), 0x0800);
  EXPECT_EQ(ACCESS_BIT_OF_BOX(221), 0x2000);
  EXPECT_EQ(ACCESS_BIT_OF_BOX(212), 0);
  EXPECT_EQ(ACCESS_BIT_OF_BOX(1), 0);
  EXPECT_EQ(BOX_OF_ACCESS_BIT(0x0100), 190);
  EXPECT_EQ(BOX_OF_ACCESS_BIT(0x1000), 211);
  EXPECT_EQ(BOX_STATE(140, 1), 0);
  EXPECT_EQ(BOX_STATE(141, 0), 1);
  EXPECT_EQ(BOX_STATE(160, 1), 1);
}

// JONES's word goes from 0x0226 to 0x0266 with box 160, to 0x0276 when box 140 is unchecked, and
// back to 0x0266 when it is checked again. BROWN, who was not picked, keeps 0x0226 throughout.
TEST_F(SecurityTest, OneUserShowsHisWordAndAClickStoresIt) {
  HWND dlg = open_for({"JONES"});
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(checked(dlg, 110)) << "appointments, of the default word";
  EXPECT_FALSE(checked(dlg, 160));
  EXPECT_TRUE(checked(dlg, 140)) << "full descriptions: the bit is clear";
  write_png(desk_.picture(dlg), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/InterUserSecurityDlg.png");
  click(dlg, 160);
  EXPECT_EQ(grant(jones_), kDefault | 0x0040);
  EXPECT_EQ(grant(brown_), kDefault) << "not picked";
  // This box is inverted: it starts checked because 0x0010 is clear, so unchecking it sets the
  // bit.
  click(dlg, 140);
  EXPECT_EQ(grant(jones_), kDefault | 0x0040 | 0x0010) << "unchecked: only the beginnings";
  click(dlg, 140);
  EXPECT_EQ(grant(jones_), kDefault | 0x0040) << "checked again: the bit cleared";
  close(dlg, IDOK);
  EXPECT_FALSE(IS_SET_EMPTY_EXCEPT(0, session_.edit.item.guests)) << "the selection is cleared";
  EXPECT_FALSE(client_.picker.people_set_mode);

  // The tool runs as a program of its own, so it can report only what has reached the data
  // directory.
  auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "rights --data " + install_.data + " " +
                                                              std::to_string(smith_));
  ASSERT_EQ(status, 0) << out;
  const nlohmann::json rights = nlohmann::json::parse(out);
  EXPECT_EQ(rights["default"], kDefault);
  EXPECT_EQ(rights["grants"][std::to_string(jones_)], kDefault | 0x0040);
  EXPECT_EQ(rights["grants"][std::to_string(brown_)], kDefault);
}

TEST_F(SecurityTest, TwoUsersAreGivenTheDefaultOnlyWithTheFirstClick) {
  // Two words that differ from each other and from the default show whether a word was left alone,
  // merged or replaced.
  SET_ACCESS_RIGHTS(install_.session, jones_, smith_, 0x0002);
  SET_ACCESS_RIGHTS(install_.session, brown_, smith_, 0x0006);
  HWND dlg = open_for({"BROWN", "JONES"});
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(checked(dlg, 150)) << "the default word shows: R.S.V.P.";
  EXPECT_EQ(grant(jones_), 0x0002) << "nothing stored before a click";
  EXPECT_EQ(grant(brown_), 0x0006);
  click(dlg, 170);
  // 0x0226 with 0x0080 is 0x02A6. Had the click been added to JONES's old word, he would hold
  // 0x0082, so equality proves that the default replaced both words first.
  EXPECT_EQ(grant(jones_), kDefault | 0x0080);
  EXPECT_EQ(grant(brown_), kDefault | 0x0080);
  // The default only serves as the starting word here; a click in the "Selected Users" boxes must
  // not change it.
  EXPECT_EQ(default_grant(), kDefault);
  close(dlg, IDCANCEL);
  EXPECT_EQ(grant(jones_), kDefault | 0x0080) << "Cancel only closes";
}

// The default grant shown for two users is display only, so closing without a click must leave
// 0x0002 and 0x0006 as they were.
TEST_F(SecurityTest, CancelWithoutAClickStoresNothing) {
  SET_ACCESS_RIGHTS(install_.session, jones_, smith_, 0x0002);
  SET_ACCESS_RIGHTS(install_.session, brown_, smith_, 0x0006);
  HWND dlg = open_for({"BROWN", "JONES"});
  ASSERT_TRUE(dlg);
  close(dlg, IDCANCEL);
  EXPECT_EQ(grant(jones_), 0x0002);
  EXPECT_EQ(grant(brown_), 0x0006);
}

TEST_F(SecurityTest, OnlyOneselfShowsTheOwnBookWordAndKeepsIt) {
  // Picking oneself leaves nobody: the own word 0xF7FF shows, and a click stores it unchanged.
  client_.picker.skip_self_guest = false;
  HWND dlg = open_for({"SMITH"});
  ASSERT_TRUE(dlg);
  // 0xF7FF has each bit set but 0x0800. Box 140 is the one left unchecked in this row, since it
  // shows its set bit 0x0010 inverted.
  for (int box = 100; box <= 190; box += 10) EXPECT_EQ(checked(dlg, box), box != 140) << box;
  EXPECT_FALSE(checked(dlg, 200));
  click(dlg, 110);
  EXPECT_TRUE(checked(dlg, 110)) << "the box shows the word as stored";
  close(dlg, IDOK);
}

// Setting 0x0800 in the default grant gives 0x0A26 and must also set flag 0x0100 in SMITH's
// directory entry; the second click has to take both back, or the entry would no longer agree with
// the word.
TEST_F(SecurityTest, LockOutForNewUsersMarksTheDirectoryEntry) {
  HWND dlg = open_for({"JONES"});
  ASSERT_TRUE(dlg);
  click(dlg, 201);
  EXPECT_EQ(default_grant(), kDefault | 0x0800);
  const std::uint32_t id = GET_USER_DIR_ID(install_.session, smith_);
  // Without a directory entry the flag checks below would prove nothing, so the test stops here.
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(GET_DIR_FLAGS(install_.session, dosfs::Handle{}, id) & 0x0100);
  click(dlg, 201);
  EXPECT_FALSE(GET_DIR_FLAGS(install_.session, dosfs::Handle{}, id) & 0x0100);
  close(dlg, IDOK);
}

TEST_F(SecurityTest, AGuestIsRefusedAndALogOnThatMayNotChangeStoresNothing) {
  session_.client.guest_access = true;
  desk_.start([this] { return RUN_INTER_USER_SECURITY_DLG(client_); });
  HWND message = FindWindow(nullptr, "Please Note");
  ASSERT_TRUE(message);
  EXPECT_EQ(desk_.text(GetDlgItem(message, 100)), "Function not allowed if logged on ");
  desk_.key(VK_RETURN);
  desk_.settle();
  // The refusal comes before the picker: once the message is dismissed, the routine has already
  // returned.
  EXPECT_FALSE(desk_.running());
  EXPECT_FALSE(FindWindow(nullptr, "Local Users")) << "nobody is picked";

  session_.client.guest_access = false;
  // This log-on may still open the dialog and look; the refusal comes only with the click.
  session_.directory.settings.options_a = kOptionNoPersonalChanges;
  HWND dlg = open_for({"JONES"});
  ASSERT_TRUE(dlg);
  desk_.click(GetDlgItem(dlg, 160), POINT{4, 4});
  message = FindWindow(nullptr, "Please Note");
  ASSERT_TRUE(message);
  EXPECT_EQ(desk_.text(GetDlgItem(message, 100)), "Cannot modify");
  desk_.key(VK_RETURN);
  desk_.settle();
  // The click must not leave its mark on the box after the refusal, or the dialog would show a
  // right that was not granted.
  EXPECT_FALSE(checked(dlg, 160)) << "the stored word shows";
  EXPECT_EQ(grant(jones_), kDefault);
  close(dlg, IDOK);
}

}  // namespace
}  // namespace mrv::shell
