// The button panel in a client started by its WinMain: the indicators and their redraws, the blink frames on the
// virtual timer, the new-items round, the two templates, the grid and the panel's place, the holiday mode, the
// in/out button and the commands it hands to the main window.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/win16.h"
#include "store/base/kept_value.h"
#include "store/items/add_item.h"
#include "store/users/activity_queue.h"
#include "store/users/system_activity.h"
#include "store/users/activity_file.h"
#include "win/shell/frame/views.h"
#include "win/shell/helpers/window_helpers.h"
#include "win/shell/panel/button_panel.h"
#include "win/shell/program/client_fixture.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

// Starts a real client for the user SMITH and drives its panel by posted messages or by direct
// calls. The panel's redraw hook is wrapped, so that a test can ask which buttons of which window
// were redrawn. start_list has to come first in a test, since it fills client_, frame_ and panel_.
class PanelTest : public ClientTest {
 protected:
  PanelTest() {
    smith_ = install_.add("SMITH");
    // The wrapper notes the request and then passes it on to REFRESH_DLG_ITEM, so the buttons are
    // still redrawn. It is installed before the client starts and so sees the redraws of the
    // opening as well.
    surroundings_.peers.refresh_dlg_item = [this](HWND w, int id) {
      redrawn_.push_back({w, id});
      REFRESH_DLG_ITEM(w, id);
    };
  }
  void start_list() {
    write_ini("Marovane", "DefaultScreen", "list");
    start("/U smith");
    ASSERT_TRUE(desk_.running());
    ASSERT_TRUE(client_);
    frame_ = client_->shell.main_window;
    panel_ = client_->button_panel;
    ASSERT_TRUE(panel_);
    // The messages queued by the opening are worked off before the record is emptied; otherwise
    // their redraws would be counted in the test's first check.
    desk_.settle();
    redrawn_.clear();
  }
  void panel_command(WPARAM id) {
    // The handle is read from the client again, not from panel_, because a test may have had the
    // panel closed and made anew.
    desk_.post(client_->button_panel, WM_COMMAND, id, 0);
    desk_.settle();
  }
  std::set<int> redrawn_in(HWND w) {
    std::set<int> ids;
    for (auto& [window, id] : redrawn_)
      if (window == w) ids.insert(id);
    return ids;
  }
  std::uint16_t report(std::uint16_t activity, std::uint16_t extra = 0) {
    // The record is emptied first, so what redrawn_in finds afterwards comes from this report
    // alone.
    redrawn_.clear();
    return SET_NEW_ACTIVITY_INDICATORS(*client_, activity, extra);
  }
  int kind() { return client_->shell.session.client.item_kind; }
  // A new appointment of Smith's today, in his list of new appointments: the list view has an item to show.
  void new_appointment() {
    static const std::string text = "Review";
    Session& session = install_.session;
    const KeptValue<int> kept(session.client.item_kind, kAppointments);
    NewItem n;
    n.owner = smith_;
    n.date = n.second_date = n.first_date = client_->today;
    n.start_hour = 23;
    n.duration = 2;
    n.description = {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    AddResult added = ADD_ITEM_TO_BOOK(session, n);
    ASSERT_EQ(added.status, AddStatus::kAdded);
    ASSERT_NE(POST_ACTIVITY(session, smith_, added.record, 0, 0), 0u);
  }
  // Nonzero (MF_GRAYED) for a greyed item and 0 for an enabled one, whatever other state bits the
  // menu returns.
  UINT state(UINT id) { return GetMenuState(client_->main_menu, id, MF_BYCOMMAND) & MF_GRAYED; }
  RECT rect_in_frame(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    // ScreenToClient converts one point at a time, so the two corners are converted separately and
    // put together again.
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(frame_, &a);
    ScreenToClient(frame_, &b);
    return {a.x, a.y, b.x, b.y};
  }
  int smith_ = 0;
  HWND frame_, panel_;
  std::vector<std::pair<HWND, int>> redrawn_;
};

TEST_F(PanelTest, AReportLightsItsKindsAndARepeatedOneChangesNothing) {
  start_list();
  EXPECT_EQ(report(1), 1);
  EXPECT_TRUE(client_->panel.appointments_new);
  EXPECT_EQ(client_->panel.blinking, 1);
  EXPECT_TRUE(client_->shell.new_activity);
  EXPECT_TRUE(client_->shell.new_activity_animating);
  // Button 200 is redrawn because its flag changed and again as the current kind; the set folds
  // the two into one entry. The other kind buttons stay untouched.
  EXPECT_EQ(redrawn_in(panel_), (std::set<int>{200, kNewItemsButton}));
  EXPECT_EQ(report(1), 0);
  EXPECT_TRUE(redrawn_.empty()) << "the same report again";
  // 5 is bits 1 and 4: appointments stay lit and e-notes join them. The full combined value comes
  // back, not just the bit that was added.
  EXPECT_EQ(report(5), 5);
  EXPECT_TRUE(client_->panel.enotes_new);
  // The result is 0 as for a repeated report, so the flags and the redraws have to show that this
  // one was acted on.
  EXPECT_EQ(report(0), 0);
  EXPECT_FALSE(client_->panel.appointments_new || client_->panel.tasks_new || client_->panel.enotes_new);
  EXPECT_EQ(client_->panel.blinking, 0);
  EXPECT_FALSE(client_->shell.new_activity);
  EXPECT_EQ(redrawn_in(panel_), (std::set<int>{200, 201, 202})) << "all three kind buttons";
}

TEST_F(PanelTest, ExtraBitsLightWithoutBlinkingAndAGuestOnlyStopsTheBlinking) {
  start_list();
  EXPECT_EQ(report(0, 2), 2);
  EXPECT_TRUE(client_->panel.tasks_new);
  EXPECT_EQ(client_->panel.blinking, 0);
  EXPECT_TRUE(client_->shell.new_activity);
  client_->shell.session.client.guest_access = true;
  // The previous report left blinking at 0, so the guest branch returns before it looks at the
  // bits.
  EXPECT_EQ(report(4), 0) << "nothing blinks: a guest's report is dropped";
  EXPECT_FALSE(client_->panel.enotes_new);
  client_->shell.session.client.guest_access = false;
  // Reported as an ordinary user to get the blinking going; from here the guest branch no longer
  // returns early.
  report(1);
  client_->shell.session.client.guest_access = true;
  // With extra dropped, the report counts as 0 and 0, and the combined value of 0 clears the flags
  // and the blinking together.
  EXPECT_EQ(report(0, 2), 0) << "the extra bits are dropped";
  EXPECT_EQ(client_->panel.blinking, 0) << "and the blinking stops";
  EXPECT_FALSE(client_->shell.new_activity);
}

TEST_F(PanelTest, TheNewItemsButtonBlinksThroughItsFramesOnTheTimer) {
  start_list();
  report(1);
  std::vector<int> frames;
  for (int i = 0; i < 5; ++i) {
    // One timer period for each pass, so that a pass draws one frame.
    desk_.advance(125);
    desk_.settle();
    frames.push_back(client_->shell.new_activity_frame);
  }
  // Each redraw takes the frame shown and moves on: New1, New2, New3, New2, New1 ...
  EXPECT_EQ(frames.size(), 5u);
  // The counter runs 0, 1, 2, 3 and back to 0. Steps are compared, not absolute values, because
  // the frame reached before the loop depends on the redraws made so far.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(frames[i], (frames[i - 1] + 1) & 3) << i;
  report(0);
  const int frame = client_->shell.new_activity_frame;
  desk_.advance(500);
  desk_.settle();
  EXPECT_EQ(client_->shell.new_activity_frame, frame) << "no blinking, no redraw";
}

TEST_F(PanelTest, TheNewItemsRoundOnTasks) {
  start_list();
  panel_command(201);
  EXPECT_EQ(kind(), kTasks);
  EXPECT_EQ(client_->panel.remembered_kind, kTasks);
  SET_ACTIVITY_FLAGS(install_.session, smith_, 0x0003);
  new_appointment();
  // Without this report new_activity would be false, and the button would merely set the menus
  // instead of entering the mode.
  report(2);
  panel_command(kNewItemsButton);
  EXPECT_EQ(kind(), 0x80 | kAppointments) << "new appointments";
  EXPECT_EQ(GET_ACTIVITY_FLAGS(install_.session, smith_) & 0x0007, 0) << "the activity flags cleared";
  EXPECT_FALSE(client_->shell.new_activity_animating);
  for (UINT id : {50u, 51u, 52u, 53u, 32908u, 32938u}) EXPECT_EQ(state(id), MF_GRAYED) << id;
  // Set by hand to stand for a view switch asked for during the mode; 2 is the daily view. Leaving
  // the mode posts it, and settling inside panel_command carries it out.
  client_->panel.pending_view = 2;
  panel_command(kNewItemsButton);
  EXPECT_EQ(kind(), kTasks) << "back to tasks";
  for (UINT id : {50u, 51u, 52u, 53u, 32908u}) EXPECT_EQ(state(id), 0u) << id;
  EXPECT_EQ(client_->panel.pending_view, 0);
  EXPECT_EQ(client_->view_mode, 2) << "the view switch that waited";
}

TEST_F(PanelTest, NothingNewOnlySetsTheMenus) {
  start_list();
  panel_command(kNewItemsButton);
  // An exact comparison, so it also shows that the new-only bit was not set.
  EXPECT_EQ(kind(), kAppointments);
}

TEST_F(PanelTest, ThePicturePanelIsAThreeByThreeGridBesideTheNavigator) {
  start_list();
  RECT panel = rect_in_frame(panel_), nav = rect_in_frame(client_->navigator_window);
  EXPECT_EQ(panel.left, 0);
  EXPECT_EQ(panel.top, 0);
  // The panel ends where the navigator begins, both measured in the frame's client coordinates.
  EXPECT_EQ(panel.right, nav.left);
  EXPECT_EQ(panel.bottom - panel.top, nav.bottom - nav.top);
  RECT inside{};
  GetClientRect(panel_, &inside);
  const int ids[] = {200, 201, 202, 2803, 2804, 2805, 2806, 2807, 2809};
  for (int i = 0; i < 9; ++i) {
    HWND b = GetDlgItem(panel_, ids[i]);
    ASSERT_TRUE(b) << ids[i];
    EXPECT_TRUE(IsWindowVisible(b)) << ids[i];
    RECT r{};
    GetWindowRect(b, &r);
    POINT p{r.left, r.top};
    ScreenToClient(panel_, &p);
    // The same whole-pixel division as the layout uses, so the positions agree even when the width
    // does not divide by three.
    EXPECT_EQ(p.x, (i % 3) * (inside.right / 3)) << ids[i];
    EXPECT_EQ(p.y, (i / 3) * (inside.bottom / 3)) << ids[i];
    EXPECT_EQ(r.right - r.left, inside.right / 3) << ids[i];
  }
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(panel_, 140))) << "the holiday text";
}

TEST_F(PanelTest, DisplayFlagTwoGivesTheTextPanel) {
  start_list();
  // The in/out button reads "Step Out" only for a user who is in; without this bit the text would
  // depend on the state left by the start.
  SET_USER_NOTIFY_BITS(install_.session, smith_, kUserIsIn);
  client_->shell.session.intl.display_flags |= 0x0002;
  // The flag does not change a panel that already exists. Leaving the list view and coming back
  // has a new one created, whose handle is then read from the client.
  desk_.post(frame_, WM_COMMAND, 50, 0);
  desk_.post(frame_, WM_COMMAND, 51, 0);
  desk_.settle();
  HWND panel = client_->button_panel;
  ASSERT_TRUE(panel);
  EXPECT_FALSE(GetDlgItem(panel, 200));
  const std::pair<int, const char*> buttons[] = {{100, "Appointments"}, {110, "Tasks"},    {120, "eNotes"},
                                                 {190, "Nambox"},       {180, "Pinkpad"},  {220, "Step Out"},
                                                 {150, "Reports"},      {250, "Change User"}, {130, "View New Items"}};
  for (auto [id, text] : buttons) EXPECT_EQ(desk_.text(GetDlgItem(panel, id)), text) << id;
  write_png(desk_.screen(), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/mrvw3_text_panel.png");
  panel_command(110);
  EXPECT_EQ(kind(), kTasks);
}

TEST_F(PanelTest, InHolidayModeThePanelShowsOnlyItsText) {
  start_list();
  client_->shell.session.client.holiday_mode = true;
  // Opening the panel anew matters: whether the holiday line stays visible is decided once, when
  // the panel is initialised.
  CLOSE_LIST_VIEW(*client_);
  OPEN_LIST_VIEW(*client_);
  desk_.settle();
  HWND panel = client_->button_panel;
  ASSERT_TRUE(GetDlgItem(panel, 200)) << "the picture panel, whatever the display flags";
  for (int id : {200, 201, 202, 2803, 2804, 2805, 2806, 2807, 2809})
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(panel, id))) << id;
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(panel, 140)));
  EXPECT_EQ(desk_.text(GetDlgItem(panel, 140)), "Press ^U to exit System-Wide Holiday Management Mode");
  panel_command(201);
  EXPECT_EQ(kind(), kAppointments) << "commands are ignored";
}

TEST_F(PanelTest, AccessoriesAndChangeUserGoToTheMainWindow) {
  start_list();
  struct Case {
    WPARAM button;
    std::uint16_t options_c;
    std::string asked;
    int view;
  };
  // With option bit 0x4000 clear, button 2803 opens the card file over the list view; with it set,
  // the same button leads to the daily view (2).
  const Case cases[] = {{2803, 0, "", 1}, {2803, 0x4000, "", 2}};
  for (const Case& c : cases) {
    // The case before may have ended in another view, and the button is to be pressed from the
    // list view.
    if (client_->view_mode != 1) {
      desk_.post(frame_, WM_COMMAND, 51, 0);
      desk_.settle();
    }
    client_->shell.session.directory.header.options_c = c.options_c;
    client_->stand_ins.asked.clear();
    panel_command(c.button);
    if (HWND box = FindWindow(nullptr, "Mrvw3")) {
      (void)box;
      desk_.key(VK_RETURN);
      desk_.settle();
    }
    if (!c.options_c) {  // the card file opened on its find: left again
      EXPECT_TRUE(FindWindow(nullptr, "Find Nambox Card")) << c.button;
      desk_.key(VK_ESCAPE);
      desk_.settle();
      desk_.key(VK_ESCAPE);
      desk_.settle();
    }
    if (!c.asked.empty()) {
      EXPECT_TRUE(asked(client_->stand_ins.asked, c.asked)) << c.button;
    }
    EXPECT_EQ(client_->view_mode, c.view) << c.button;
  }
  client_->shell.session.directory.header.options_c = 0;
  desk_.post(frame_, WM_COMMAND, 51, 0);
  desk_.settle();
  panel_command(2805);
  EXPECT_TRUE(FindWindow(nullptr, "Local Users")) << "the chat's partner is picked";
  desk_.key(VK_ESCAPE);
  desk_.settle();
  panel_command(2804);
  EXPECT_TRUE(FindWindow(nullptr, "Local Users")) << "the phone message's addressee is picked";
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_EQ(client_->view_mode, 1);
  client_->stand_ins.asked.clear();
  panel_command(2807);
  HWND picker = FindWindow(nullptr, "Local Users");
  EXPECT_TRUE(picker) << "the user to view is picked";
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_FALSE(IsWindow(picker));
}

TEST_F(PanelTest, AGuestWithoutTheAnswerRightMayNotStepOut) {
  start_list();
  client_->shell.session.client.guest_access = true;
  client_->shell.session.client.guest_rights = 0x0002;
  const std::uint16_t before = GET_USER_NOTIFY_BITS(install_.session, smith_);
  panel_command(2806);
  HWND denied = GetActiveWindow();
  // Some window other than the frame must have come up, and not the one asking for a reason: the
  // refusal comes before the stepping out begins.
  ASSERT_NE(denied, frame_);
  EXPECT_NE(denied, FindWindow(nullptr, "Reason For Stepping Out"));
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_EQ(GET_USER_NOTIFY_BITS(install_.session, smith_), before);
}

}  // namespace
}  // namespace mrv::shell
