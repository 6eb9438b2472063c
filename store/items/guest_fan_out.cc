#include "store/items/guest_fan_out.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace mrv {

namespace {

// One thing a guest's write showed the user, kept for the replay.
struct Shown {
  enum class Kind { kMessage, kBeep, kWait, kUnwait };
  Kind kind = Kind::kMessage;
  std::string text;
  std::string second_line;
  MessageKind message_kind = MessageKind::kInformation;
};

// A worker's UI: it keeps what each guest's write shows for the replay in the caller's UI. A message is
// answered as a closed error box is (OK); a guest's write asks no question and picks nobody.
class KeptUi : public StoreUi {
 public:
  std::vector<Shown>* into = nullptr;

  int show_message(std::string_view text, std::string_view second_line, MessageKind kind) override {
    into->push_back({Shown::Kind::kMessage, std::string(text), std::string(second_line), kind});
    return kKeyOk;
  }
  void beep() override { into->push_back({Shown::Kind::kBeep, {}, {}, {}}); }
  void begin_wait() override { into->push_back({Shown::Kind::kWait, {}, {}, {}}); }
  void end_wait() override { into->push_back({Shown::Kind::kUnwait, {}, {}, {}}); }
  std::optional<std::string> prompt_string(int, std::string_view, std::size_t, bool, std::string_view) override {
    return std::nullopt;
  }
  std::optional<UserSet> select_guests(const UserSet&, GuestList) override { return std::nullopt; }
};

// The session words a guest's write leaves behind for whoever reads them next.
struct LastWords {
  std::string data_path;
  std::string opened_last_path;
  std::uint16_t last_open_error = 0;
  bool open_created = false;
  int last_open_attempts = 0;
  ActivityHeader header_copy{};
  DayIndexCache day_index{};
  std::int16_t last_seek_handle = 0;
  std::int32_t last_seek_offset = 0;
};

LastWords last_words_of(const Session& s) {
  return {s.opener.data_path,       s.opener.opened_last_path,  s.opener.last_open_error,
          s.opener.open_created,    s.opener.last_open_attempts, s.activity.header_copy,
          s.day_index,              s.file_layer.last_seek_handle, s.file_layer.last_seek_offset};
}

void give_last_words(Session& s, const LastWords& w) {
  s.opener.data_path = w.data_path;
  s.opener.opened_last_path = w.opened_last_path;
  s.opener.last_open_error = w.last_open_error;
  s.opener.open_created = w.open_created;
  s.opener.last_open_attempts = w.last_open_attempts;
  *s.opener.opened_last = 0;  // the guest's files are closed
  s.activity.header_copy = w.header_copy;
  s.day_index = w.day_index;
  s.file_layer.last_seek_handle = w.last_seek_handle;
  s.file_layer.last_seek_offset = w.last_seek_offset;
}

// What one guest's write gave, kept by its index.
struct GuestOutcome {
  std::vector<Shown> shown;
  std::vector<std::string> damaged;  // books first reported damaged by this guest's write
  std::exception_ptr error;
  std::optional<LastWords> last_words;  // kept for the last guest, and for one that failed
};

// The state a guest's write reads, copied from the caller's session into a worker's.
void copy_client_state(const Session& from, Session& to) {
  to.flavour = from.flavour;
  to.retry = from.retry;
  to.range = from.range;
  to.client = from.client;
  to.directory = from.directory;
  to.users = from.users == &from.directory ? &to.directory : from.users;
  to.activity = from.activity;
  to.hooks = from.hooks;
  to.intl = from.intl;
  to.exchange = from.exchange;
  to.item_headers = from.item_headers;
  to.damaged_books = from.damaged_books;
  const OpenerState& o = from.opener;
  to.opener.policy = o.policy;
  to.opener.group_file_name = o.group_file_name;
  to.opener.index_group_file_name = o.index_group_file_name;
  to.opener.use_sname_index = o.use_sname_index;
  to.opener.selected_group = o.selected_group;
  to.opener.avail_file_name = o.avail_file_name;
  const FileLayerState& f = from.file_layer;
  to.file_layer.netware_connection = f.netware_connection;
  to.file_layer.vines_present = f.vines_present;
  to.file_layer.local_drive_limit = f.local_drive_limit;
  to.file_layer.system_options = f.system_options;
  to.file_layer.network_storage = f.network_storage;
  to.file_layer.connection_number = f.connection_number;
}

struct Worker {
  KeptUi ui;
  std::unique_ptr<Session> session;
  std::set<std::string> known_damaged;
};

// Which guest comes next, in guest order. No guest is begun more than `window` after the first one not yet
// done, so a guest that waits (for a file another client holds) or fails has fewer than `window` guests begun
// after it; once a guest has failed, none is begun after it at all.
class GuestQueue {
 public:
  GuestQueue(std::size_t count, std::size_t window)
      : count_(count), window_(window), first_failed_(count), done_(count, false) {}

  // The next guest to write, or nothing when there is none left to begin.
  std::optional<std::size_t> take() {
    std::unique_lock lock(mutex_);
    free_.wait(lock, [&] { return next_ >= count_ || next_ > first_failed_ || next_ < first_open_ + window_; });
    if (next_ >= count_ || next_ > first_failed_) return std::nullopt;
    return next_++;
  }
  void done(std::size_t guest, bool failed) {
    {
      std::lock_guard lock(mutex_);
      done_[guest] = true;
      while (first_open_ < count_ && done_[first_open_]) ++first_open_;
      if (failed) first_failed_ = std::min(first_failed_, guest);
    }
    free_.notify_all();
  }
  std::size_t first_failed() {
    std::lock_guard lock(mutex_);
    return first_failed_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable free_;
  const std::size_t count_;
  const std::size_t window_;
  std::size_t next_ = 0;
  std::size_t first_open_ = 0;  // the first guest not done yet
  std::size_t first_failed_;
  std::vector<bool> done_;
};

std::size_t workers_for(const Session& session, std::size_t count) {
  if (session.file_layer.rules != nullptr) return 1;
  int wanted = session.parallel_fan_out.workers;
  if (wanted == 0) wanted = count >= kAutoFanOutFrom ? kAutoWorkers : 1;
  return std::min<std::size_t>(count, static_cast<std::size_t>(std::max(wanted, 1)));
}

// What one guest's write showed, shown again through the caller's UI.
void replay(Session& session, const std::vector<Shown>& shown) {
  for (const Shown& s : shown) {
    switch (s.kind) {
      case Shown::Kind::kMessage: session.ui.show_message(s.text, s.second_line, s.message_kind); break;
      case Shown::Kind::kBeep: session.ui.beep(); break;
      case Shown::Kind::kWait: session.ui.begin_wait(); break;
      case Shown::Kind::kUnwait: session.ui.end_wait(); break;
    }
  }
}

}  // namespace

bool fans_out(const Session& session, std::size_t count) { return workers_for(session, count) > 1; }

void for_each_guest(Session& session, std::size_t count, const std::function<void(Session&, std::size_t)>& write) {
  const std::size_t workers = workers_for(session, count);
  if (workers <= 1) {
    for (std::size_t i = 0; i < count; ++i) write(session, i);
    return;
  }

  std::vector<GuestOutcome> outcomes(count);
  std::vector<Worker> crew(workers);
  GuestQueue queue(count, workers * kGuestsAheadPerWorker);

  // Each worker makes its session in its own thread; the caller's session is only read until the join.
  auto run = [&](Worker& w) {
    w.session.reset(new Session(make_session({session.data_directory, w.ui, session.clock})));
    Session& s = *w.session;
    copy_client_state(session, s);
    w.known_damaged = s.damaged_books;
    while (auto taken = queue.take()) {
      const std::size_t i = *taken;
      GuestOutcome& out = outcomes[i];
      w.ui.into = &out.shown;
      try {
        write(s, i);
      } catch (...) {
        out.error = std::current_exception();
      }
      queue.done(i, out.error != nullptr);
      if (s.damaged_books.size() != w.known_damaged.size()) {
        for (const std::string& path : s.damaged_books)
          if (!w.known_damaged.count(path)) out.damaged.push_back(path);
        w.known_damaged = s.damaged_books;
      }
      if (i + 1 == count || out.error) out.last_words = last_words_of(s);
    }
  };
  {
    std::vector<std::jthread> threads;
    for (std::size_t k = 1; k < workers; ++k) threads.emplace_back(run, std::ref(crew[k]));
    run(crew[0]);
  }

  for (const Worker& w : crew) {
    session.book_stats.opens += w.session->book_stats.opens;
    if (!session.file_layer.network_storage) session.file_layer.network_storage = w.session->file_layer.network_storage;
  }
  // The guests up to the first that failed, or all, as the loop would have left them.
  const std::size_t last = std::min(queue.first_failed(), count - 1);
  for (std::size_t i = 0; i <= last; ++i) {
    replay(session, outcomes[i].shown);
    session.damaged_books.insert(outcomes[i].damaged.begin(), outcomes[i].damaged.end());
  }
  if (outcomes[last].last_words) give_last_words(session, *outcomes[last].last_words);
  if (outcomes[last].error) std::rethrow_exception(outcomes[last].error);
}

}  // namespace mrv
