/*
 * Runs the monitor on a headless desktop and checks what news does to the sound, the box, the icon
 * and the user's activity flags. A test starts the monitor with a command line, lets a second
 * client raise flags through invite() and moves the desktop on by poll passes, in which the
 * monitor finds the flags and raises the alert. Sound player and profile settings are put in place
 * before start().
 */
#include "monitor/program/alert.h"

#include "monitor/program/monitor_fixture.h"
#include "monitor/program/monitor_menu.h"
#include "platform/win/gdi/png_writer.h"
#include "platform/win/services/program_services.h"
#include "store/users/activity_queue.h"

namespace mrv::monitor {
namespace {

using namespace mrv::win;

class Alert : public MonitorTest {
 protected:
  // The value is a file and a description; only the part before the comma is played.
  Alert() { WriteProfileString("sounds", "MrvNewAppt", "C:\\APPT.WAV,Mine"); }
  // Another client on the same data, as a save that invites the user raises his bits.
  void invite(int user, std::uint16_t bits = 0x0001) {
    auto other = install_.another_client();
    UPDATE_ACTIVITY_FLAGS(other->session, user, 0xFFFF, bits);
  }
  // An update that sets no bit, used as a read.
  std::uint16_t flags_of(int user) { return UPDATE_ACTIVITY_FLAGS(install_.session, user, 0xFFFF, 0); }
  std::string alert_line() { return desk_->text(GetDlgItem(alert(), 200)); }
  int beeps() {
    int n = 0;
    for (const JournalEntry& e : desk_->journal()) n += e.effect.kind == OutsideEffect::Kind::kBeep;
    return n;
  }
  void screenshot(const char* name) {
    write_png(desk_->screen(), std::string(MRV_MONITOR_TEST_OUTPUT_DIR) + "/" + name + ".png");
  }
};

TEST_F(Alert, AnInvitationFromAnotherClientRaisesTheBoxWithinOnePass) {
  sound_player_ = "true";
  start("/UAnna Berg /IF");
  ASSERT_TRUE(desk_->running());
  ASSERT_TRUE(monitor_->sound_available);
  invite(people_[0], 0x0801);
  desk_->advance(kOnePass);
  ASSERT_TRUE(alert());
  screenshot("monitor_alert");
  EXPECT_EQ(alert_line(), "ANNA BERG has a new appointment!! ");
  EXPECT_EQ(desk_->text(GetDlgItem(alert(), 201)), "");
  EXPECT_EQ(GetFocus(), GetDlgItem(alert(), IDOK));
  EXPECT_EQ(desk_->pixel(alert(), {2, 2}), RGB(192, 192, 192));
  const auto& sounds = desk_->system().services().sounds;
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.back(), "C:\\APPT.WAV");
  EXPECT_EQ(beeps(), 0);
  // 0x0801 was raised: 0x0001 is gone, 0x0800 is left, and 0x1000 did not come from the
  // invitation.
  EXPECT_EQ(flags_of(people_[0]), 0x1800);  // the appointment taken, IN and the FYI choice kept
  EXPECT_TRUE(monitor_->alert_pending);
  // The box opened during the first pass; it outlasts the second and closes in the third.
  desk_->advance(kOnePass);
  EXPECT_TRUE(alert());
  desk_->advance(kOnePass);
  EXPECT_FALSE(alert()) << "not persistent: gone after two passes";
  EXPECT_TRUE(desk_->running());
}

TEST_F(Alert, OkClosesTheBoxAndTheNewsIsToldOnce) {
  start("/UAnna Berg");
  invite(people_[0]);
  desk_->advance(kOnePass);
  ASSERT_TRUE(alert());
  desk_->key(VK_RETURN);
  EXPECT_FALSE(alert());
  // The flag was taken when the alert was raised, so the next pass finds nothing new.
  desk_->advance(kOnePass);
  EXPECT_FALSE(alert());
}

TEST_F(Alert, TheFirstKindOfNewsGivesTheText) {
  start("/UAnna Berg");
  // Two bits in one update raise a single box, and the check below wants both cleared, so the
  // second makes no alert of its own.
  invite(people_[0], 0x0006);
  desk_->advance(kOnePass);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert_line(), "ANNA BERG has a new task!! ");
  EXPECT_EQ(flags_of(people_[0]) & 0x0006, 0);
}

TEST_F(Alert, WithoutSoundsFourBeeps) {
  // A player is set, so the beeps come from /NS and not from its absence.
  sound_player_ = "true";
  start("/UAnna Berg /NS");
  invite(people_[0]);
  desk_->clear_journal();
  desk_->advance(kOnePass);
  ASSERT_TRUE(alert());
  EXPECT_EQ(beeps(), 4);
  EXPECT_TRUE(desk_->system().services().sounds.empty());
}

TEST_F(Alert, NoPopupsStillTakeTheNewsAndPlayTheSound) {
  sound_player_ = "true";
  start("/UAnna Berg /N0");
  invite(people_[0]);
  desk_->advance(kOnePass);
  EXPECT_FALSE(alert());
  EXPECT_EQ(desk_->system().services().sounds.size(), 1u);
  EXPECT_EQ(flags_of(people_[0]) & 0x0001, 0);
  // raise_alert returns before the box, so no answer has cleared the mark.
  EXPECT_TRUE(monitor_->alert_pending);
}

TEST_F(Alert, NotificationsOffRaiseNothingAndQuietTheIcon) {
  start("/UAnna Berg");
  desk_->post(monitor_window(), WM_SYSCOMMAND, kCmdNotifyOff, 0);
  desk_->settle();
  EXPECT_EQ(GetClassWord(monitor_window(), GCW_HICON), static_cast<WORD>(monitor_->icons[3]));
  invite(people_[0]);
  desk_->advance(kOnePass);
  EXPECT_FALSE(alert());
  // With notifications off the flag is not taken, which is why the same invitation raises the box
  // once they are on again.
  EXPECT_EQ(flags_of(people_[0]) & 0x0001, 0x0001);
  desk_->post(monitor_window(), WM_SYSCOMMAND, kCmdNotifyOn, 0);
  desk_->advance(kOnePass);
  EXPECT_TRUE(alert());
}

TEST_F(Alert, APersistentBoxStays) {
  WritePrivateProfileString("Marovane", "MrvwinNotifyPersistant", "Yes", "Marovane.ini");
  start("/UAnna Berg");
  invite(people_[0]);
  // Well past the two passes after which a box that is not persistent closes.
  desk_->advance(5 * kOnePass);
  EXPECT_TRUE(alert());
}

TEST_F(Alert, ASnoozedAlertComesBackAfterTheSnoozeTime) {
  start("/UAnna Berg");
  invite(people_[0]);
  desk_->advance(kOnePass);
  ASSERT_TRUE(alert());
  desk_->post(alert(), WM_COMMAND, kAlertSnoozeButton, 0);
  desk_->settle();
  EXPECT_FALSE(alert());
  EXPECT_TRUE(monitor_->snoozing);
  desk_->advance(kOnePass);
  EXPECT_EQ(GetClassWord(monitor_window(), GCW_HICON), static_cast<WORD>(monitor_->icons[3]));
  EXPECT_FALSE(alert());
  // The snooze is measured by the clock and not by passes, so setting the time ahead ends it
  // without waiting.
  clock_.set(DosDateTime{{0, 0, 9, 5}, DosDate{10, 3, 2025}});
  desk_->advance(kOnePass);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert_line(), "ANNA BERG has a new appointment!! ");
  EXPECT_FALSE(monitor_->snoozing);
}

TEST_F(Alert, RunStartsTheDefaultClientForTheUser) {
  start("/UAnna Berg");
  invite(people_[0]);
  desk_->advance(kOnePass);
  ASSERT_TRUE(alert());
  desk_->post(alert(), WM_COMMAND, kAlertRunButton, 0);
  // Two messages have to be handled: the button's ends the box, and raise_alert then posts the run
  // command to the monitor's window.
  desk_->settle();
  EXPECT_FALSE(alert());
  EXPECT_FALSE(monitor_->alert_pending);
  ASSERT_EQ(execs_.size(), 1u);
  EXPECT_NE(execs_.back().line.find(" /uANNA BERG"), std::string::npos) << execs_.back().line;
}

}  // namespace
}  // namespace mrv::monitor
