// Session: the engine's state for one client (data directory, UI seam, clock, opener state, caches).
// Routines take it explicitly, so two clients can run in one process and a routine's inputs show at its call.
#pragma once

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "store/users/activity_file.h"
#include "store/books/book_state.h"
#include "store/base/client_flavour.h"
#include "store/base/client_state.h"
#include "store/base/clock.h"
#include "store/directory/dir_state.h"
#include "store/books/display_ring.h"
#include "store/books/edit_buffer.h"
#include "store/base/engine_hooks.h"
#include "store/exchange/exchange_state.h"
#include "store/dates/installed_range.h"
#include "store/base/intl_settings.h"
#include "store/base/journal.h"
#include "store/base/key_letters.h"
#include "store/books/list_state.h"
#include "store/files/opener_state.h"
#include "store/base/scratch_sets.h"
#include "store/base/store_ui.h"
#include "store/users/user_directory.h"
#include "store/users/user_lookup.h"

namespace mrv {

struct RetrySettings {
  // Pause between attempts at a busy file: a 1990s file server took a round trip, a local open fails at once.
  std::chrono::microseconds pause{5000};
};

// The guests' copies of a save written by this many threads at once, each guest's book and notice by one
// thread, one guest at a time. Whatever the count, the caller sees what the one-after-another order gives;
// only the order in which different guests' files are written may differ. A client with its own file rules
// (the DOS client) keeps the one-after-another order.
// workers: 0 (the default) lets the save choose by its number of guests (guest_fan_out.h); a number above 0
// is used for every save with more than one guest, 1 writing them one after another in guest order.
struct FanOutCrew;  // the worker threads and their sessions (guest_fan_out.cc)
struct FanOutSettings {
  int workers = 0;
  // Made by the first save that fans out and kept for the session, so later saves start no thread and build
  // no session.
  std::shared_ptr<FanOutCrew> crew;
};

struct Session;

// What a client gives the engine to work with.
struct SessionOptions {
  std::string data_directory;  // host path, no trailing separator
  StoreUi& ui;
  const Clock& clock;
};

// The one assembly of the engine: a Session with every engine hook that exists installed (the directory store
// behind the user routines, and so on). Defined with the hooks' providers in store/engine/make_session.cc, the
// only place that can build a Session, so no program or fixture runs with a hook missing.
Session make_session(const SessionOptions& options);

// The right to build a Session, held by make_session alone.
class SessionAssembly {
  SessionAssembly() = default;
  friend Session make_session(const SessionOptions& options);
};

struct Session {
  Session(SessionAssembly, std::string data_dir, StoreUi& ui_seam, const Clock& clk, EngineHooks engine_hooks)
      : data_directory(std::move(data_dir)), ui(ui_seam), clock(clk), hooks(std::move(engine_hooks)) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::string data_directory;  // host path, no trailing separator
  StoreUi& ui;
  const Clock& clock;
  ClientFlavour flavour = ClientFlavour::kWindows;
  RetrySettings retry;
  FanOutSettings parallel_fan_out;
  const UserLookup* users = nullptr;  // none: no user is in use
  InstalledRange range;  // copied from the SystemHeader when it is loaded
  OpenerState opener;
  FileLayerState file_layer;
  ScratchPool scratch;
  ClientState client;
  UserDirectory directory;  // set as `users` once a header is loaded
  ActivityState activity;
  EngineHooks hooks;
  DirStoreState dirstore;
  GroupFileState group_files;
  DayIndexCache day_index;
  KeptTextHeap kept_heap;
  BookHandOver book_hand_over;
  BookStats book_stats;
  ItemHeaderWriter* item_headers = &book_header_writer();  // for the text routines that change a record
  IntlSettings intl;  // the client's international settings and the user's display flags
  DayListState day_list;  // the current day list and the list readers' switches
  EditBuffer edit;        // the item being edited
  DisplayRings rings;     // the item and name rows of the views and dialogs
  std::set<std::string> damaged_books;  // books whose damage was reported in this session
  bool avail_loss_reported = false;     // a lost availability update was reported in this session
  Journal journal;
  // Accounts besides root whose marker files open the manager's functions without a password (a setting).
  std::vector<std::uint32_t> marker_file_owners;
  ExchangeState exchange;               // the item-message and synchronisation switches
  KeyLetters key_letters;               // the status codes' letters and the am/pm letters (LOAD_KEY_LETTERS)
};

}  // namespace mrv
