/*
 * Takes the WAN settings in a fixed order: the option is tested first and can end an interactive
 * start with WAN off, then the configuration is read and stored, and the restriction file and mail
 * directories follow only with the flag on.
 */
#include "dos/store/wan/wan_start.h"

#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/mail/mail_paths.h"
#include "store/mail/wan_config.h"
#include "store/users/namestr_file.h"

namespace mrv::dos {

void TAKE_WAN_CONFIG(DosFiles& files, bool batch) {
  Session& session = files.session;
  HeaderSettings& s = session.directory.settings;
  // The option's bit is also the status-line option's in the same word.
  const bool wan_files_off = (session.directory.header.options_c & kOptionStatusLine) != 0;
  if (wan_files_off && !batch) {
    s.wan_exchange = false;
    return;
  }
  if (const auto config = READ_WAN_CONFIG(session)) {
    STORE_WAN_CONFIG(session, *config);
    s.wan_exchange = true;
  }
  // When no configuration was read the flag keeps its earlier value, so it may still be on here.
  if (!s.wan_exchange) return;
  OpenOptions missing_allowed;
  missing_allowed.may_be_missing = true;
  SharedFile restriction = OPEN_DATA_FILE(session, kRestrictFile, 0, 0x40, missing_allowed);
  CLOSE_SHARED_FILE(restriction);
  if (!make_mail_directories(session)) session.journal.note("the mail directories could not all be made");
}

}  // namespace mrv::dos
