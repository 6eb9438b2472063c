// mrvw3 on the demo data, headless, as a user tries the picker: Anna Berg picks Carl Dahl's book from the
// button panel by typing and Enter; Carl, on Inter-User Security, grants Anna the change of user without a
// password and Create/Modify; then Anna opens his book from the panel as a guest who may add items. The
// checkers run over the data directory at the end.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/win/gdi/png_writer.h"
#include "store/base/clock.h"
#include "tests/run_tool.h"
#include "win/shell/picker/picker_rows.h"
#include "win/shell/program/demo_fixture.h"

namespace mrv::shell {
namespace {

class PickerDemo : public DemoTest {
 protected:
  PickerDemo() {
    clock_.set(SystemClock().now());
    write_ini("Marovane", "DefaultScreen", "list");
  }
  void start_as(const std::string& name) {
    start_on_demo(name);
    ASSERT_TRUE(desk_.running());
    ASSERT_TRUE(client_);
    ASSERT_TRUE(client_->button_panel);
  }
  void shoot(win::HWND w, const std::string& name) {
    win::write_png(desk_.picture(w), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/" + name + ".png");
  }
  // The panel's Change User, and the user typed and picked with Enter.
  void pick_from_panel(const std::string& typed) {
    desk_.post(client_->button_panel, win::WM_COMMAND, 250, 0);
    desk_.settle();
    win::HWND picker = find("Local Users");
    ASSERT_TRUE(picker);
    desk_.type(typed);
    shoot(picker, "picker_demo_" + typed);
    desk_.key(win::VK_RETURN);
    desk_.settle();
    // A password prompt of the demo's people takes Enter.
    if (prompt()) {
      desk_.key(win::VK_RETURN);
      desk_.settle();
    }
    EXPECT_FALSE(win::IsWindow(picker));
  }
  void stop() {
    desk_.post(find("Marovane"), win::WM_CLOSE, 0, 0);
    desk_.settle();
    EXPECT_FALSE(desk_.running());
  }
  nlohmann::json rights(int user) {
    auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "rights --data " + data_ + " " + std::to_string(user));
    EXPECT_EQ(status, 0) << out;
    return nlohmann::json::parse(out);
  }
};

TEST_F(PickerDemo, AnnaPicksCarlsBookByTyping) {
  start_as("Anna Berg");
  pick_from_panel("carl");
  EXPECT_EQ(client_->shell.session.client.current_user, 2) << "Carl Dahl's book";
  EXPECT_FALSE(client_->shell.session.client.guest_access) << "the demo's people have no password";
  stop();
}

TEST_F(PickerDemo, CarlGrantsAnnaCreateModifyAndSheOpensHisBookAsAGuest) {
  start_as("Carl Dahl");
  desk_.post(find("Marovane"), win::WM_COMMAND, 31, 0);
  desk_.settle();
  win::HWND picker = find("Local Users");
  ASSERT_TRUE(picker);
  desk_.double_click(picker, row_point(picker, 0));  // Anna is on the first row
  desk_.settle();
  desk_.post(picker, win::WM_COMMAND, 55, 0);
  desk_.settle();
  win::HWND dlg = find("Inter-user Security");
  ASSERT_TRUE(dlg);
  for (int box : {100, 160}) {
    desk_.click(win::GetDlgItem(dlg, box), win::POINT{4, 4});
    desk_.settle();
  }
  shoot(dlg, "picker_demo_security");
  desk_.post(dlg, win::WM_COMMAND, win::IDOK, 0);
  desk_.settle();
  stop();
  EXPECT_EQ(rights(2)["grants"]["1"], 0x0226 | 0x0100 | 0x0040 | 0x0001) << "the demo's grant of the graph's descriptions kept";

  start_as("Anna Berg");
  pick_from_panel("ca");
  const ClientState& state = client_->shell.session.client;
  EXPECT_EQ(state.current_user, 2);
  EXPECT_TRUE(state.guest_access) << "a guest without his password";
  EXPECT_TRUE(state.guest_rights & 0x0040) << "who may add items";
  stop();
  auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "check --data " + data_);
  EXPECT_EQ(status, 0) << out;
}

}  // namespace
}  // namespace mrv::shell
