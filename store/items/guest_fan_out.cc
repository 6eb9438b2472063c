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
#include <utility>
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

// A worker's session as a fresh one would be for this save: the state a guest's write reads copied from the
// caller's session, and every word, cache and copy the last save left in it (the day-index cache, the header
// copies, the opener's and file layer's last words, the member-set cache) put back as made, since another
// client may have changed any file since.
void renew(Session& to, const Session& from) {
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
  to.avail_loss_reported = false;
  to.opener = OpenerState{};
  const OpenerState& o = from.opener;
  to.opener.policy = o.policy;
  to.opener.group_file_name = o.group_file_name;
  to.opener.index_group_file_name = o.index_group_file_name;
  to.opener.use_sname_index = o.use_sname_index;
  to.opener.selected_group = o.selected_group;
  to.opener.avail_file_name = o.avail_file_name;
  to.file_layer = FileLayerState{};
  const FileLayerState& f = from.file_layer;
  to.file_layer.netware_connection = f.netware_connection;
  to.file_layer.vines_present = f.vines_present;
  to.file_layer.local_drive_limit = f.local_drive_limit;
  to.file_layer.system_options = f.system_options;
  to.file_layer.network_storage = f.network_storage;
  to.file_layer.connection_number = f.connection_number;
  CLEAR_MEMBER_CACHE(to);
  to.dirstore = DirStoreState{};
  to.group_files = GroupFileState{};
  to.day_index = DayIndexCache{};
  to.kept_heap = KeptTextHeap{};
  to.book_hand_over = BookHandOver{};
  to.book_stats = BookStats{};
  to.day_list = DayListState{};
  to.journal = Journal{};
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

// The threads the session asks for; 1: the loop.
std::size_t wanted_workers(const Session& session, std::size_t count) {
  if (session.file_layer.rules != nullptr) return 1;
  const int wanted = session.parallel_fan_out.workers;
  if (wanted == 0) return count >= kAutoFanOutFrom ? kAutoWorkers : 1;
  return static_cast<std::size_t>(std::max(wanted, 1));
}

// The threads that write this many guests: never more than the guests.
std::size_t workers_for(const Session& session, std::size_t count) {
  return std::min(count, wanted_workers(session, count));
}

// One save's guests, shared by the workers while it runs.
struct Job {
  Job(const Session& caller_session, std::size_t guests, std::size_t writers,
      const std::function<void(Session&, std::size_t)>& write_guest)
      : caller(caller_session),
        count(guests),
        workers(writers),
        write(write_guest),
        outcomes(guests),
        queue(guests, writers * kGuestsAheadPerWorker) {}
  const Session& caller;  // only read until every worker is done
  const std::size_t count;
  const std::size_t workers;  // how many of the crew write
  const std::function<void(Session&, std::size_t)>& write;
  std::vector<GuestOutcome> outcomes;
  GuestQueue queue;
};

// A worker's part of a save: the guests it takes until none is left. Its session is renewed before its
// first guest; a worker that finds none left (woken late) touches nothing.
void write_guests(Worker& w, Job& job) {
  bool renewed = false;
  while (auto taken = job.queue.take()) {
    Session& s = *w.session;
    const std::size_t i = *taken;
    GuestOutcome& out = job.outcomes[i];
    w.ui.into = &out.shown;
    try {
      if (!renewed) {
        renew(s, job.caller);
        w.known_damaged = s.damaged_books;
        renewed = true;
      }
      job.write(s, i);
    } catch (...) {
      out.error = std::current_exception();
    }
    job.queue.done(i, out.error != nullptr);
    if (s.damaged_books.size() != w.known_damaged.size()) {
      for (const std::string& path : s.damaged_books)
        if (!w.known_damaged.count(path)) out.damaged.push_back(path);
      w.known_damaged = s.damaged_books;
    }
    if (i + 1 == job.count || out.error) out.last_words = last_words_of(s);
  }
}

}  // namespace

// The workers kept for a session: a session each, and a thread each but the first, whose guests the caller's
// thread writes. Between saves the threads sleep on `wake_`.
struct FanOutCrew {
  FanOutCrew(const Session& caller, std::size_t count)
      : data_directory(caller.data_directory), clock(&caller.clock), workers(count) {
    for (Worker& w : workers) w.session.reset(new Session(make_session({data_directory, w.ui, caller.clock})));
    for (std::size_t k = 1; k < count; ++k) threads_.emplace_back([this, k] { serve(k); });
  }
  ~FanOutCrew() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  FanOutCrew(const FanOutCrew&) = delete;
  FanOutCrew& operator=(const FanOutCrew&) = delete;

  bool serves(const Session& caller, std::size_t count) const {
    return workers.size() == count && data_directory == caller.data_directory && clock == &caller.clock;
  }

  // Writes the job's guests on as many workers as it asks for; returns once all of them are done with it.
  void run(Job& job) {
    {
      std::lock_guard lock(mutex_);
      job_ = &job;
      ++round_;
    }
    for (std::size_t k = 1; k < job.workers; ++k) wake_.notify_one();
    write_guests(workers[0], job);
    std::unique_lock lock(mutex_);
    job_ = nullptr;
    idle_.wait(lock, [&] { return busy_ == 0; });
  }

  const std::string data_directory;
  const Clock* const clock;
  std::vector<Worker> workers;

 private:
  void serve(std::size_t k) {
    std::uint64_t seen = 0;
    for (;;) {
      Job* job = nullptr;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || round_ != seen; });
        if (stop_) return;
        seen = round_;
        if (job_ == nullptr) continue;  // woken after the save it was woken for had ended
        job = job_;
        ++busy_;
      }
      write_guests(workers[k], *job);
      std::lock_guard lock(mutex_);
      if (--busy_ == 0) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  Job* job_ = nullptr;
  std::uint64_t round_ = 0;
  int busy_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

namespace {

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
  const std::size_t size = wanted_workers(session, count);
  std::shared_ptr<FanOutCrew>& crew = session.parallel_fan_out.crew;
  if (!crew || !crew->serves(session, size)) {
    crew.reset();
    crew = std::make_shared<FanOutCrew>(session, size);
  }
  Job job(session, count, workers, write);
  crew->run(job);

  for (Worker& w : crew->workers) {
    session.book_stats.opens += std::exchange(w.session->book_stats.opens, 0);
    if (!session.file_layer.network_storage) session.file_layer.network_storage = w.session->file_layer.network_storage;
  }
  // The guests up to the first that failed, or all, as the loop would have left them.
  std::vector<GuestOutcome>& outcomes = job.outcomes;
  const std::size_t last = std::min(job.queue.first_failed(), count - 1);
  for (std::size_t i = 0; i <= last; ++i) {
    replay(session, outcomes[i].shown);
    session.damaged_books.insert(outcomes[i].damaged.begin(), outcomes[i].damaged.end());
  }
  if (outcomes[last].last_words) give_last_words(session, *outcomes[last].last_words);
  if (outcomes[last].error) std::rethrow_exception(outcomes[last].error);
}

}  // namespace mrv
