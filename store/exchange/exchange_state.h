// The exchange's switches for one client: whose incoming synchronisation file
// is being imported (no record is written for that user meanwhile), whether a
// removal is part of a change, the import mode in force, and how the import
// re-sends an item over WAN.
#pragma once

namespace mrv {

struct ExchangeState {
  int sync_in_user = 0;        // the sync-in switch: the user being imported, or
                               // writing a record; 0 = none
  bool change_notice = false;  // ChangeNoticeSwitch: the removal being queued is part of a change
  bool notice_sending = false;  // NoticeSending: the mail of a change notice is being written
  int start_command = 0;       // StartCommand: 8 while a synchronisation file is
                               // imported, 6 the organiser's
  bool import_resend = false;  // ImportResend: the import is sending an item out again
  int batch_mode = 0;          // the DOS client's batch run under way (4: the WAN exchange cycle)
  int wan_send_mode = 0;       // SEND_ITEM_OVER_WAN's mode for the call under way: 0x0001 the import's
                               // re-send, to the remote guests keyed 0x4000 alone, local users left out
};

}  // namespace mrv
