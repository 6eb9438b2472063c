/*
 * Moves the [intl] settings into two places: the shell's own words and the engine's session.
 * READ_INTL_SETTINGS loads separators, pictures and suffixes, while APPLY_PERSONAL_DEFAULTS lays
 * the user's display flags and a fresh reading of order, clock and separators over the session.
 * The engine reaches the latter through the installed hook.
 */
#include "win/shell/intl/intl_settings.h"

#include <string>

#include "platform/win/services/profile.h"
#include "store/base/key_letters.h"
#include "win/shell/personal/personal_settings.h"

namespace mrv::shell {
namespace {

std::string intl_text(const char* key, const char* fallback, int longest) {
  // `longest` must stay below 64, since the count passed on includes the terminator; the callers
  // here ask for 34 at most.
  char buffer[64];
  win::GetProfileString("intl", key, fallback, buffer, longest + 1);
  return buffer;
}

char intl_char(const char* key, char fallback) {
  const char def[2] = {fallback, 0};
  std::string text = intl_text(key, def, 8);
  // A key that is present but empty yields an empty text rather than the default, so the fallback
  // is applied once more.
  return text.empty() ? fallback : text[0];
}

void set_flag(std::uint16_t& flags, std::uint16_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

}  // namespace

void READ_INTL_SETTINGS(Shell& shell) {
  ShellIntl& intl = shell.intl;
  intl.clock24 = win::GetProfileInt("intl", "iTime", 0) == 1;
  intl.hour_zero = win::GetProfileInt("intl", "iTLzero", 1) == 1;
  shell.session.intl.date_separator = intl_char("sDate", '/');
  shell.session.intl.time_separator = intl_char("sTime", ':');
  intl.am_text = intl_text("s1159", "AM", 4);
  intl.pm_text = intl_text("s2359", "PM", 4);
  // The key letters load with them: the am and pm letters of typed times come from the same two settings.
  LOAD_KEY_LETTERS(shell.session, intl_text("s1159", "", 4), intl_text("s2359", "", 4));
  // These copies must follow LOAD_KEY_LETTERS, or the shell would keep the letters of the former
  // setting.
  intl.am_letter = shell.session.key_letters.am;
  intl.pm_letter = shell.session.key_letters.pm;
  shell.session.intl.short_date_picture = intl_text("sShortDate", "MM/dd/yy", 11);
  intl.long_date_picture = intl_text("sLongDate", "ddd', 'MMMM' 'dd', 'yyyy", 34);
}

IntlDateSettings READ_INTL_DATE_SETTINGS() {
  IntlDateSettings s;
  s.date_order = static_cast<int>(win::GetProfileInt("intl", "iDate", 0));
  s.clock = static_cast<int>(win::GetProfileInt("intl", "iTime", 0));
  s.date_separator = intl_char("sDate", '/');
  s.time_separator = intl_char("sTime", ':');
  return s;
}

void APPLY_PERSONAL_DEFAULTS(Shell& shell) {
  Session& session = shell.session;
  const int user = session.client.current_user;
  if (user > 0) {
    PersonalSettings record;
    // The display flags come first because the DDMonYY bit decides below whether iDate is applied;
    // if the record can't be read, the session's flags stay.
    if (read_user_personal_settings(session, user, record)) session.intl.display_flags = record.display_flags;
  }
  const IntlDateSettings s = READ_INTL_DATE_SETTINGS();
  session.intl.date_separator = s.date_separator;
  session.intl.time_separator = s.time_separator;
  set_flag(session.intl.intl_flags, kIntlClock24, s.clock == 1);
  // With DDMonYY the day-first bit is left as it was, neither set nor cleared.
  if (!(session.intl.display_flags & kDisplayDDMonYY))
    set_flag(session.intl.intl_flags, kIntlDayFirst, s.date_order == 1);
}

void install_personal_defaults_hook(Shell& shell) {
  // The shell is captured by reference, so it must outlive every use of the hook.
  shell.session.hooks.apply_personal_defaults = [&shell](Session&) { APPLY_PERSONAL_DEFAULTS(shell); };
}

}  // namespace mrv::shell
