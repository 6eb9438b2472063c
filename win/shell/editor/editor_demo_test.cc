// mrvw3 on the demo data, headless, as a user books a meeting: Anna Berg logs on to her daily view, Ins opens
// the editor on a new appointment, she types the times, the lead time and the text, picks Hugo Lind, Ines Moor
// and $SALES with People and Room A with "&R", and OK stores it. `mrvtool book` then finds it, as Anna's, in
// the books of users 1 to 6 (the group's members among them), every person's copy unanswered and the room's
// taken, and `mrvtool check` is clean.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/win/gdi/png_writer.h"
#include "store/base/clock.h"
#include "tests/run_tool.h"
#include "win/shell/editor/editor_controls.h"
#include "win/shell/picker/picker_rows.h"
#include "win/shell/program/demo_fixture.h"

namespace mrv::shell {
namespace {

class EditorDemo : public DemoTest {
 protected:
  EditorDemo() {
    today_ = made_["today"];
    clock_.set(SystemClock().now());
    write_ini("Marovane", "DefaultScreen", "daily");
    win::WriteProfileString("intl", "iTime", "1");
  }
  void shoot(win::HWND w, const std::string& name) {
    win::write_png(desk_.picture(w), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/" + name + ".png");
  }
  // The field clicked, its text replaced by typing, and Tab to the next.
  void fill(win::HWND dlg, int id, const std::string& text) {
    desk_.click(win::GetDlgItem(dlg, id), win::POINT{4, 4});
    desk_.settle();
    win::SendDlgItemMessage(dlg, id, win::EM_SETSEL, 0, win::MAKELONG(0, 0x7FFF));
    desk_.type(text);
    desk_.key(win::VK_TAB);
    desk_.settle();
  }
  // In the picker that is up: each name double-clicked where it is listed, then OK.
  void pick(const std::vector<std::string>& names, const std::string& shot) {
    win::HWND picker = win::FindWindow(nullptr, "Select Member or Group");
    ASSERT_TRUE(picker);
    for (const std::string& name : names) {
      int found = -1;
      for (int r = 0; r < kRowCount && found < 0; ++r)
        if (desk_.text(win::GetDlgItem(picker, row_control(r))).find(name) != std::string::npos) found = r;
      ASSERT_GE(found, 0) << name;
      desk_.double_click(picker, row_point(picker, found));
      desk_.settle();
    }
    shoot(picker, shot);
    desk_.click(win::GetDlgItem(picker, 55), win::POINT{4, 4});
    desk_.settle();
    EXPECT_FALSE(win::IsWindow(picker));
  }
  nlohmann::json records(int user) {
    auto [out, status] =
        testing::run_tool(MRVTOOL_PROGRAM, "book --data " + data_ + " " + std::to_string(user) + " appointments --date " + today_);
    EXPECT_EQ(status, 0) << out;
    const nlohmann::json book = nlohmann::json::parse(out);
    nlohmann::json found = nlohmann::json::array();
    for (const auto& day : book["days"])
      for (const auto& r : day["records"])
        if (!r["deleted"].get<bool>() && r["start"] == "16:30") found.push_back(r);
    return found;
  }
  std::string today_;
};

TEST_F(EditorDemo, AnnaBooksAGroupMeetingWithARoomFromTheDailyView) {
  start_on_demo("Anna Berg");
  ASSERT_TRUE(desk_.running());
  win::HWND view = client_->shell.daily_view;
  ASSERT_TRUE(view);
  win::SetFocus(win::GetDlgItem(view, 59));
  desk_.key(win::VK_INSERT);
  desk_.settle();
  win::HWND dlg = find("Appointments  (Create)");
  ASSERT_TRUE(dlg);
  fill(dlg, kEdStartTime, "16:30");
  fill(dlg, kEdEndTime, "17:30");
  fill(dlg, kEdLeadTime, "10");
  desk_.click(win::GetDlgItem(dlg, kEdDescription), win::POINT{8, 8});
  desk_.type("Planning of the spring fair");
  desk_.settle();
  desk_.click(win::GetDlgItem(dlg, kEdPeople), win::POINT{4, 4});
  desk_.settle();
  pick({"Hugo Lind", "Ines Moor", "SALES"}, "editor_demo_people");
  desk_.click(win::GetDlgItem(dlg, kEdGroupMembers), win::POINT{4, 4});
  desk_.settle();
  pick({"Room A"}, "editor_demo_rooms");
  EXPECT_EQ(desk_.text(win::GetDlgItem(dlg, kEdGuestCount)), "6 Guests") << "Anna, $SALES's Carl and Eva, Hugo, Ines, Room A";
  shoot(dlg, "editor_demo_filled");
  desk_.click(win::GetDlgItem(dlg, win::IDOK), win::POINT{4, 4});
  desk_.settle();
  EXPECT_FALSE(win::IsWindow(dlg));
  desk_.post(find("Marovane"), win::WM_CLOSE, 0, 0);
  desk_.settle();

  for (int user = 1; user <= 6; ++user) {
    const nlohmann::json found = records(user);
    ASSERT_EQ(found.size(), 1u) << "user " << user;
    EXPECT_EQ(found[0]["owner"], 1) << "Anna's item";
    EXPECT_EQ(found[0]["duration"], 4);
    if (user == 1) {
      EXPECT_EQ(found[0]["alarm"], 11) << "ten minutes ahead";
    } else if (user == 6) {
      EXPECT_EQ(found[0]["flags"].get<int>() & 0x30, 0x10) << "the room takes it at once";
    } else {
      EXPECT_EQ(found[0]["flags"].get<int>() & 0x30, 0) << "unanswered, user " << user;
    }
  }
  EXPECT_EQ(records(7).size(), 0u) << "Room B was not asked";
  auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "check --data " + data_);
  EXPECT_EQ(status, 0) << out;
}

}  // namespace
}  // namespace mrv::shell
