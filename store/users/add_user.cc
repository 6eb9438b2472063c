#include "store/users/add_user.h"

#include <cctype>
#include <string>
#include <string_view>

#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/users/accounts.h"
#include "store/users/name_table.h"
#include "store/users/namestr_file.h"
#include "store/base/number_text.h"
#include "store/users/passwords.h"
#include "store/users/system_header.h"
#include "store/base/texts.h"
#include "store/users/user_files.h"

namespace mrv {

namespace {

// The new user while his files, marks and entry are made: unless kept, he is taken out again, also when a
// step throws (unless the write-error report has done so already).
class BeingCreated {
 public:
  BeingCreated(Session& session, int n, bool reactivated) : session_(session), n_(n), reactivated_(reactivated) {
    session.client.user_being_created = reactivated ? 0 : n;
  }
  ~BeingCreated() {
    const bool reported = !reactivated_ && session_.client.user_being_created != n_;
    session_.client.user_being_created = 0;
    if (kept_ || reported) return;
    session_.directory.name_list_stale = true;
    try {
      if (reactivated_) TOGGLE_USER_INACTIVE(session_, n_, false);
      else DELETE_NAME(session_, n_);
    } catch (...) {
      // The undo's own failure has been reported; the first failure is the one that goes on.
    }
  }
  void keep() { kept_ = true; }
  BeingCreated(const BeingCreated&) = delete;
  BeingCreated& operator=(const BeingCreated&) = delete;

 private:
  Session& session_;
  int n_;
  bool reactivated_;
  bool kept_ = false;
};

// The reserved log-on name at the start of a typed name, whatever its case and blanks.
bool begins_with_reserved_name(std::string_view typed) {
  std::string letters;
  for (char c : typed)
    if (c != ' ') letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return letters.rfind("SYSMANAGER", 0) == 0;
}

void refuse(Session& session) {
  session.ui.beep();
  session.ui.show_message(text_by_number(150), "", MessageKind::kError);
}

// The book whose day marks a new user receives: the current user's, or with no one logged on the first other
// user in use whose book is there. A number another client has just taken may have no book yet (his files
// are being made); he has no marks of his own to give, and opening his book would fail the add.
int day_mark_source(Session& session, int n) {
  // The person who adds him, unless that is the system manager (no book of his own) or a resource's run.
  const int current = session.client.current_user;
  if (session.client.logon_user != kNoUser && current >= 1 && current <= kLastUserNumber && current != n) return current;
  for (int i = 1; i <= kLastUserNumber; ++i)
    if (i != n && IS_NUMBER_IN_USE(session, i) && FILE_EXISTS(BUILD_DATA_PATH(session, kAppointmentBook, i)))
      return i;
  return 0;
}

}  // namespace

std::uint16_t parse_extension(const std::string& typed) {
  const auto first = typed.find_first_not_of(' ');
  std::int16_t value = 0;
  PARSE_NUMBER(typed.c_str(), value);
  std::uint16_t extension = static_cast<std::uint16_t>(value) & 0x3FFF;
  if (first != std::string::npos && typed[first] == '0') extension |= kExtensionPadded;
  return extension;
}

int ADD_USER(Session& session, const AddUserOptions& options) {
  HolidayModeScope system_mode(session.client);
  StoreUi& ui = session.ui;

  std::string name;
  if (options.name) {
    name = *options.name;
  } else {
    auto typed = ui.prompt_string(options.name_prompt, text_by_number(535), 16, false);
    if (!typed) return 0;
    if (begins_with_reserved_name(*typed)) {
      ui.beep();
      return 0;
    }
    name = *typed;
  }

  const HeaderSettings& settings = session.directory.settings;
  if (settings.wan_exchange && settings.gateway_name.empty() && session.hooks.ensure_local_server)
    session.hooks.ensure_local_server(session);

  ClearPassword password;
  ClearPassword guest_password;
  std::string extension_text = "0";
  if (!options.quiet) {
    if (!options.resource) {
      auto typed = ui.prompt_string(kPromptPassword, text_by_number(521), kMaxPasswordLength, true);
      if (!typed) return 0;
      password.take(*typed);
      typed = ui.prompt_string(kPromptGuestPassword, text_by_number(534), kMaxPasswordLength, true);
      if (!typed) return 0;
      guest_password.take(*typed);
    }
    auto typed = ui.prompt_string(kPromptExtension, text_by_number(523), 4, false, "0");
    if (!typed) return 0;
    extension_text = *typed;
  }

  const std::uint16_t flags = options.resource ? kUserResource : 0;
  bool returning = false;
  const int n = ADD_USER_NAME(session, name, flags, password, guest_password, parse_extension(extension_text),
                              options.dir_id, options.number, &returning);
  if (n == 0) {
    refuse(session);
    return 0;
  }
  {
    BeingCreated being_created(session, n, returning);
    // A returning user keeps his books, texts, activity and rights; only what is missing is made.
    if (returning)
      CREATE_MISSING_USER_FILES(session, n);
    else
      CREATE_USER_FILES(session, n);
    if (!options.resource && session.hooks.copy_day_marks) {
      const int source = day_mark_source(session, n);
      if (source > 0)
        for (int kind : {0x01, 0x08, 0x04, 0x10}) session.hooks.copy_day_marks(session, source, n, kind);
    }
    LOAD_SYSTEM_HEADER(session);
    session.directory.name_list_stale = true;
    if (session.hooks.refresh_name_list) session.hooks.refresh_name_list(session);
    if (options.want_dir_entry && session.hooks.add_user_dir_entry &&
        !session.hooks.add_user_dir_entry(session, n, name)) {
      refuse(session);
      return 0;
    }
    being_created.keep();
  }
  if (session.client.logon_user == kNoUser) {
    session.client.current_user = n;
    session.client.logon_user = n;
  }
  return n;
}

}  // namespace mrv
