/*
 * Carries out one import, export or synchronisation for a single entry. RUN_XFERON_TRANSFER picks
 * the entry, has the engine write the transfer file when the entry exports, and hands over to the
 * step for the entry's letter. That step moves data between the outside file and the two work
 * files, and import_work_file then brings the import work file into the book. The steps share a
 * Run, which gathers messages and counts for the result and passes texts on to the client's hooks.
 */
#include "win/accessories/xferon/xferon_run.h"

#include "platform/dosfs/dosfs.h"
#include "store/base/guest_access.h"
#include "store/exchange/import_incoming.h"
#include "store/files/file_layer.h"
#include "store/maintenance/transfer_file.h"
#include "store/users/access_rights.h"
#include "store/users/user_records.h"
#include "win/accessories/xferon/xferon_export.h"
#include "win/accessories/xferon/xferon_files.h"
#include "win/accessories/xferon/xferon_import.h"
#include "win/accessories/xferon/wizard_link.h"

namespace mrv::xferon {
namespace {

// WinExec reports success with a value above 31, so a result of 32 or more counts as started in
// intellilink.
constexpr unsigned kWinExecFailed = 32;

// Turns the cursor back on the early return of a failed export as well. It keeps a reference to
// the hooks, which must outlive it, and it cannot be copied, because a copy would switch the
// cursor off twice.
class WaitCursor {
 public:
  explicit WaitCursor(const XferonHooks& hooks) : hooks_(hooks) {
    if (hooks_.wait_cursor) hooks_.wait_cursor(true);
  }
  ~WaitCursor() {
    if (hooks_.wait_cursor) hooks_.wait_cursor(false);
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  const XferonHooks& hooks_;
};

struct Run {
  Session& session;
  const XferonRun& run;
  const XferonHooks& hooks;
  XferonResult result;

  void status(std::string_view text) const {
    if (hooks.status) hooks.status(text);
  }
  // The text is kept in the result even when the client gave no message hook.
  void message(std::string_view text) {
    result.messages.emplace_back(text);
    if (hooks.message) hooks.message(text);
  }
};

bool exports(const XferonOption& e) { return e.action == 'S' || e.action == 'E'; }
bool imports(const XferonOption& e) { return e.action == 'S' || e.action == 'I'; }

// A guest imports into the book he holds only with the right to make entries in it.
bool may_import(Session& session) {
  if (!session.client.guest_access) return true;
  return (session.client.guest_rights & kRightCreateModify) != 0;
}

void intellilink(Run& r, const TransferFileSet& files) {
  // The two paths are put into WIN.INI before the program is started, so that they are there when
  // it looks for them.
  if (r.hooks.write_ilwin) {
    r.hooks.write_ilwin("MRVEXPFILE", files.export_file);
    r.hooks.write_ilwin("MRVIMPFILE", files.import_file);
  }
  const std::string directory = r.hooks.read_ilwin ? r.hooks.read_ilwin("ILWINDIR") : std::string();
  UserRecord me{};
  READ_USER_NAME(r.session, r.run.user, &me, false);
  // An empty directory or a missing hook counts as not started and ends in the same message as a
  // failed start.
  const bool started = !directory.empty() && r.hooks.win_exec &&
                       r.hooks.win_exec(directory + "\\ilwinmrv.exe /U" + std::string(field_text(me.name))) >=
                           kWinExecFailed;
  if (!started) r.message("Error, could not spawn IntelliLink");
}

void outrider(Run& r, const XferonOption& e, const TransferFileSet& files) {
  const OutsideName name = outside_file_name('S', files.outside, r.run.user);
  const auto path = outside_path(name.name);
  // The copy in comes before the copy out, because a synchronisation uses the same outside file
  // for both. When the copy in fails, the return leaves the outside file as it was.
  if (imports(e) && !(path && COPY_FILE_WITH_DATE(r.session, *path, files.import_file))) {
    r.message("Error: Outrider file not found.");
    return;
  }
  if (exports(e) && !(path && COPY_FILE_WITH_DATE(r.session, files.export_file, *path)))
    r.message("Error: Outrider file could not be written.");
}

// The transfer of the outside file for the options whose file this accessory reads and writes itself.
void outside_form(Run& r, const XferonOption& e, const TransferFileSet& files) {
  const OutsideName name = outside_file_name(static_cast<char>(e.letter), files.outside, r.run.user);
  if (name.fault) return r.message(*name.fault);
  // Only the ASCII form has an import here. In a synchronisation it runs before the export, which
  // writes to the file just read.
  if (e.letter == 'A' && imports(e)) {
    const AsciiImport in = IMPORT_XFERON_ASCII(r.session, r.run.user, e, name.name, files.import_file,
                                               r.hooks.status);
    r.result.skipped = in.skipped;
    if (in.fault) return r.message(*in.fault);
  }
  if (exports(e)) {
    // The exported count is the number of status calls the writer makes, so it depends on one call
    // for each item.
    auto counted = [&r](std::string_view text) {
      ++r.result.exported;
      r.status(text);
    };
    if (auto fault = WRITE_XFERON_EXPORT(r.session, r.run.user, e, files.export_file, name.name, counted))
      r.message(*fault);
  }
}

void organiser(Run& r, const XferonOption& e, const TransferFileSet& files) {
  WizardLink link;
  link.status = r.hooks.status;
  link.pause = r.hooks.pause;
  const WizardExchange w = RUN_WIZARD_EXCHANGE(r.session, r.run.user, e, files, r.run.from, r.run.to, link);
  r.result.skipped += w.skipped;
  for (const std::string& text : w.messages) r.message(text);
}

void import_work_file(Run& r, const TransferFileSet& files) {
  // No work file means that no step produced an item; import_ran then stays false.
  if (!FILE_EXISTS(files.import_file)) return;
  if (!may_import(r.session)) {
    SHOW_GUEST_DENIED(r.session);
  } else {
    r.status("Importing Data to Marovane, Please wait");
    ImportOptions mode;
    mode.mode = 6;
    const ImportOutcome outcome = IMPORT_INCOMING(r.session, r.run.user, files.import_file, mode);
    r.result.imported = outcome.added;
    r.result.import_ran = true;
  }
  // The work file goes even when the guest was refused, so his data does not wait for a later run.
  dosfs::remove(files.import_file);
}

}  // namespace

XferonResult RUN_XFERON_TRANSFER(Session& session, const XferonRun& run, const XferonHooks& hooks) {
  Run r{session, run, hooks, {}};
  const WaitCursor cursor(hooks);
  XferonOption e{};
  if (run.entry) {
    e = *run.entry;
  } else {
    XferonRecord record{};
    LOAD_XFERON_SETTINGS(session, run.user, record);
    const XferonOption* last = entry_of(record, record.last_used);
    // A new record has 0 as its last used letter, which names no entry. The empty option then
    // neither exports nor imports, and the switch reports an invalid type.
    e = last ? *last : XferonOption{};
  }
  const TransferFileSet files = BUILD_XFERON_FILE_NAMES(session, run.user, e);
  dosfs::remove(files.import_file);  // what an earlier run left is not this run's
  if (exports(e)) {
    r.status("Exporting Data from Marovane, Please wait");
    if (!WRITE_TRANSFER_FILE(session, run.user, run.from, run.to)) {
      r.message("Error:  No data has been exported from Marovane.");
      // Ends the run before any outside file is touched; a synchronisation loses its import half
      // too.
      return r.result;
    }
  }
  switch (e.letter) {
    case 'A': case 'P': case 'C': outside_form(r, e, files); break;
    case 'I': intellilink(r, files); break;
    case 'S': outrider(r, e, files); break;
    case 'W': organiser(r, e, files); break;
    default: r.message("Invalid download type selected."); break;
  }
  if (imports(e)) import_work_file(r, files);
  return r.result;
}

}  // namespace mrv::xferon
