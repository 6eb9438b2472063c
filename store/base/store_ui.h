// StoreUi: everything the engine asks of a person. Each client fills it; tests script it; a headless one logs.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "store/base/user_set.h"

namespace mrv {

// Keys that the message dialog and the standard messages answer with.
enum MessageKey : int { kKeyNo = 0, kKeyOk = 13, kKeyYes = 13, kKeyCancel = 27 };

enum class MessageKind { kInformation, kError, kQuestion };

// The list a guest picker opens on: the people (and their groups) or the resources (and theirs).
enum class GuestList { kPeople, kResources };

class StoreUi {
 public:
  virtual ~StoreUi() = default;
  // The common message dialog: a text and a second line; returns the key that closed it.
  virtual int show_message(std::string_view text, std::string_view second_line, MessageKind kind) = 0;
  virtual void beep() = 0;
  // The hourglass while a busy file is retried.
  virtual void begin_wait() = 0;
  virtual void end_wait() = 0;
  // A string prompt whose field starts out holding the preset; nothing when cancelled. A secret prompt is
  // masked and its answer never logged.
  virtual std::optional<std::string> prompt_string(int prompt_kind, std::string_view text, std::size_t max_length,
                                                   bool secret, std::string_view preset = {}) = 0;
  // The guest picker, opened on the item's guest set over the list asked for: the confirmed selection,
  // nothing when cancelled.
  virtual std::optional<UserSet> select_guests(const UserSet& guests, GuestList list) = 0;
};

// Shows the hourglass for its lifetime.
class WaitCursor {
 public:
  explicit WaitCursor(StoreUi& ui) : ui_(ui) { ui_.begin_wait(); }
  ~WaitCursor() { ui_.end_wait(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  StoreUi& ui_;
};

// Answers from a script and records every call, for tests.
class ScriptedUi : public StoreUi {
 public:
  struct Event {
    std::string kind;  // "message", "beep", "wait", "unwait", "prompt"
    std::string text;
    std::string second_line;  // a prompt's preset; a guest selection's list ("people", "resources")
  };

  std::vector<Event> events;
  std::deque<int> message_answers;  // keys for show_message; 13 when the script has run out
  std::function<void()> on_message;  // runs while a message shows: a test looks at the screen behind it
  // What the field holds when the prompt closes (kEnter: the preset as it stood); nothing when the script has
  // run out.
  std::deque<std::optional<std::string>> prompt_answers;
  static constexpr std::string_view kEnter = "\r";
  std::deque<std::optional<UserSet>> guest_selections;     // cancelled when the script has run out
  int wait_depth = 0;

  int show_message(std::string_view text, std::string_view second_line, MessageKind kind) override;
  void beep() override;
  void begin_wait() override;
  void end_wait() override;
  std::optional<std::string> prompt_string(int prompt_kind, std::string_view text, std::size_t max_length,
                                           bool secret, std::string_view preset = {}) override;
  std::optional<UserSet> select_guests(const UserSet& guests, GuestList list) override;

  int count(std::string_view kind) const;
  const Event* last(std::string_view kind) const;
};

// Logs messages to a stream and answers OK; prompts and the guest picker get nothing. For tools and batch runs.
class HeadlessUi : public StoreUi {
 public:
  explicit HeadlessUi(std::ostream& log) : log_(log) {}
  int show_message(std::string_view text, std::string_view second_line, MessageKind kind) override;
  void beep() override {}
  void begin_wait() override {}
  void end_wait() override {}
  std::optional<std::string> prompt_string(int prompt_kind, std::string_view text, std::size_t max_length,
                                           bool secret, std::string_view preset = {}) override;
  std::optional<UserSet> select_guests(const UserSet& guests, GuestList list) override;

 private:
  std::ostream& log_;
};

}  // namespace mrv
