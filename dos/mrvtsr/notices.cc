/*
 * Decides, one watched user per step, whether news, a quick reminder or a meeting alarm is due,
 * and shows it in a box over the running program. BACKGROUND_STEP reads activity bits into the
 * WatchedUser, and when something is due sets notice_user and notice_open and starts the pop-up.
 * RUN_NOTICE then works out again what is due, has SHOW_NOTICE draw the box and wait, and clears
 * or keeps the user's state by the answer. While notice_open is set the background step returns at
 * once, so RUN_NOTICE must clear it before the ring of users moves on.
 */
#include "dos/mrvtsr/notices.h"

#include <cstring>
#include <vector>

#include "dos/mrvtsr/alarms.h"
#include "dos/mrvtsr/call_up.h"
#include "dos/mrvtsr/hand_over.h"
#include "dos/runtime/keys/hot_keys.h"
#include "dos/runtime/keys/keyboard.h"
#include "dos/runtime/notifier/notifier_side.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_state.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/runtime/services/delay_sound.h"
#include "platform/dos/vpc/machine.h"
#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"
#include "store/users/system_activity.h"
#include "store/users/user_options.h"

namespace mrv::mrvtsr {
namespace {

constexpr int kLeft = 15, kTop = 11, kWidth = 42, kHeight = 5;
constexpr std::uint32_t kBeepCycleTicks = 180;
// At about 18.2 BIOS ticks a second, 1092 ticks make a minute, and the 180 of a beep cycle about
// ten seconds.
constexpr std::uint32_t kMinuteTicks = 1092;
constexpr std::uint16_t kNewsKinds = 0x007F;

struct Label {
  std::uint16_t bit;
  const char* text;
};
// The order is the priority: notice_label takes the first entry whose bit is set. Each text is
// padded to 16 characters, the width SHOW_NOTICE reserves at the right of the box.
constexpr Label kLabels[] = {
    {0x0001, "NEW APPOINTMENT!"}, {0x0002, "TASK - New/Done!"}, {0x0004, " NEW MAIL/REPLY "},
    {0x0008, "R.S.V.P.  UPDATE"}, {0x0010, "New WAN Activity"}, {0x0020, "Pinkpad Message!"},
    {0x0040, "Zapchat Waiting!"},
};
constexpr char kQuickLabel[] = " QUICK REMINDER ";
constexpr char kAlarmLabel[] = "APPOINTMENT TIME";

std::uint32_t ticks(rt::Runtime& rt) { return rt.machine.bda().tick_count; }
// The signed difference keeps the order right when the 32-bit sum wraps: now 5 and due 0xFFFFFFFB
// differ by 10, so due is reached.
bool reached(std::uint32_t now, std::uint32_t due) { return static_cast<std::int32_t>(now - due) >= 0; }

bool graphics_mode(rt::Runtime& rt) {
  const std::uint8_t mode = rt.machine.bda().video_mode;
  // Modes 0 to 3 and 7 are the text modes, where the box can be written as character cells.
  return mode > 3 && mode != 7;
}

// Every user reset at a date change: nothing pending, the alarms looked for again.
void reset_users(ResidentNotifier& n) {
  for (WatchedUser& u : n.users) {
    u.pending = 0;
    u.alarm = kNoAlarm;
    u.alarm_answered = false;
    u.rescan = true;
    u.next_check = 0;
    u.snoozing = false;
    u.repeat_countdown = 0;
    u.repeat_count = 0;
    u.read_now = true;
  }
  n.current = 0;
}

std::uint16_t hour_minute_now(ResidentNotifier& n) {
  const DosDateTime t = n.clock.now();
  return make_hour_minute(t.time.hour, t.time.minute);
}

std::uint32_t today_number(ResidentNotifier& n) {
  const DosDateTime t = n.clock.now();
  // Serves to tell one day from another, not to count days. December 31 adds 12 * 32 + 31 = 415
  // and the next January 1 adds 400 + 33 = 433, so no two dates share a number.
  return static_cast<std::uint32_t>(t.date.year) * 400u + t.date.month * 32u + t.date.day;
}

// What the step would show this user now: the label and its text; empty when nothing.
struct Due {
  std::string label;
  std::string text;
  std::uint16_t bit = 0;
  bool quick = false;
  bool alarm = false;
};

// News comes before a quick reminder, and that before an alarm; one notice is returned at a time
// and the rest wait for a later turn. It also updates u.alarm_overdue, which SHOW_NOTICE reads
// after a timeout.
Due due_notice(ResidentNotifier& n, WatchedUser& u) {
  Due d;
  if (const std::string label = notice_label(u.pending & kNewsKinds, &d.bit); !label.empty()) {
    d.label = label;
    d.text.clear();
    return d;
  }
  const std::uint16_t now = hour_minute_now(n);
  // 0xFFFF stands for no reminder. The comparison is not for equality, so a reminder whose minute
  // passed between two steps is still shown.
  if (u.quick_alarm != 0xFFFF && !u.quick_answered && (u.watch_mask & kOptionsSaved) && now >= u.quick_alarm) {
    d.label = kQuickLabel;
    d.quick = true;
    return d;
  }
  if (u.alarm != kNoAlarm && !u.alarm_answered && (u.watch_mask & kBookChanged) && now >= u.alarm) {
    // Overdue is measured from the meeting's start, not from the alarm: with an alarm at 9:50 for
    // 10:00, the notice is due at 9:55 but overdue only from 10:01.
    u.alarm_overdue = now > make_hour_minute(u.alarm_item.start_hour, u.alarm_item.start_minute);
    d.label = kAlarmLabel;
    d.text = n.settings.no_description ? std::string() : u.alarm_text;
    d.alarm = true;
    return d;
  }
  return d;
}

void write_at(rt::Runtime& rt, int column, int row, const std::string& text, std::uint8_t attribute) {
  rt.screen.column = column;
  rt.screen.row = row;
  rt.screen.attribute = attribute;
  WRITE_TEXT(rt, text.c_str());
}

std::string centred(const std::string& text, std::size_t width) {
  if (text.size() >= width) return text.substr(0, width);
  // An odd space goes to the right: three characters in a width of six get one space before and
  // two after.
  const std::size_t left = (width - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(width - text.size() - left, ' ');
}

bool answers_notice(std::uint16_t key) {
  const auto ch = static_cast<std::uint8_t>(key);
  return ch == 0x1B || ch == 0x13 || (ch == 0x09 && (key >> 8) == 0x17);
}

// Waits up to the ticks for an answer (Esc, Ctrl-I, Ctrl-S) or a close request: the key, 0 when none came.
// Other keys are taken and go no further: the box holds the screen.
std::uint16_t wait_for_answer(ResidentNotifier& n, std::uint32_t wait) {
  rt::Runtime& rt = n.rt;
  const std::uint32_t until = ticks(rt) + wait;
  while (!reached(ticks(rt), until)) {
    // Zero also means a timeout, so the caller has to look at close_notice itself to tell the two
    // apart.
    if (n.close_notice.load()) return 0;
    if (rt::PEEK_KEY(rt) != 0) {
      const std::uint16_t key = rt::READ_KEY(rt);
      if (answers_notice(key)) return key;
      continue;
    }
    rt::DELAY_OR_KEY(rt, 55);
  }
  return 0;
}

}  // namespace

// Pending 0x0022 gives the task label and sets bit to 0x0002, leaving 0x0020 for a later notice.
// Without a match the result is empty and bit is not written; bit may be null.
std::string notice_label(std::uint16_t pending, std::uint16_t* bit) {
  for (const Label& l : kLabels) {
    if (pending & l.bit) {
      if (bit) *bit = l.bit;
      return l.text;
    }
  }
  return {};
}

void double_beep(rt::Runtime& rt) {
  for (int i = 0; i < 2; ++i) {
    rt::SOUND_TONE(rt, 920, 70);
    rt::DELAY_OR_KEY(rt, 50);
  }
}
void short_tone(rt::Runtime& rt) {
  rt::SOUND_TONE(rt, 1400, 30);
  rt::DELAY_OR_KEY(rt, 50);
  rt::SOUND_TONE(rt, 1400, 30);
}
void low_tone(rt::Runtime& rt) { rt::SOUND_TONE(rt, 920, 70); }
void error_tones(rt::Runtime& rt) {
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      rt::SOUND_TONE(rt, 1400, 30);
      rt::DELAY_OR_KEY(rt, 50);
    }
    rt::DELAY_OR_KEY(rt, 50);
  }
}

std::uint16_t READ_ACTIVITY(ResidentNotifier& n, WatchedUser& u) {
  std::lock_guard<std::mutex> one_step(n.engine_use);
  Session& session = *n.session;
  // Only watched kinds are taken. If the takeable bits are 0x0003 and the file holds 0x0005, taken
  // is 0x0001 and 0x0004 stays in the file.
  const std::uint16_t takeable = static_cast<std::uint16_t>(u.watch_mask & ~kKeptSettings);
  std::uint16_t taken = 0;
  try {
    const std::uint16_t old = UPDATE_ACTIVITY_FLAGS(session, u.number, static_cast<std::uint16_t>(~takeable));
    taken = old & takeable;
    const ActivityHeader& h = session.activity.header_copy;
    u.default_lead = default_lead_minutes(h.options);
    if (taken & kOptionsSaved) {
      u.quick_alarm = h.options.quick_alarm;
      u.quick_answered = false;
    }
    // Tested after the reload above, which resets quick_answered, so options saved since the
    // answer are not mistaken for the reminder already announced.
    if (u.quick_answered) {
      // Only the time that was announced: a reminder set again meanwhile stays.
      CLEAR_QUICK_ALARM(session, u.number, u.quick_alarm);
      u.quick_alarm = 0xFFFF;
      u.quick_answered = false;
    }
  } catch (const std::exception&) {
    return 0;  // the bits stay in the file for the next reading
  }
  const int in_out = n.in_out.exchange(0);
  if (in_out != 0 && &u == &n.users.front()) {
    try {
      SET_USER_NOTIFY_BITS(session, u.number, kUserIsIn, in_out == 2);
    } catch (const std::exception&) {
    }
  }
  const bool for_client = n.client_running.load() && &n.users[n.client_user] == &u;
  if (!n.client_running.load() || for_client) rt::RAISE_NOTIFIER_REQUEST(n.rt, taken);
  // What the client opens for its user is no notice of ours.
  if (!for_client) u.pending = (u.pending | taken) & u.watch_mask & kNewsKinds;
  // Either change can alter today's next alarm, so the next ring step looks for it again.
  if (taken & (kNewAppointment | kBookChanged)) u.rescan = true;
  return taken;
}

void BACKGROUND_STEP(ResidentNotifier& n) {
  rt::Runtime& rt = n.rt;
  if (n.users.empty() || n.notice_open.load()) return;
  if (n.client_running.load()) {
    // The client's user only: what arrives goes to the waiting client.
    WatchedUser& u = n.users[n.client_user];
    // The zero test comes first so that a countdown not yet started reads at once instead of being
    // decremented below zero.
    if (u.read_countdown == 0 || --u.read_countdown == 0) {
      u.read_countdown = n.timings.read_steps;
      READ_ACTIVITY(n, u);
    }
    return;
  }
  take_hand_over(n);
  // A date change starts every user again.
  const std::uint32_t today = today_number(n);
  // On the first step last_day is still 0, so starting up is not taken for a date change.
  if (n.last_day != 0 && today != n.last_day) reset_users(n);
  n.last_day = today;
  if (n.current >= n.users.size()) n.current = 0;
  WatchedUser& u = n.users[n.current];
  const std::uint32_t now = ticks(rt);
  // Repeats of an unanswered notice.
  bool repeat_due = false;
  // Counts this user's own turns, so more users in the ring make repeats slower. With two repeats
  // the count goes 2, 1, 0 and the notice is shown three times in all; after the last one the
  // countdown stays 0, which tells RUN_NOTICE to give up.
  if (u.repeat_countdown != 0 && --u.repeat_countdown == 0 && u.repeat_count != 0) {
    --u.repeat_count;
    u.read_now = true;
    repeat_due = true;
    if (u.repeat_count != 0) u.repeat_countdown = n.timings.repeat_steps;
  }
  bool shown = false;
  // A snooze holds back both the reading and the notices of this user until its time comes.
  if (!u.snoozing || reached(now, u.next_check)) {
    u.snoozing = false;
    if (u.read_now || --u.read_countdown == 0) {
      u.read_now = false;
      u.read_countdown = n.timings.read_steps;
      // News that arrives while a notice waits for its repeat is shown at once.
      if (READ_ACTIVITY(n, u) & u.pending) {
        u.repeating = false;
        u.repeat_countdown = 0;
        u.repeat_count = 0;
      }
    }
    if (u.rescan) SCAN_TODAY(n, u);
    // Reading above goes on while notices are off, so news gathers in pending and shows once they
    // are on again.
    const bool notify = n.popups.load() && !(n.settings.options & kOptionNoNotification);
    if (notify && !due_notice(n, u).label.empty() && (!u.repeating || repeat_due)) {
      n.notice_user = n.current;
      n.close_notice = false;
      // Set before the start because RUN_NOTICE clears it at its end; set afterwards, it could
      // stay on and stop every later step. A refused start takes it back, and the notice stays
      // due.
      n.notice_open = true;
      shown = n.start_notice ? n.start_notice() : rt::START_POPUP(rt, kNoticeWord);
      if (!shown) n.notice_open = false;
    }
  }
  if (!shown) {
    // The next user of the ring that is watched for anything.
    for (std::size_t i = 1; i <= n.users.size(); ++i) {
      const std::size_t next = (n.current + i) % n.users.size();
      if (n.users[next].watch_mask != 0) {
        n.current = next;
        break;
      }
    }
  }
}

void RUN_NOTICE(ResidentNotifier& n) {
  WatchedUser& u = n.users[n.notice_user];
  const Due d = due_notice(n, u);
  // If nothing is due any more, no box opens and the repeat state is cleared as after an answer.
  int answer = kAnswered;
  if (!d.label.empty()) answer = SHOW_NOTICE(n, u, d.label, d.text);
  if (answer == kTimedOut && u.repeating && u.repeat_countdown == 0) {
    // The last repeat went unanswered too: the kind is given up.
    u.repeating = false;
    u.repeat_count = 0;
    if (d.bit != 0) u.pending &= static_cast<std::uint16_t>(~d.bit);
    if (d.quick) u.quick_answered = true;
    if (d.alarm) u.alarm_answered = true;
  }
  // Codes below kAnswered leave the notice due. Only the kind just shown is cleared; other pending
  // kinds get their own notice.
  if (answer >= kAnswered) {
    u.repeating = false;
    u.repeat_countdown = 0;
    u.repeat_count = 0;
    if (d.bit != 0) u.pending &= static_cast<std::uint16_t>(~d.bit);
    if (d.quick) u.quick_answered = true;
    if (d.alarm) {
      u.alarm_answered = true;
      MARK_ALARM_DONE(n, u);
    }
  }
  n.notice_open = false;
  // The ring goes on with the next user.
  for (std::size_t i = 1; i <= n.users.size(); ++i) {
    const std::size_t next = (n.current + i) % n.users.size();
    if (n.users[next].watch_mask != 0) {
      n.current = next;
      break;
    }
  }
}

int SHOW_NOTICE(ResidentNotifier& n, WatchedUser& u, const std::string& label, const std::string& text) {
  rt::Runtime& rt = n.rt;
  if (n.settings.options & kOptionCallUpOnNotice) return CALL_UP(n, n.notice_user, 0);
  // No box is drawn in a graphics mode: either the client is called up, or beeps sound and the
  // notice returns after a minute.
  if (graphics_mode(rt)) {
    if (n.settings.graphics_call_up) return CALL_UP(n, n.notice_user, 0);
    if (n.settings.no_repeat) return kDismissed;
    double_beep(rt);
    double_beep(rt);
    u.snoozing = true;
    u.next_check = ticks(rt) + kMinuteTicks;
    return kPostponed;
  }
  rt::READ_VIDEO_STATE(rt);
  rt::SAVE_HARDWARE_CURSOR(rt);
  rt::HIDE_CURSOR(rt);
  // One 16-bit cell for each of the 210 positions; it must be filled before the box is drawn over
  // them.
  std::vector<std::uint16_t> under(kWidth * kHeight);
  rt.screen.column = kLeft;
  rt.screen.row = kTop;
  rt::SAVE_SCREEN_BLOCK(rt, kWidth, kHeight, under);
  const bool mono = n.settings.mono_box || !rt.screen.colour || (n.settings.options & kOptionBlackAndWhite);
  const std::uint8_t frame = mono ? 0x70 : 0x4F;
  const std::uint8_t bright = mono ? 0x0F : 0x4E;
  rt.screen.attribute = frame;
  rt::FILL_SCREEN_BLOCK(rt, kWidth, kHeight, ' ');
  rt::DRAW_SCREEN_BOX(rt, kWidth, kHeight, 0x0101, nullptr);
  write_at(rt, kLeft + 3, kTop + 1, u.centred, frame);
  // 15 + 42 - 3 - 16 puts the label at column 38, ending three columns short of the box's right
  // edge.
  write_at(rt, kLeft + kWidth - 3 - 16, kTop + 1, label, bright);
  // Both forms are 38 wide, columns 17 to 54, so the frame at 15 and 56 stays whole.
  const std::string line = text.empty() ? " " + std::string(36, '\xC4') + " " : centred(text, 38);
  write_at(rt, kLeft + 2, kTop + 2, line, frame);
  write_at(rt, kLeft + 9, kTop + 3, "Press", frame);
  write_at(rt, kLeft + 14, kTop + 3, " <Esc> ", bright);
  write_at(rt, kLeft + 21, kTop + 3, "to Continue", frame);
  int answer = kTimedOut;
  bool keyed = false;
  for (std::uint16_t cycle = 0; cycle < n.timings.wait_cycles && answer == kTimedOut; ++cycle) {
    double_beep(rt);
    const std::uint16_t key = wait_for_answer(n, kBeepCycleTicks);
    // A close request counts as answered but leaves keyed false, so no closing tone sounds.
    if (n.close_notice.load()) {
      answer = kAnswered;
      break;
    }
    if (key == 0) continue;
    keyed = true;
    const auto ch = static_cast<std::uint8_t>(key);
    if (ch == 0x1B) {
      answer = kAnswered;
    } else if (ch == 0x09) {
      answer = kDismissed;  // Ctrl-I
    } else {
      u.snoozing = true;  // Ctrl-S
      u.next_check = ticks(rt) + n.settings.timings.snooze_minutes * kMinuteTicks;
      answer = kPostponed;
    }
  }
  if (answer == kTimedOut) {
    // An overdue alarm is not repeated unless timings were given. Repeats are armed on the first
    // timeout only; later ones leave the running count alone.
    if (u.alarm_overdue && !n.settings.timings.given) {
      answer = kAnswered;
    } else if (n.settings.no_repeat) {
      answer = kDismissed;
    } else if (!u.repeating && n.timings.repeats != 0) {
      u.repeating = true;
      u.repeat_countdown = n.timings.repeat_steps;
      u.repeat_count = n.timings.repeats;
    }
  }
  // write_at has moved the position, so it is set back to the corner where the block was saved.
  rt.screen.column = kLeft;
  rt.screen.row = kTop;
  rt::RESTORE_SCREEN_BLOCK(rt, kWidth, kHeight, under);
  rt::RESTORE_HARDWARE_CURSOR(rt);
  if (keyed) short_tone(rt);
  return answer;
}

}  // namespace mrv::mrvtsr
