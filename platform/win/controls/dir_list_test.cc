/*
 * Checks directory listings against a real temporary directory that is set as the DOS drive. The
 * fixture builds a small tree, then a dialog whose list box is 120, combo box 131 and static 140;
 * the tests call the dialog functions and read those controls back. Calls within a test build on
 * each other, since a successful listing changes the drive's current directory and so the meaning
 * of the next relative path.
 */
#include "platform/win/controls/dir_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/services/dos_drive.h"
#include "platform/win/headless/headless.h"
#include "platform/win/testing/test_resources.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

// TRUE for WM_INITDIALOG lets the dialog set the initial focus itself; other messages get the
// default handling.
BOOL quiet_proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

using Texts = std::vector<std::string>;

class DirListTest : public ::testing::Test {
 protected:
  DirListTest() {
    char pattern[] = "/tmp/mrv_dirlist_XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
    root_ = mkdtemp(pattern);
    // The names mix cases to show that listings use capitals, and one is too long for a DOS name,
    // so it must not appear.
    for (const char* name : {"notes.txt", "FORM1.OVL", "form2.ovl", "Long file name.txt", "README"}) touch(name);
    std::filesystem::create_directory(root_ + "/sub");
    std::filesystem::create_directory(root_ + "/sub/deeper");
    touch("sub/inner.ovl");
    set_dos_drive(root_);
    dlg_ = CreateDialog(app_, "Fields", HWND{}, quiet_proc);
  }
  // The body runs before the members are destroyed, so the dialog goes while the desktop still
  // exists.
  ~DirListTest() override {
    DestroyWindow(dlg_);
    std::filesystem::remove_all(root_);
  }
  void touch(const std::string& name) { std::ofstream(root_ + "/" + name) << "x"; }
  // The count and text messages are parameters, so the same loop reads a list box or a combo box.
  Texts shown(int id, UINT count, UINT get) {
    Texts out;
    HWND h = GetDlgItem(dlg_, id);
    for (LRESULT i = 0; i < SendMessage(h, count, 0, 0); ++i) {
      char buffer[80] = {};
      SendMessage(h, get, static_cast<WPARAM>(i), ParamRef(buffer));
      out.push_back(buffer);
    }
    return out;
  }
  Texts listed() { return shown(120, LB_GETCOUNT, LB_GETTEXT); }
  std::string select(int index) {
    SendDlgItemMessage(dlg_, 120, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // The buffer starts with a text that is no valid result, so a call that wrote nothing would
    // show in the comparison.
    char out[80] = "unchanged";
    last_was_directory_ = DlgDirSelect(dlg_, out, 120);
    return out;
  }

  HeadlessDesktop desk_;
  HINSTANCE app_ = add_program_module("TESTAPP", {&test_resources()});
  std::string root_;
  HWND dlg_;
  BOOL last_was_directory_ = FALSE;
};

TEST_F(DirListTest, ListsByDosNamesAndMovesIntoTheChosenDirectory) {
  char path_spec[80] = "*.OVL";
  ASSERT_TRUE(DlgDirList(dlg_, path_spec, 120, 140, DDL_DIRECTORY | DDL_DRIVES));
  // The box sorts its entries: the drive is added last but comes before "[SUB]", because "-" sorts
  // before "S".
  EXPECT_EQ(listed(), (Texts{"FORM1.OVL", "FORM2.OVL", "[-c-]", "[SUB]"}));
  EXPECT_STREQ(path_spec, "*.OVL");
  EXPECT_EQ(desk_.text(GetDlgItem(dlg_, 140)), "C:\\");
  EXPECT_EQ(select(3), "SUB\\");
  EXPECT_TRUE(last_was_directory_);
  EXPECT_EQ(select(2), "c:");
  EXPECT_TRUE(last_was_directory_);
  EXPECT_EQ(select(0), "FORM1.OVL");
  EXPECT_FALSE(last_was_directory_);

  // Lower case finds the directory all the same, and the pattern comes back as it was typed.
  char into[80] = "sub\\*.ovl";
  ASSERT_TRUE(DlgDirList(dlg_, into, 120, 140, DDL_DIRECTORY));
  EXPECT_STREQ(into, "*.ovl");  // only the pattern is left
  EXPECT_EQ(desk_.text(GetDlgItem(dlg_, 140)), "C:\\SUB");
  EXPECT_EQ(listed(), (Texts{"INNER.OVL", "[..]", "[DEEPER]"}));
  // Starts from C:\SUB, where the listing before left the current directory, and so reaches the
  // root.
  char up[80] = "..\\*.*";
  ASSERT_TRUE(DlgDirList(dlg_, up, 120, 140, 0));
  EXPECT_EQ(listed(), (Texts{"FORM1.OVL", "FORM2.OVL", "NOTES.TXT", "README"}));  // the long name is no DOS name
  EXPECT_EQ(select(3), "README.");
  char only_dirs[80] = "SUB";  // a directory's name lists all of it
  // The static's id is 0, so no directory text is written. The exclusive flag keeps INNER.OVL out.
  ASSERT_TRUE(DlgDirList(dlg_, only_dirs, 120, 0, DDL_DIRECTORY | DDL_EXCLUSIVE));
  EXPECT_EQ(listed(), (Texts{"[..]", "[DEEPER]"}));
  EXPECT_STREQ(only_dirs, "*.*");
}

// Starting one level down, the paths climb above the root, name another drive or a missing
// directory, or have a wildcard in the directory part. After each refusal the buffer, the list,
// the static and the current directory must be as before.
TEST_F(DirListTest, NoPathLeadsOutsideTheDrive) {
  char start[80] = "SUB\\*.*";
  ASSERT_TRUE(DlgDirList(dlg_, start, 120, 140, 0));
  Texts before = listed();
  for (const char* outside : {"..\\..\\*.*", "\\..\\*.*", "C:..\\..\\*.*", "D:\\*.*", "/etc/*.*", "..\\..\\etc\\*",
                              "DEEPER\\..\\..\\..\\*.*", "MISSING\\*.*", "A*\\*.*"}) {
    // DlgDirList may write into its path, so the literal is copied to a buffer first.
    char path_spec[80];
    std::snprintf(path_spec, sizeof path_spec, "%s", outside);
    EXPECT_FALSE(DlgDirList(dlg_, path_spec, 120, 140, DDL_DIRECTORY)) << outside;
    EXPECT_STREQ(path_spec, outside);
    EXPECT_EQ(listed(), before) << outside;
    EXPECT_EQ(desk_.text(GetDlgItem(dlg_, 140)), "C:\\SUB") << outside;
  }
  EXPECT_EQ(dos_drive().current, (std::vector<std::string>{"SUB"}));
}

TEST_F(DirListTest, ComboBoxesListAndSelectAlike) {
  char path_spec[80] = "C:\\*.TXT";
  ASSERT_TRUE(DlgDirListComboBox(dlg_, path_spec, 131, 140, DDL_DIRECTORY));
  // "[SUB]" is listed although it does not match "*.TXT", as the pattern applies to files.
  EXPECT_EQ(shown(131, CB_GETCOUNT, CB_GETLBTEXT), (Texts{"NOTES.TXT", "[SUB]"}));
  SendDlgItemMessage(dlg_, 131, CB_SETCURSEL, 1, 0);
  char out[80] = {};
  EXPECT_TRUE(DlgDirSelectComboBox(dlg_, out, 131));
  EXPECT_STREQ(out, "SUB\\");
  // The list box was still empty, so FORM1.OVL gets index 0 and FORM2.OVL index 1.
  EXPECT_EQ(SendDlgItemMessage(dlg_, 120, LB_DIR, 0, ParamRef("*.OVL")), 1);  // the index of the last added
  EXPECT_EQ(SendDlgItemMessage(dlg_, 120, LB_DIR, 0, ParamRef("NOWHERE\\*.*")), LB_ERR);
}

}  // namespace
}  // namespace mrv::win
