#include "monitor/program/poll.h"

#include <strings.h>

#include <filesystem>

#include "monitor/program/alert.h"
#include "monitor/readers/activity_readers.h"
#include "platform/win/win16.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::monitor {
namespace {

struct NewsKind {
  std::uint16_t bit;
  int text;
  const char* sound;
};
constexpr NewsKind kNewsTable[] = {{0x0001, 1301, "MrvNewAppt"},
                                   {0x0002, 1302, "MrvNewTask"},
                                   {0x0004, 1303, "MrvNewNote"},
                                   {0x0008, 1304, "MrvNegRSVP"},
                                   {0x0020, 1305, "MrvNewPinkpad"}};

std::string with_name(const char* pattern, const std::string& name) {
  std::string text = pattern;
  if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  return text;
}

bool titled_marovane(win::HWND hwnd) {
  char title[64] = {};
  win::GetWindowText(hwnd, title, sizeof title);
  return strcasecmp(title, "Marovane") == 0;
}

// The user is in the client: the active window or one of its owners is the client's.
bool user_in_client() {
  for (win::HWND w = win::GetActiveWindow(); w; w = win::GetWindow(w, win::GW_OWNER))
    if (titled_marovane(w)) return true;
  return false;
}

void end_on_upgrade(MonitorState& monitor) {
  if (!upgrade_marker_present(monitor)) return;
  win::PostMessage(monitor.window, win::WM_DESTROY, 0, 0);
  for (const char* title : {"Marovane \xAE  For Windows", "Marovane"})
    if (win::HWND client = win::FindWindow(nullptr, title)) win::PostMessage(client, win::WM_DESTROY, 0, 0);
}

}  // namespace

bool upgrade_marker_present(const MonitorState& monitor) {
  std::error_code ec;
  for (const char* name : {"upgrade", "UPGRADE"})
    if (std::filesystem::exists(monitor.data_directory + "/" + name, ec)) return true;
  return false;
}

AlertText alert_text(MonitorState& monitor, std::uint16_t flags, const std::string& name) {
  for (const NewsKind& kind : kNewsTable)
    if (flags & kind.bit) return {with_name(kit::LOAD_TEXT(monitor.shell, kind.text), name), kind.sound};
  return {};
}


void update_icon(MonitorState& monitor) {
  IconState next;
  if (monitor.snoozing || !monitor.files.notifications_on) {
    next = IconState::kQuiet;
  } else {
    monitor.flash_phase = !monitor.flash_phase;
    if (monitor.alert_pending) next = monitor.flash_phase ? IconState::kAlert : IconState::kNormal1;
    else next = monitor.flash_phase ? IconState::kNormal2 : IconState::kNormal1;
  }
  if (next == monitor.icon) return;
  monitor.icon = next;
  const win::HICON icon = next == IconState::kQuiet   ? monitor.icons[3]
                          : next == IconState::kAlert ? monitor.icons[2]
                          : next == IconState::kNormal2 ? monitor.icons[1]
                                                        : monitor.icons[0];
  win::SetClassWord(monitor.window, win::GCW_HICON, static_cast<win::WORD>(icon));
  win::InvalidateRect(monitor.window, nullptr, win::TRUE);
}

int check_user(MonitorState& monitor, std::size_t index) {
  MonitoredUser& user = monitor.users[index];
  if (!(user.notify_mask & ~kKeptBits) && user.alarm_mask == 0 && !user.mini_monitor_on) return kAlertContinue;
  std::optional<NewActivity> news = read_new_activity(monitor.files, user.number, false, user.notify_mask);
  if (!news) return kAlertContinue;
  const std::uint16_t notified = news->flags & user.notify_mask;
  if (news->flags & kOptionsSaved) user.quick_alarm = news->quick_alarm;
  AlertText text = alert_text(monitor, notified, user.name);
  if (!monitor.files.notifications_on || !(notified & kNewsKinds) || user_in_client()) return kAlertContinue;
  return raise_alert(monitor, monitor.window, text.line1, "", user.name, text.sound, false);
}

namespace {

bool snooze_over(const MonitorState& monitor) {
  const DosTime now = monitor.session.clock.now().time;
  const int elapsed = (now.hour * 60 + now.minute - monitor.snooze_start + 24 * 60) % (24 * 60);
  return elapsed >= monitor.snooze_minutes;
}

}  // namespace

void poll_pass(MonitorState& monitor) {
  // The chat call taken while nothing else is, and the other users and the alarms, come with the next issues.
  if (!monitor.files.notifications_on && !monitor.pager_on) return;
  if (monitor.snoozing && !snooze_over(monitor)) return;
  if (monitor.snoozing) {
    monitor.snoozing = false;
    if (monitor.last_alert_snoozed) {
      monitor.last_alert_snoozed = false;
      const LastAlert& last = monitor.last_alert;
      if (raise_alert(monitor, monitor.window, last.line1, last.line2, last.user, last.sound, true) == kAlertSnooze)
        return;
    }
  }
  if (check_user(monitor, 0) != kAlertSnooze) monitor.last_alert_snoozed = false;
}

void TIMERFLASH(win::HWND, win::UINT, win::UINT, win::DWORD) {
  MonitorState* monitor = current_monitor();
  if (!monitor) return;
  if (monitor->pass_countdown > 0) {
    --monitor->pass_countdown;
    return;
  }
  if (++monitor->passes % kPassesBetweenUpgradeChecks == 0) end_on_upgrade(*monitor);
  monitor->pass_countdown = kTicksBetweenPasses;
  if (monitor->alert_box_open && monitor->alert_box && !monitor->notify_persistent && --monitor->close_countdown <= 0)
    win::PostMessage(monitor->alert_box, win::WM_COMMAND, win::IDOK, 0);
  if (monitor->poll_busy) return;
  monitor->poll_busy = true;
  win::HWND focus = win::GetFocus();
  win::HWND active = win::GetActiveWindow();
  if (monitor->polling) poll_pass(*monitor);
  update_icon(*monitor);
  if (active && win::IsWindow(active)) win::SetActiveWindow(active);
  if (focus && win::IsWindow(focus)) win::SetFocus(focus);
  monitor->poll_busy = false;
}

}  // namespace mrv::monitor
