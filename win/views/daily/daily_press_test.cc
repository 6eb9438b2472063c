// The left button in the daily view on Ann's day: a press selects the item and the pane under it, and shows the
// item's originator, date and times where the busy bar was until the release; the zones of an appointment's
// box in the hit result; the guests' refusals at the press.
#include "win/views/daily/daily_press.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/core/focus.h"
#include "platform/win/core/window.h"
#include "store/base/text_format.h"
#include "win/views/daily/daily_commands_fixture.h"

namespace mrv::views {
namespace {

class DailyPress : public testing::DailyCommands {
 public:
  DailyPress() {
    host.current_hour = [] { return 7; };  // the grid from 7:00, the day's items all in sight
    host.quarters_per_row = 4;
  }
  bool shown(int id) { return win::IsWindowVisible(win::GetDlgItem(view, id)) != 0; }
  std::string text(int id) { return desk.text(win::GetDlgItem(view, id)); }
  int index_at_hour(int hour) {
    for (int i = 0; i < s->appointments.list.size(); ++i)
      if (s->appointments.list[i].start_hour == hour) return i;
    return -1;
  }
  // A point of the grid that no box holds.
  win::POINT empty_grid_point() {
    const win::RECT& grid = s->appointments.rect;
    win::POINT p{grid.left + 60, grid.bottom - 3};
    for (int i = 0; i < s->appointments.list.size(); ++i) EXPECT_FALSE(win::PtInRect(&s->layout.box[i], p));
    return p;
  }
  void click(win::POINT p) {
    desk.press(view, p);
    desk.settle();
  }
  void release(win::POINT p) {
    desk.release(view, p);
    desk.settle();
  }
};

TEST_F(DailyPress, APressOnAnAppointmentSelectsItAndShowsItsDragTextsUntilTheRelease) {
  open();
  select_pane(kPaneTasks);
  const int meeting_index = index_at_hour(10);
  ASSERT_GE(meeting_index, 0);
  const win::RECT box = s->layout.box[meeting_index];
  const win::POINT p{box.left + 20, box.top + 5};
  EXPECT_TRUE(shown(604));
  click(p);
  EXPECT_EQ(s->active_pane, kPaneAppointments);
  EXPECT_EQ(s->appointments.selected, meeting_index);
  EXPECT_EQ(s->actions.hit & (kHitItem | kHitPane | kHitBodyGrabbed), kHitItem | kHitPane | kHitBodyGrabbed);
  for (int id : {602, 604, 601}) EXPECT_FALSE(shown(id)) << id;
  for (int id : {611, 612, 613}) EXPECT_TRUE(shown(id)) << id;
  EXPECT_EQ(text(611), "Originator:USER 3");
  EXPECT_EQ(text(612), FORMAT_DATE_TEXT(session.intl, kToday));
  EXPECT_EQ(text(613), "10:00-11:00");
  EXPECT_EQ(win::GetCapture(), view);
  release(p);
  for (int id : {611, 612, 613}) EXPECT_FALSE(shown(id)) << id;
  for (int id : {602, 604, 601}) EXPECT_TRUE(shown(id)) << id;
  EXPECT_FALSE(win::GetCapture());
  EXPECT_TRUE(asked.empty()) << "a press opens nothing";
}

TEST_F(DailyPress, APressOnATaskShowsNoTimes) {
  open();
  const win::RECT& tasks = s->tasks.rect;
  click({tasks.left + 20, tasks.top + 5});
  EXPECT_EQ(s->active_pane, kPaneTasks);
  EXPECT_EQ(s->tasks.selected, 0);
  EXPECT_TRUE(s->actions.hit & kHitItem);
  EXPECT_EQ(text(611), "Originator:USER 4");
  EXPECT_EQ(text(613), " ");
  release({tasks.left + 20, tasks.top + 5});
  EXPECT_FALSE(shown(611));
}

TEST_F(DailyPress, APressOnEmptyGridSpaceOnlyRequestsThePane) {
  open();
  select_pane(kPaneMessages);
  click(empty_grid_point());
  EXPECT_EQ(s->actions.hit, kHitPane);
  EXPECT_EQ(s->active_pane, kPaneAppointments);
  EXPECT_FALSE(shown(611));
  EXPECT_TRUE(shown(604));
  EXPECT_FALSE(win::GetCapture());
}

TEST_F(DailyPress, TheZonesOfABoxInTheHitResult) {
  add(kAppointments, 14, 0, 1, "Call");  // a quarter hour: lower than an hourly row
  open();
  struct Case {
    const char* name;
    int hour;    // of the appointment pressed
    int dx, dy;  // from the box's top left; negative from its right or bottom edge
    int zones;   // the hit result beyond item and pane
  } cases[] = {
      {"marker bar top", 8, 2, 2, 0x10},
      {"marker bar middle", 8, 2, 10, 0x20},
      {"marker bar bottom", 8, 2, -3, 0x40},
      {"the body", 8, 20, 10, kHitBodyGrabbed},
      {"an invitation's icon", 10, -5, 5, kHitIcon | kHitBodyGrabbed},
      {"a low box's marker bar is body", 14, 2, 2, kHitBodyGrabbed},
  };
  for (const Case& c : cases) {
    const int i = index_at_hour(c.hour);
    ASSERT_GE(i, 0) << c.name;
    const win::RECT box = s->layout.box[i];
    const win::POINT p{c.dx >= 0 ? box.left + c.dx : box.right + c.dx, c.dy >= 0 ? box.top + c.dy : box.bottom + c.dy};
    click(p);
    EXPECT_EQ(s->actions.hit, kHitItem | kHitPane | c.zones) << c.name;
    EXPECT_EQ(s->appointments.selected, i) << c.name;
    release(p);
  }
}

TEST_F(DailyPress, GuestsAreRefusedAtThePressByRight) {
  struct Case {
    const char* name;
    std::uint16_t rights;
    bool on_item;
    int denials;
  } cases[] = {
      {"empty space without 0x40", 0x0002, false, 1},
      {"an item without 0x40", 0x0002, true, 0},
      {"empty space with 0x40", 0x0042, false, 0},
      {"an item with details withheld", 0x0052, true, 1},
  };
  open();
  const int i = index_at_hour(8);
  ASSERT_GE(i, 0);
  for (const Case& c : cases) {
    session.client.guest_access = true;
    session.client.guest_rights = c.rights;
    const win::RECT box = s->layout.box[i];
    const win::POINT p = c.on_item ? win::POINT{box.left + 20, box.top + 5} : empty_grid_point();
    const int before = guest_denials();
    ui.message_answers = {kKeyOk};
    click(p);
    EXPECT_EQ(guest_denials() - before, c.denials) << c.name;
    EXPECT_EQ(shown(611), c.denials == 0) << c.name << ": a press let through drags the item or sweeps a range";
    release(p);
    session.client.guest_access = false;
  }
}

}  // namespace
}  // namespace mrv::views
