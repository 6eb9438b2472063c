/*
 * Turns the monitored users' news and alarms into alerts, pages, chat answers and the icon, driven
 * by a timer. TIMERFLASH counts the ticks and starts poll_pass, which gives the users in turn to
 * check_user and then lets ring_alarms go through the due times. check_user takes a user's new
 * activity and, when something has changed or run out, has load_today scan his day again. What one
 * pass leaves for the next is kept in MonitorState. A snooze answer ends the pass at once, and the
 * pending bits not yet handled wait there.
 */
#include "monitor/program/poll.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>

#include "monitor/program/alert.h"
#include "monitor/program/clients.h"
#include "monitor/program/mini_monitor.h"
#include "monitor/program/monitor_chat.h"
#include "monitor/program/monitor_pager.h"
#include "monitor/readers/pending_items.h"
#include "monitor/readers/record_readers.h"
#include "monitor/settings/notification_settings.h"
#include "platform/win/core/debug_journal.h"
#include "platform/win/services/spawn.h"
#include "platform/win/win16.h"
#include "store/users/activity_queue.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::monitor {
namespace {

constexpr std::uint16_t kOptionsSavedBit = kOptionsSaved;
// The monitor's own texts.
constexpr int kQuickAlarmLine = 1306, kAppointmentTimeLine = 1307, kAnswersPage = 1308, kAppointmentPage = 1309;
constexpr std::size_t kAlarmDescription = 38;
// Any of these flags on an item makes ring_alarms stop after that item's alert instead of going on
// to the next user.
constexpr std::uint16_t kEndsAlarms = kItemDeclined | kItemDeleted | kItemNotice;

struct NewsKind {
  std::uint16_t bit;
  int text;
  const char* sound;
};
// The order is the rank, as alert_text stops at the first match: flags 0x0003 give text 1301 and
// its sound, not 1302.
constexpr NewsKind kNewsTable[] = {{0x0001, 1301, "MrvNewAppt"},
                                   {0x0002, 1302, "MrvNewTask"},
                                   {0x0004, 1303, "MrvNewNote"},
                                   {0x0008, 1304, "MrvNegRSVP"},
                                   {0x0020, 1305, "MrvNewPinkpad"}};

// The kinds a pager is told of item by item, with the page's prefix.
struct PagedKind {
  std::uint16_t bit;
  PendingKind kind;
  const char* prefix;
};
// Bit 0x0008 has no row here, because page_news sends one general line for it and looks for no
// items.
constexpr PagedKind kPagedKinds[] = {{0x0001, PendingKind::kAppointment, "Appt from: "},
                                     {0x0002, PendingKind::kTask, "Task from: "},
                                     {0x0004, PendingKind::kENote, "Note from: "},
                                     {0x0020, PendingKind::kPhoneMessage, "Message: "}};

// Searches for the first %s rather than formatting, so a pattern without one comes back unchanged
// and a percent sign in the name stays plain text.
std::string with_name(const char* pattern, const std::string& name) {
  std::string text = pattern;
  if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  return text;
}

const char* text(MonitorState& monitor, int number) { return kit::LOAD_TEXT(monitor.shell, number); }

int now_minutes(const MonitorState& monitor) {
  const DosTime t = monitor.session.clock.now().time;
  return t.hour * 60 + t.minute;
}

bool titled_marovane(win::HWND hwnd) {
  char title[64] = {};
  win::GetWindowText(hwnd, title, sizeof title);
  return strcasecmp(title, "Marovane") == 0;
}

// The user is in a client: the active window of the desktop, or one of its owners, is titled "Marovane".
bool user_in_client() {
  // Climbing the owners lets a dialog of the client count too, though its own title is another
  // one.
  for (win::HWND w = win::desktop_active_window(); w; w = win::GetWindow(w, win::GW_OWNER))
    if (titled_marovane(w)) return true;
  return false;
}

// The messages are posted, not sent, so the tick that found the marker runs on before the windows
// handle them.
void end_on_upgrade(MonitorState& monitor) {
  if (!upgrade_marker_present(monitor)) return;
  win::PostMessage(monitor.window, win::WM_DESTROY, 0, 0);
  if (win::HWND client = find_windows_client(monitor)) win::PostMessage(client, win::WM_DESTROY, 0, 0);
}

// Compares addresses, so the argument must be the element of monitor.users itself; a copy would
// not count as the first user. The list must not be empty.
bool is_first(const MonitorState& monitor, const MonitoredUser& user) { return &user == &monitor.users.front(); }

bool pager_for(const MonitorState& monitor, const MonitoredUser& user) { return monitor.pager_on && is_first(monitor, user); }

// Drains the pending items of each flagged kind into pages. A kind whose reader finds nothing
// still gets a page, with the line its alert would show. Flags 0x0009, for instance, page the
// waiting appointments and then the answers line. send_pages comes once, after all pages are
// handed over.
void page_news(MonitorState& monitor, MonitoredUser& user, std::uint16_t paged) {
  for (const PagedKind& k : kPagedKinds) {
    if (!(paged & k.bit)) continue;
    bool any = false;
    while (std::optional<std::string> item = next_pending_item(monitor.files, user.number, k.kind)) {
      page(monitor, k.prefix + *item);
      any = true;
    }
    if (!any) page(monitor, alert_text(monitor, k.bit, user.name).line1);
  }
  if (paged & 0x0008) page(monitor, with_name(text(monitor, kAnswersPage), user.name));
  send_pages(monitor);
}

bool snooze_over(const MonitorState& monitor) {
  // Adding a day before the remainder carries the count over midnight: from 23:58 (1438) to 0:03
  // (3) it is (3 - 1438 + 1440) % 1440 = 5. The result stays under 1440, so snooze_minutes must
  // too.
  const int elapsed = (now_minutes(monitor) - monitor.snooze_start + 24 * 60) % (24 * 60);
  return elapsed >= monitor.snooze_minutes;
}

// The chat call is all a quiet pass looks at: the first user's chat bit taken alone.
void take_chat_call(MonitorState& monitor) {
  MonitoredUser& first = monitor.users.front();
  // The mask names the bits to leave in the file, here all but the chat bit, so other news waits
  // there for a full pass.
  std::optional<std::uint16_t> flags =
      take_flags(monitor.files, first.number, static_cast<std::uint16_t>(~kNotifyChat));
  if (flags && (*flags & kNotifyChat) && (first.notify_mask & kNotifyChat)) answer_chat(monitor);
}

// Starts the first word as the program with the rest as its arguments. No shell reads the line, so
// a semicolon is an ordinary character. Zero means started, or nothing to start. The journal gets
// the number of arguments, not their text.
int run_program_item(MonitorState& monitor, const std::string& command) {
  const std::vector<std::string> words = command_words(command);
  if (words.empty()) return 0;
  win::journal_failure("mrvwin: program item: " + words.front() + " with " + std::to_string(words.size() - 1) +
                       " arguments");
  int failed = 0;
  // A run_command set in the surroundings takes the place of the real start; its result is then
  // the code shown in the message.
  if (monitor.surroundings && monitor.surroundings->run_command) {
    failed = monitor.surroundings->run_command(words);
  } else {
    win::SpawnOptions options;
    options.new_session = true;
    win::Spawned s = win::spawn_program(words.front(), {words.begin() + 1, words.end()}, options);
    failed = s.error ? 2 : 0;
  }
  if (failed) {
    char message[400];
    std::snprintf(message, sizeof message, text(monitor, 1104), words.front().c_str(), failed);
    win::MessageBox(win::HWND{}, message, "Mrvwin", win::MB_ICONHAND | win::MB_TASKMODAL);
  }
  return failed;
}

}  // namespace

// Tries both spellings because file names may be case-sensitive. The error code keeps a failed
// lookup from throwing; it counts as no marker.
bool upgrade_marker_present(const MonitorState& monitor) {
  std::error_code ec;
  for (const char* name : {"upgrade", "UPGRADE"})
    if (std::filesystem::exists(monitor.data_directory + "/" + name, ec)) return true;
  return false;
}

AlertText alert_text(MonitorState& monitor, std::uint16_t flags, const std::string& name) {
  for (const NewsKind& kind : kNewsTable)
    if (flags & kind.bit) return {with_name(text(monitor, kind.text), name), kind.sound};
  return {};
}

// Takes minutes since midnight, 0 to 1439. In the twelve-hour form 815 is hour 13, minute 35, and
// gives 1:35 with the afternoon word; hours 0 and 12 both show as 12.
std::string format_clock_time(const MonitorIntl& intl, int minutes) {
  int hour = minutes / 60;
  const int minute = minutes % 60;
  std::string suffix;
  if (!intl.time_24) {
    suffix = " " + (hour < 12 ? intl.morning : intl.afternoon);
    hour = hour % 12 == 0 ? 12 : hour % 12;
  }
  char out[16];
  std::snprintf(out, sizeof out, intl.leading_zero ? "%02d%s%02d" : "%d%s%02d", hour, intl.time_separator.c_str(), minute);
  return out + suffix;
}

void update_icon(MonitorState& monitor) {
  IconState next;
  if (monitor.snoozing || !monitor.files.notifications_on) {
    next = IconState::kQuiet;
  } else {
    // The phase turns over on each call that is not quiet, which makes the icon alternate:
    // kNormal1 with kAlert while an alert is pending, otherwise kNormal1 with kNormal2.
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
  // The icon belongs to the window class, and changing it there repaints nothing, so the window is
  // invalidated as well.
  win::SetClassWord(monitor.window, win::GCW_HICON, static_cast<win::WORD>(icon));
  win::InvalidateRect(monitor.window, nullptr, win::TRUE);
}

void load_today(MonitorState& monitor, MonitoredUser& user) {
  // One clock reading gives both day and minute; two readings around midnight could pair the old
  // day with the new time.
  const DosDateTime now = monitor.session.clock.now();
  ScanFor who{user.number, is_first(monitor, user), monitor.users.front().number, user.lead_minutes};
  TodayScan scan = scan_today(monitor.files, who, now.date, now.time.hour * 60 + now.time.minute);
  user.rows = scan.rows;
  user.next_alarm = scan.alarm;
  // The bit follows the scan, so while it is set next_alarm holds an alarm that was found.
  if (scan.alarm.found) user.pending_alarms |= kAppointmentAlarm;
  else user.pending_alarms &= ~kAppointmentAlarm;
  user.reload_countdown = kReloadPasses;
  user.loaded_day = now.date;
}

int check_user(MonitorState& monitor, std::size_t index, const std::optional<NewActivity>& read) {
  MonitoredUser& user = monitor.users[index];
  // A user with no news kinds, no alarms and no mini monitor is passed over before his files are
  // read.
  if (!(user.notify_mask & ~kKeptBits) && user.alarm_mask == 0 && !user.mini_monitor_on) return kAlertContinue;
  const bool paging = pager_for(monitor, user);
  // The pager may want kinds the box does not, so both masks are read together and parted again
  // below. With masks 0x0001 and 0x0004, 0x0005 is asked for, but only 0x0001 can raise a box.
  const std::uint16_t mask = user.notify_mask | (paging ? monitor.pager_notify_mask : 0);
  std::optional<NewActivity> news = read ? read : read_new_activity(monitor.files, user.number, false, mask);
  if (!news) return kAlertContinue;
  const std::uint16_t notified = news->flags & user.notify_mask;
  const int now = now_minutes(monitor);
  bool reload = (news->flags & kAppointmentsChanged) != 0;
  if (news->flags & kOptionsSavedBit) {
    user.quick_alarm = news->quick_alarm;
    // Only marks the alarm as waiting; ring_alarms compares the time and rings it.
    if (user.quick_alarm && *user.quick_alarm != kNoQuickAlarm) user.pending_alarms |= kQuickAlarm;
    reload = true;
  }
  // The first row's end has passed, so the list must move on.
  if (!user.rows[0].empty() && user.rows[0].end <= now) reload = true;
  if (!(user.loaded_day == monitor.session.clock.now().date)) reload = true;
  // The countdown runs only for a user with a mini monitor; load_today sets it back to
  // kReloadPasses whatever caused the reload.
  if (user.mini_monitor_on && --user.reload_countdown <= 0) reload = true;
  if (reload) load_today(monitor, user);
  AlertText alert = alert_text(monitor, notified, user.name);
  if (paging) page_news(monitor, user, news->flags & monitor.pager_notify_mask & 0x002F);
  if (index == 0 && (notified & kNotifyChat)) answer_chat(monitor);
  // The news is already taken from the file here, so a box held back now does not come later for
  // it. Pages and chat were dealt with above and do not depend on this test.
  if (!monitor.files.notifications_on || !(notified & kNewsKinds) || user_in_client()) return kAlertContinue;
  return raise_alert(monitor, monitor.window, alert.line1, "", user.name, alert.sound, false);
}

// Goes through the users in order and stops at a snooze; the alarms of the users after that keep
// their pending bits for a later pass.
int ring_alarms(MonitorState& monitor) {
  const int now = now_minutes(monitor);
  for (MonitoredUser& user : monitor.users) {
    if ((user.pending_alarms & kQuickAlarm) && user.quick_alarm && now >= minutes_of(*user.quick_alarm)) {
      // Cleared before the box opens, so one alarm rings once, whatever the answer.
      user.pending_alarms &= ~kQuickAlarm;
      // The time that rang goes along, so the file's alarm is cleared only while it is still that
      // one; a new time set meanwhile stays.
      const std::uint16_t rung = *user.quick_alarm;
      read_or(monitor.files, true, false, [&] { return clear_rung_quick_alarm(monitor.session, user.number, rung); });
      if ((user.alarm_mask & kAlarmQuick) && monitor.files.notifications_on &&
          raise_alert(monitor, monitor.window, with_name(text(monitor, kQuickAlarmLine), user.name), "", user.name,
                      "MrvQuickAlarm", false) == kAlertSnooze)
        return kAlertSnooze;
    }
    if (!(user.pending_alarms & kAppointmentAlarm) || now < user.next_alarm.time) continue;
    user.pending_alarms &= ~kAppointmentAlarm;
    // A copy, because load_today overwrites user.next_alarm while this item is still needed.
    const NextAlarm alarm = user.next_alarm;
    const DosDate today = monitor.session.clock.now().date;
    // The item may have gone since the scan. The day is then scanned again, and any alarm found
    // waits for a later pass.
    if (!item_still_there(monitor.files, user.number, today, alarm.item)) {
      load_today(monitor, user);
      continue;
    }
    if (alarm.runs_program) {
      run_program_item(monitor, alarm.command);
      return kAlertContinue;
    }
    const int start = alarm.item.start_hour * 60 + alarm.item.start_minute;
    std::string description = read_description(monitor.files, alarm.item.owner, alarm.item.description_offset,
                                               std::min<std::size_t>(alarm.item.description_length, kAlarmDescription), 1);
    // A leading asterisk marks a private item; its text is replaced before it can reach the box or
    // the pager.
    if (!description.empty() && description[0] == '*') description = "Private Appointment";
    const std::string line2 = format_clock_time(monitor.intl, start) + " " + description;
    // Finds the next alarm before the returns below; after a snooze it would otherwise stay
    // unknown until some other reload.
    load_today(monitor, user);
    // The page goes out before the box, so it does not wait for someone to answer at the screen.
    if (pager_for(monitor, user) && (monitor.pager_alarm_mask & kAlarmAppointmentTime)) {
      page(monitor, with_name(text(monitor, kAppointmentPage), user.name) + line2);
      send_pages(monitor);
    }
    if ((user.alarm_mask & kAlarmAppointmentTime) && monitor.files.notifications_on &&
        raise_alert(monitor, monitor.window, with_name(text(monitor, kAppointmentTimeLine), user.name), line2,
                    user.name, "MrvApptTime", false) == kAlertSnooze)
      return kAlertSnooze;
    if (alarm.item.flags & kEndsAlarms) return kAlertContinue;
  }
  return kAlertContinue;
}

// Serves the client link first, then sees whether the pass is a quiet one, then repeats a snoozed
// alert, and only after that checks users and rings alarms. An empty user list must leave at the
// top, as the steps below take users.front().
void poll_pass(MonitorState& monitor) {
  if (monitor.users.empty()) return;
  std::optional<NewActivity> client_news;
  if (monitor.client_started && monitor.client_user && *monitor.client_user < monitor.users.size()) {
    MonitoredUser& user = monitor.users[*monitor.client_user];
    const std::uint16_t mask = user.notify_mask | (pager_for(monitor, user) ? monitor.pager_notify_mask : 0);
    client_news = read_new_activity(monitor.files, user.number, false, mask);
    if (client_news) tell_client(monitor, client_news->flags, client_news->lists);
  }
  const bool snooze_ran_out = monitor.snoozing && snooze_over(monitor);
  if ((!monitor.files.notifications_on && !monitor.pager_on) || (monitor.snoozing && !snooze_ran_out)) {
    take_chat_call(monitor);
    return;
  }
  // The snooze is over. Its state is cleared before the alert is raised again, so a second snooze
  // starts afresh.
  if (monitor.snoozing) {
    monitor.snoozing = false;
    if (monitor.last_alert_snoozed) {
      monitor.last_alert_snoozed = false;
      const LastAlert last = monitor.last_alert;
      if (raise_alert(monitor, monitor.window, last.line1, last.line2, last.user, last.sound, true) == kAlertSnooze)
        return;
    }
  }
  // What the client link has read is taken from the file, so check_user gets it handed over;
  // reading again would miss it. With no value it reads for itself.
  const std::optional<NewActivity> first_news =
      monitor.client_user == std::optional<std::size_t>(0) ? client_news : std::nullopt;
  if (check_user(monitor, 0, first_news) == kAlertSnooze) return;
  monitor.last_alert_snoozed = false;
  const int minute = now_minutes(monitor);
  if (minute != monitor.last_pass_minute && monitor.files.notifications_on && monitor.users.size() > 1) {
    // Index 0 is left out, being checked in each full pass. With three users the turn goes 1, 2,
    // then 3 is out of range and it starts again at 1.
    if (monitor.next_other_user < 1 || monitor.next_other_user >= monitor.users.size()) monitor.next_other_user = 1;
    const std::size_t other = monitor.next_other_user++;
    const std::optional<NewActivity> news =
        monitor.client_user == std::optional<std::size_t>(other) ? client_news : std::nullopt;
    if (check_user(monitor, other, news) == kAlertSnooze) {
      // This early way out must note the minute too, or a further pass within it could check one
      // more user.
      monitor.last_pass_minute = minute;
      return;
    }
  }
  monitor.last_pass_minute = minute;
  ring_alarms(monitor);
}

void TIMERFLASH(win::HWND, win::UINT, win::UINT, win::DWORD) {
  MonitorState* monitor = current_monitor();
  if (!monitor) return;
  if (!monitor->users.empty() && monitor->users.front().mini_window) refresh_mini_monitor(*monitor, 0);
  // The first mini monitor is refreshed above this return, so it keeps up on ticks that start no
  // pass.
  if (monitor->pass_countdown > 0) {
    --monitor->pass_countdown;
    return;
  }
  if (++monitor->passes % kPassesBetweenUpgradeChecks == 0) end_on_upgrade(*monitor);
  monitor->pass_countdown = kTicksBetweenPasses;
  // Must stand before the poll_busy test: an open alert box means its pass has not returned yet,
  // and the box could then not time out. The count goes down once per pass interval, and the
  // posted IDOK closes the box as its button would.
  if (monitor->alert_box_open && monitor->alert_box && !monitor->notify_persistent && --monitor->close_countdown <= 0)
    win::PostMessage(monitor->alert_box, win::WM_COMMAND, win::IDOK, 0);
  if (monitor->poll_busy) return;
  monitor->poll_busy = true;
  // An alert in the pass can move focus and activation, so both are noted here and put back at the
  // end, if those windows still exist.
  win::HWND focus = win::GetFocus();
  win::HWND active = win::GetActiveWindow();
  if (monitor->polling) poll_pass(*monitor);
  for (std::size_t i = 0; i < monitor->users.size(); ++i)
    if (monitor->users[i].mini_window) refresh_mini_monitor(*monitor, i);
  update_icon(*monitor);
  if (active && win::IsWindow(active)) win::SetActiveWindow(active);
  if (focus && win::IsWindow(focus)) win::SetFocus(focus);
  monitor->poll_busy = false;
}

}  // namespace mrv::monitor
