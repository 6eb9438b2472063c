// The import and export dialog on the headless desktop: the enabling rules of each option, each option's own
// choices kept across switches and saved on OK, and an export run from the dialog.
#include "win/accessories/xferon/dialog/xferon_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/win16.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/users/system_header.h"
#include "tests/installation.h"
#include "win/accessories/xferon/dialog/xferon_ids.h"
#include "win/accessories/xferon/dialog/xferon_resources.h"
#include "win/accessories/xferon/xferon_settings.h"
#include "win/kit/shell_test_fixture.h"

namespace mrv::accessories {
namespace {

using namespace mrv::win;

// A base rather than a member: bases are built in the order listed, so the installation exists
// before ShellTestOn's constructor is given inst.data.
struct WithInstallation {
  mrv::testing::Installation inst;
};

// Fixture for the dialog tests: one user, number 1, with 10 March 2025 as both the clock's date
// and the selected date. A test calls open(), drives the controls with pick(), and reads result_
// once the dialog has closed.
class XferonDialogTest : protected WithInstallation,
                         public kit::ShellTestOn<kit::Shell, kit::kit_resources, xferon_resources> {
 protected:
  XferonDialogTest() : ShellTestOn(inst.data) {
    clock_.set({{0, 0, 0, 12}, {10, 3, 2025}});  // typed two-digit years lie in this century
    inst.add("Anna Berg", 1);
    LOAD_SYSTEM_HEADER(session_);
    MAKE_DIRECTORY_PATH(inst.data + "\\T");
    session_.client.current_user = session_.client.logon_user = 1;
    session_.client.selected_date = {10, 3, 2025};
  }
  // RUN_XFERON_DLG is modal and returns when the dialog closes, so it runs under desk_.start while
  // the test goes on with the window. The lambda writes result_ on the way out.
  HWND open() {
    host_.shell = &shell_;
    desk_.start([this] {
      result_ = RUN_XFERON_DLG(host_, shell_.main_window);
      return 0;
    });
    return dialog("Import / Export Marovane Data");
  }
  // CB_SETCURSEL sends no notification of its own, so the CBN_SELCHANGE a user's choice would
  // cause is sent by hand, in the Win16 layout: control number in wParam, code in the high word of
  // lParam.
  void pick(HWND dlg, int id, int index) {
    SendDlgItemMessage(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(dlg, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(0, CBN_SELCHANGE));
    desk_.settle();
  }
  bool visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)); }
  bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)); }

  XferonDialogHost host_;
  int result_ = -1;
};

TEST_F(XferonDialogTest, EachOptionEnablesItsOwnControls) {
  HWND dlg = open();
  ASSERT_TRUE(dlg);
  // One row for each option in list order. An unused file name is hidden while its label is merely
  // disabled, hence visible() for one and enabled() for the other.
  const struct {
    int index;  // W C A P S I
    bool action, level, file, people, include, wizard;
  } cases[] = {
      {0, true, true, false, true, true, true},     {1, false, false, true, false, true, false},
      {2, true, true, true, true, true, false},     {3, false, true, true, true, true, false},
      {4, true, false, true, false, false, false},  {5, true, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    pick(dlg, kXfOption, c.index);
    EXPECT_EQ(enabled(dlg, kXfAction), c.action) << c.index;
    EXPECT_EQ(enabled(dlg, kXfLevel), c.level) << c.index;
    EXPECT_EQ(visible(dlg, kXfFileName), c.file) << c.index;
    EXPECT_EQ(enabled(dlg, kXfFileLabel), c.file) << c.index;
    EXPECT_EQ(enabled(dlg, kXfPeople), c.people) << c.index;
    for (int id : {kXfAppointments, kXfTasks, kXfENotes, kXfFyi}) EXPECT_EQ(enabled(dlg, id), c.include) << c.index;
    // Relies on the numbers from kXfPort to kXfAlarm, 200 to 204, having no gap.
    for (int id = kXfPort; id <= kXfAlarm; ++id) EXPECT_EQ(visible(dlg, id), c.wizard) << c.index << " " << id;
  }
  pick(dlg, kXfOption, 2);
  pick(dlg, kXfAction, 1);  // import: no range
  for (int id : {kXfStartDate, kXfEndDate, kXfMonth}) EXPECT_FALSE(visible(dlg, id));
  pick(dlg, kXfAction, 2);
  for (int id : {kXfStartDate, kXfEndDate, kXfMonth}) EXPECT_TRUE(visible(dlg, id));
  SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  desk_.settle();
  EXPECT_EQ(result_, IDCANCEL);
}

TEST_F(XferonDialogTest, SwitchingKeepsEachOptionsChoicesAndOkSavesThem) {
  HWND dlg = open();
  ASSERT_TRUE(dlg);
  pick(dlg, kXfOption, 2);  // ASCII
  const std::string file = inst.temp.path() + "/week.csv";
  SetDlgItemText(dlg, kXfFileName, file.c_str());
  CheckDlgButton(dlg, kXfAppointments, 1);
  // No OK came before this switch, so the file name and the check box can come back below only if
  // the change itself stored the ASCII entry.
  pick(dlg, kXfOption, 3);  // word processor
  SetDlgItemText(dlg, kXfFileName, "/tmp/other.txt");
  pick(dlg, kXfOption, 2);
  EXPECT_EQ(item_text(dlg, kXfFileName), file);
  EXPECT_TRUE(IsDlgButtonChecked(dlg, kXfAppointments));
  pick(dlg, kXfAction, 2);  // export
  // The selected date is 10 March 2025, so the month button must end the range on 03/31. Five
  // characters are compared, leaving the year's form out.
  SendMessage(dlg, WM_COMMAND, kXfMonth, 0);
  desk_.settle();
  EXPECT_EQ(item_text(dlg, kXfEndDate).substr(0, 5), "03/31");
  SendMessage(dlg, WM_COMMAND, IDOK, 0);
  desk_.settle();
  EXPECT_EQ(result_, IDOK);
  xferon::XferonRecord saved{};
  ASSERT_TRUE(xferon::LOAD_XFERON_SETTINGS(session_, 1, saved));
  EXPECT_EQ(saved.last_used, 'A');
  EXPECT_EQ(xferon::file_name_of(*xferon::entry_of(saved, 'A')), file);
  EXPECT_EQ(xferon::entry_of(saved, 'A')->action, 'E');
  // The word processor's entry was not the current one at OK; its name is in the record because
  // leaving that option stored it.
  EXPECT_EQ(xferon::file_name_of(*xferon::entry_of(saved, 'P')), "/tmp/other.txt");
  EXPECT_TRUE(FILE_EXISTS(file));  // the export ran: an empty month gives an empty file
}

}  // namespace
}  // namespace mrv::accessories
