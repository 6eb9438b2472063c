// Every program, tool and test fixture builds its Session here, so each one runs with the same hooks.
#include "store/engine/make_session.h"

#include <utility>

#include "store/answers/decline_before_delete.h"
#include "store/directory/dir_users.h"
#include "store/exchange/remote_guest_index.h"
#include "store/exchange/sync_files.h"
#include "store/mail/send_plan.h"
#include "store/maintenance/book_runs.h"
#include "store/maintenance/user_maintenance.h"
#include "store/marks/day_marks.h"

namespace mrv {

// The hook table is filled completely before the Session exists and then moved into it. A hook
// that no installer sets stays empty, and empty_engine_hooks reports it by name.
Session make_session(const SessionOptions& options) {
  EngineHooks hooks;
  install_directory_hooks(hooks);
  install_remote_guest_hooks(hooks);
  install_user_maintenance_hooks(hooks);
  install_book_run_hooks(hooks);
  hooks.queue_sync_item = [](Session& session, int user, const ItemRecord& record) {
    QUEUE_SYNC_ITEM(session, user, record);
  };
  // The hook's signature has no place for the optional argument between record and activity, so
  // this wrapper passes std::nullopt there on every call.
  hooks.write_sync_record = [](Session& session, int user, const ItemRecord& record, std::uint16_t activity) {
    WRITE_SYNC_RECORD(session, user, record, std::nullopt, activity);
  };
  install_day_mark_hooks(hooks);
  install_answer_hooks(hooks);
  install_mail_hooks(hooks);
  // The table is moved from here, so a new installer has to be called above this line to reach the
  // session.
  return Session(SessionAssembly{}, options.data_directory, options.ui, options.clock, std::move(hooks));
}

std::vector<std::string> empty_engine_hooks(const EngineHooks& hooks) {
  std::vector<std::string> names;
  // The hooks have different signatures, so the parameter is generic; the test only asks whether a
  // callable is set and never calls it.
  const auto note = [&names](const auto& hook, const char* name) {
    if (!hook) names.emplace_back(name);
  };
  // This list is kept by hand: a hook added to EngineHooks is reported only once it has a line
  // here. The order of the lines is the order of the result, which the test compares as a whole.
  note(hooks.create_dirstr, "create_dirstr");
  note(hooks.add_user_dir_entry, "add_user_dir_entry");
  note(hooks.detach_user_dir_entry, "detach_user_dir_entry");
  note(hooks.set_dir_lockout_flag, "set_dir_lockout_flag");
  note(hooks.copy_day_marks, "copy_day_marks");
  note(hooks.purge_user_items, "purge_user_items");
  note(hooks.remove_personal_groups, "remove_personal_groups");
  note(hooks.refresh_name_list, "refresh_name_list");
  note(hooks.ensure_local_server, "ensure_local_server");
  note(hooks.apply_personal_defaults, "apply_personal_defaults");
  note(hooks.store_remote_guest_list, "store_remote_guest_list");
  note(hooks.queue_sync_item, "queue_sync_item");
  note(hooks.send_item_over_wan, "send_item_over_wan");
  note(hooks.send_cancellation, "send_cancellation");
  note(hooks.forward_to_mail_addresses, "forward_to_mail_addresses");
  note(hooks.remote_guest_keys, "remote_guest_keys");
  note(hooks.write_sync_record, "write_sync_record");
  note(hooks.send_to_forward_address, "send_to_forward_address");
  note(hooks.send_to_user_email, "send_to_user_email");
  note(hooks.decline_before_delete, "decline_before_delete");
  return names;
}

}  // namespace mrv
