/*
 * Steps, resets and shows the personal defaults of the current user. A change to the option word
 * or the lead time goes through store_options, which loads the stored options, lets a callback
 * alter that copy, saves it and passes it to TAKE_USER_OPTIONS, so that the client's running date
 * and time forms match what was saved. The phone extension lies in the user record and the
 * named-day filter in the personal settings, so their setters write there directly.
 * SHOW_PERSONAL_DEFAULTS reads all three stores afresh at each call, and the setters clear the
 * view's last hook so that the panel is drawn again.
 */
#include "dos/mrv/setup/personal_defaults.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "dos/mrv/entry/entry_fields.h"
#include "dos/mrv/entry/time_text.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/mrv/setup/quick_reminder.h"
#include "dos/runtime/notifier/notifier_client.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/store/settings/personal_settings_access.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/prompt.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/user_set.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/accounts.h"
#include "store/users/personal_settings.h"
#include "store/users/system_activity.h"
#include "store/users/user_options.h"
#include "store/users/user_records.h"

namespace mrv::dos::menus {
namespace {

constexpr int kPanelColumn = 17, kPanelTop = 15, kPanelRows = 8, kPanelWidth = 46;
// The lead prompt is laid over the panel's own row 6: 15 + 6 = 21, and column 18 skips the blank
// each row text starts with. Move the panel or reorder its rows and these must follow.
constexpr int kLeadColumn = 18, kLeadRow = 21, kLeadHelpTopic = 13;
constexpr int kPhoneExtensionPrompt = 17;
constexpr std::uint16_t kDefaultOptions = 0x0006;  // look-ahead off, verify password
constexpr std::uint8_t kNoLead = 0xFF;              // the lead's hour byte: no default alarm
constexpr std::uint16_t kNotifyOptionsChanged = 0x0400;
// Flag bit beside the 14-bit extension number: the number is shown with leading zeros, and a 0
// counts as entered.
constexpr std::uint16_t kExtensionPadded = 0x4000;
constexpr char kLeadLabel[] = "Default alarm lead-time       ";
// Indexed by the three port bits of the option word (bits 8 to 10), so the order is part of the
// stored form and all eight entries are needed.
constexpr const char* kPorts[] = {"LPT1", "LPT2", "LPT3", "COM1", "LPT1-S", "LPT2-S", "LPT3-S", "PRN:"};

int current_user(const ui::Client& client) { return client.session.client.current_user; }
// User numbers outside 1 to kLastUserNumber have no options, settings or extension to work on
// here; the setters that store any of these leave before they read anything.
bool has_own_files(const ui::Client& client) {
  return current_user(client) >= 1 && current_user(client) <= kLastUserNumber;
}

void write_at(ui::Client& client, int column, int row, const std::string& text) {
  client.rt.screen.column = column;
  client.rt.screen.row = row;
  rt::WRITE_TEXT(client.rt, text.c_str());
}

// The panel shows the new value at the next highlight, and the month calendar its new date form.
void after_change(ui::Client& client) {
  client.view.last_hook = nullptr;
  if (client.calendar.on_screen) ui::DRAW_MONTH_CALENDAR(client, client.session.client.selected_date);
}

// Reread, change, write back, take: what another client stored meanwhile stays.
void store_options(ui::Client& client, const std::function<void(UserOptions&)>& change) {
  // Raised before the user check, so the flag is set even when nothing is stored.
  client.view.menu_flags.leave = true;
  if (!has_own_files(client)) return;
  Session& session = client.session;
  UserOptions options{};
  LOAD_USER_OPTIONS(session, current_user(client), options);
  // The callback gets the copy just loaded. A toggle must work out its next value from this
  // argument, not from something read earlier, or it would undo another client's change.
  change(options);
  SAVE_USER_OPTIONS(session, current_user(client), options);
  // The running forms must be taken before after_change, which redraws the calendar with them.
  TAKE_USER_OPTIONS(client, options);
  client.view.menu_flags.leave = true;
  after_change(client);
}

std::uint16_t with_bit(std::uint16_t word, std::uint16_t bit, bool on) {
  return static_cast<std::uint16_t>(on ? word | bit : word & ~bit);
}

// The value part of the lead row: 90 minutes give " 1:30  (HH:MM)", 5 give " 0:05  (HH:MM)", and a
// negative lead stands for none.
std::string lead_text(const UserOptions& o) {
  const int lead = default_lead_minutes(o);
  if (lead < 0) return " NONE";
  char text[24];
  std::snprintf(text, sizeof text, "%2d:%02d  (HH:MM)", lead / 60, lead % 60);
  return text;
}

// Returns the whole word with its padding flag, which the panel row needs to choose the number's
// format.
std::uint16_t user_extension(Session& session, int user) {
  UserRecord record{};
  READ_USER_NAME(session, user, &record, false);
  return record.extension;
}

bool named_day_filter(ui::Client& client) {
  PersonalSettings record{};
  READ_PERSONAL_SETTINGS(client.files, current_user(client), record);
  return (record.option_bits & kFilterFyiNamedDays) != 0;
}

}  // namespace

void TAKE_USER_OPTIONS(ui::Client& client, const UserOptions& options) {
  const std::uint16_t bits = options.option_bits;
  client.run.date_options = bits;
  client.run.hours24 = (bits & kUserOption24Hour) != 0;
  client.run.time_separator = (bits & kUserOptionDotTime) ? '.' : ':';
  // Two bits choose the separator: 0x4000 is ".", 0x8000 is "-", and neither or both give "/".
  switch (bits & kUserOptionDateSeparator) {
    case 0x4000: client.run.date_separator = '.'; break;
    case 0x8000: client.run.date_separator = '-'; break;
    default: client.run.date_separator = '/'; break;
  }
}

void LOAD_CLIENT_OPTIONS(ui::Client& client) {
  UserOptions options{};
  LOAD_USER_OPTIONS(client.session, current_user(client), options);
  TAKE_USER_OPTIONS(client, options);
}

// Each label fills 31 characters with its leading blank, so the values of all rows start in one
// column. The separators come from the client's running forms and not from the options passed in,
// so TAKE_USER_OPTIONS must have run for these options first. A row outside 0 to 7 gives an empty
// text.
std::string personal_default_row(ui::Client& client, int row, const UserOptions& o, std::uint16_t extension,
                                 bool filter_named_days) {
  const std::uint16_t bits = o.option_bits;
  const std::string d(1, client.run.date_separator), t(1, client.run.time_separator);
  switch (row) {
    case 0:
      return (bits & kUserOptionDayFirst) ? " DATE (Day first)              DD" + d + "MM" + d + "YY"
                                          : " DATE (Month first)            MM" + d + "DD" + d + "YY";
    case 1:
      return (bits & kUserOption24Hour) ? " TIME (24 hour format)         HH" + t + "MM"
                                        : " TIME (12 hour format)         HH" + t + "MM AM/PM";
    case 2: {
      // The model bits are tested before the laser bit because SET_PRINTER keeps the laser bit set
      // for the IID-IIID and Desk Jet too; tested first, it would show both as "Laser/".
      const int model = bits & kUserOptionPrinterModel;
      const char* type = model == 0x40                     ? "Desk Jet/"
                         : model == 0x20                   ? "IID-IIID/"
                         : (bits & kUserOptionLaserJet) != 0 ? "Laser/"
                                                            : "Any/";
      // The shift binds tighter than the last mask: port bits 0x0700 become 7, which is "PRN:".
      return std::string(" Current Printer Type/Port     ") + type + kPorts[(bits & kUserOptionPrinterPort) >> 8 & 7];
    }
    case 3: {
      std::string shown = "n/a";
      // 0x4000 | 42 shows "0042", a plain 42 shows "42", a 0 with the flag "0000", and a 0 without
      // it "n/a". Fourteen bits make five digits at most, so the buffer is large enough.
      const int number = extension & 0x3FFF;
      if (number != 0 || (extension & kExtensionPadded)) {
        char text[8];
        std::snprintf(text, sizeof text, (extension & kExtensionPadded) ? "%04d" : "%d", number);
        shown = text;
      }
      return " Telephone Extension           " + shown;
    }
    case 4: return std::string(" Verify password on re-invoke  ") + ((bits & kUserOptionVerifyPassword) ? "YES" : "NO ");
    // This bit is stored the other way round: set means off.
    case 5: return std::string(" Appointment Look-ahead        ") + ((bits & kUserOptionLookAheadOff) ? "Off" : "On");
    case 6: return " Default alarm lead-time       " + lead_text(o);
    case 7: return std::string(" FYI Named Day Filter          ") + (filter_named_days ? "On" : "Off");
    default: return {};
  }
}

void SHOW_PERSONAL_DEFAULTS(ui::Client& client) {
  // The system manager (and a client before its log-on) has no files of his own to show defaults from.
  if (!has_own_files(client)) return;
  ui::OutputKeeper keep(client);
  Session& session = client.session;
  UserOptions options{};
  LOAD_USER_OPTIONS(session, current_user(client), options);
  const std::uint16_t extension = user_extension(session, current_user(client));
  const bool filter = named_day_filter(client);
  ui::CLEAR_LIST_AREA(client);
  client.rt.screen.attribute = client.colours.panel;
  for (int row = 0; row < kPanelRows; ++row) {
    std::string text = personal_default_row(client, row, options, extension, filter);
    // Padding to the full width wipes what a longer value left on the row before.
    text.resize(kPanelWidth, ' ');
    write_at(client, kPanelColumn, kPanelTop + row, text);
  }
  rt::HIDE_CURSOR(client.rt);
}

void SET_DATE_FORMAT(ui::Client& client) {
  store_options(client, [](UserOptions& o) {
    std::uint16_t bits = o.option_bits;
    const std::uint16_t separator = bits & kUserOptionDateSeparator;
    // The separator steps 0, 0x4000, 0x8000 and back to 0. The day and month order turns only at
    // the wrap, so six presses pass through every form: MM/DD, MM.DD, MM-DD, DD/MM, DD.MM, DD-MM.
    const std::uint16_t next = separator == 0 ? 0x4000 : separator == 0x4000 ? 0x8000 : 0;
    if (next == 0) bits ^= kUserOptionDayFirst;  // from "-" back to "/": the other order
    o.option_bits = static_cast<std::uint16_t>((bits & ~kUserOptionDateSeparator) | next);
  });
}

void SET_TIME_FORMAT(ui::Client& client) {
  store_options(client, [](UserOptions& o) {
    std::uint16_t bits = o.option_bits;
    // The separator bit must be tested before it is flipped below. From 12-hour ":" the presses
    // give 12-hour ".", 24-hour ":", 24-hour "." and then the start again.
    if (bits & kUserOptionDotTime) bits ^= kUserOption24Hour;  // from "." back to ":": the other clock
    o.option_bits = static_cast<std::uint16_t>(bits ^ kUserOptionDotTime);
  });
}

void SET_PRINTER(ui::Client& client) {
  store_options(client, [](UserOptions& o) {
    std::uint16_t bits = o.option_bits;
    // Model and laser bit are read before the next step clears them; each branch then sets only
    // what its new type needs. The walk is Any, Laser, IID-IIID, Desk Jet, then Any on the next
    // port.
    const int model = bits & kUserOptionPrinterModel;
    const bool laser = (bits & kUserOptionLaserJet) != 0;
    bits &= static_cast<std::uint16_t>(~(kUserOptionLaserJet | kUserOptionPrinterModel));
    if (!laser) {
      bits |= kUserOptionLaserJet;
    } else if (model == 0) {
      bits |= kUserOptionLaserJet | 0x20;
    } else if (model == 0x20) {
      bits |= kUserOptionLaserJet | 0x40;
    } else {  // DeskJet: a plain printer on the next port
      const int port = ((bits & kUserOptionPrinterPort) >> 8) + 1;
      // The mask wraps the port: 7 + 1 = 8 becomes 0, which is LPT1, and no carry reaches the bits
      // above the port.
      bits = static_cast<std::uint16_t>((bits & ~kUserOptionPrinterPort) | ((port & 7) << 8));
    }
    o.option_bits = bits;
  });
}

// Replaces the whole option word, so printer, password and look-ahead are reset along with the
// date and time forms. An installation word of 0 counts as not set and gives kDefaultOptions. The
// extension and the named-day filter are kept elsewhere and stay as they are.
void RESET_PERSONAL_DEFAULTS(ui::Client& client) {
  const std::uint16_t installed = client.session.directory.header.new_user_option_bits;
  store_options(client, [installed](UserOptions& o) {
    // The installation's word with the separators "/" and ":".
    o.option_bits = installed ? installed : kDefaultOptions;
    set_default_lead_minutes(o, 5);
  });
}

void SET_VERIFY_PASSWORD(ui::Client& client) {
  bool on = false;
  store_options(client, [&on](UserOptions& o) {
    // The new state is worked out from the stored bit and handed out through the capture, because
    // the notifier step below needs it after the save.
    on = (o.option_bits & kUserOptionVerifyPassword) == 0;
    o.option_bits = with_bit(o.option_bits, kUserOptionVerifyPassword, on);
  });
  // The notifier asks the password again at its call-ups when told so through its live flags.
  if (started_by_notifier(client) && client.files.notifier_link)
    rt::change_notifier_flags(client.rt, *client.files.notifier_link, on ? rt::kFlagPasswordEveryCall : 0,
                              on ? 0 : rt::kFlagPasswordEveryCall);
}

void SET_LOOK_AHEAD(ui::Client& client) {
  store_options(client, [](UserOptions& o) { o.option_bits = static_cast<std::uint16_t>(o.option_bits ^ kUserOptionLookAheadOff); });
}

void SET_PHONE_EXTENSION(ui::Client& client) {
  client.view.menu_flags.leave = true;
  if (!has_own_files(client)) return;
  client.prompt.kind = kPhoneExtensionPrompt;
  char answer[8] = {};
  // Esc or an empty answer keeps the stored extension.
  if (ui::ASK_ON_PROMPT_LINE(client, answer, 5) == 0 || answer[0] == 0) return;
  // The mask keeps the typed number clear of the flag bits above it. An answer of 42 is stored as
  // 0x4000 | 42 = 0x402A.
  const auto number = static_cast<std::uint16_t>(std::strtoul(answer, nullptr, 10) & 0x3FFF);
  SET_USER_EXTENSION(client.session, current_user(client), static_cast<std::uint16_t>(number | kExtensionPadded));
  after_change(client);
}

// Asks for the lead on the panel's own row. The first key decides: Esc keeps the value, N means
// none, Enter takes the value shown, and any other key starts the time editor. The options loaded
// here only supply the proposal; store_options loads them again for the change, so what is stored
// while the prompt waits is kept.
void SET_ALARM_LEAD_TIME(ui::Client& client) {
  ui::HelpTopicGuard help(client, kLeadHelpTopic);
  client.view.menu_flags.leave = true;
  if (!has_own_files(client)) return;
  Session& session = client.session;
  UserOptions options{};
  LOAD_USER_OPTIONS(session, current_user(client), options);
  write_at(client, kLeadColumn, kLeadRow, kLeadLabel);
  // The array size counts the closing zero byte, hence the - 1: 18 + 30 = 48, the column where the
  // panel shows the value.
  const int field = kLeadColumn + static_cast<int>(sizeof kLeadLabel) - 1;
  const int lead = default_lead_minutes(options);
  char present[8] = "NONE   ";
  if (lead >= 0) std::snprintf(present, sizeof present, "%d:%02d", lead / 60, lead % 60);
  write_at(client, field, kLeadRow, present);
  std::uint8_t hours = lead < 0 ? kNoLead : static_cast<std::uint8_t>(lead / 60);
  std::uint8_t minutes = lead < 0 ? 0 : static_cast<std::uint8_t>(lead % 60);
  const ui::FieldKey k = ui::READ_FIELD_KEY(client, field, kLeadRow, 8);
  if (k.key_class == ui::kClassEscape && k.key == 27) {
    after_change(client);
    return;
  }
  if (k.key_class == ui::kClassCharacter && (k.key == 'N' || k.key == 'n')) {
    hours = kNoLead;
    minutes = 0;
  } else if (k.key_class != ui::kClassEnter) {
    // The character that opened the editor is put back, so that the editor reads it as its first
    // one.
    if (k.key_class == ui::kClassCharacter) ui::PUT_BACK_CLIENT_KEY(client, k.key);
    HourMinute time = make_hour_minute(hours == kNoLead ? 0 : hours, minutes);
    if (ui::EDIT_TIME_TEXT(client, field, kLeadRow, ui::TimeKind::kTimeOfDay, time) == 0) {
      after_change(client);
      return;
    }
    // A lead is no time of day: the afternoon's hours count from noon.
    int h = time >> 8;
    // "1:30p" comes back as 13:30 and becomes 1:30, a lead of 90 minutes; 12:05 becomes 0:05, a
    // lead of 5.
    if (h > 11) h -= 12;
    hours = static_cast<std::uint8_t>(h);
    minutes = static_cast<std::uint8_t>(time & 0xFF);
  }
  const int chosen = hours == kNoLead ? -1 : hours * 60 + minutes;
  store_options(client, [chosen](UserOptions& o) { set_default_lead_minutes(o, chosen); });
  // Raised only after the save, so whoever acts on the bit finds the new lead. The Esc paths
  // return earlier and raise nothing.
  SET_USER_NOTIFY_BITS(session, current_user(client), kNotifyOptionsChanged);
  UserOptions shown{};
  // A scratch record, never stored, that lets lead_text format the chosen lead just as the panel
  // will.
  set_default_lead_minutes(shown, chosen);
  write_at(client, field, kLeadRow, lead_text(shown));
  rt::HIDE_CURSOR(client.rt);
}

void SET_HOLIDAY_FILTER(ui::Client& client) {
  client.view.menu_flags.leave = true;
  if (!has_own_files(client)) return;
  PersonalSettings record{};
  READ_PERSONAL_SETTINGS(client.files, current_user(client), record);
  // Only this bit turns; the rest of the record goes back as it was read.
  record.option_bits = static_cast<std::uint16_t>(record.option_bits ^ kFilterFyiNamedDays);
  WRITE_PERSONAL_SETTINGS(client.files, current_user(client), record);
  after_change(client);
}

void CHANGE_MASTER_PASSWORD(ui::Client& client) {
  client.view.menu_flags.leave = true;
  // The prompt kind is all that sets this apart from CHANGE_GUEST_PASSWORD; the change itself is
  // left to CHANGE_USER_PASSWORD.
  CHANGE_USER_PASSWORD(client.session, current_user(client), kPromptOwnPassword);
}

void CHANGE_GUEST_PASSWORD(ui::Client& client) {
  client.view.menu_flags.leave = true;
  CHANGE_USER_PASSWORD(client.session, current_user(client), kPromptOwnGuestPassword);
}

}  // namespace mrv::dos::menus
