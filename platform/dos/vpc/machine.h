// The virtual PC of one terminal session: a POSIX shared-memory object (owner-only) that every DOS program of
// the session maps, laid out as machine_layout.h says. Also the atomic access, futex waits and the shared locks
// that the processes of a session coordinate with. The host holds an open-file-description lock on the object
// for as long as it runs, so whether a session's host lives is known without trusting a stored process id
// (which a dead host's successor in the process table may carry). Requests reach the host through a futex
// doorbell in the shared area, never through a signal to a stored id.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/vpc/machine_layout.h"

namespace mrv::vpc {

class Machine {
 public:
  // A new session whose host is this process; fails (nullopt) when the name is taken or invalid (letters,
  // digits, '-' and '_', 1 to 31), errno then saying why.
  static std::optional<Machine> create(std::string_view session);
  // Refuses an object that is not this Unix user's, whose mode is not 0600, or of another layout.
  static std::optional<Machine> attach(std::string_view session);
  // A machine of this process only, for tests.
  static Machine create_private();
  static bool valid_session_name(std::string_view session);
  // The sessions of this user that exist now.
  static std::vector<std::string> list_sessions();
  // Removes the session's name; mappings stay valid until they are dropped.
  static void remove(std::string_view session);
  // Whether some host holds the session object's mark, read without attaching (so also for an object of
  // another layout or size); true when it cannot be told.
  static bool host_mark_held(std::string_view session);

  // Whether the session's host still runs (always true for a private machine and for the host itself).
  bool host_alive() const;

  Machine(Machine&& other) noexcept;
  Machine& operator=(Machine&& other) noexcept;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
  ~Machine();

  std::uint8_t* memory() const { return base_; }
  std::uint8_t* at(std::uint16_t segment, std::uint16_t offset = 0) const {
    return base_ + linear_address(segment, offset);
  }
  template <typename Record>
  Record& record_at(std::uint16_t segment, std::uint16_t offset = 0) const {
    static_assert(alignof(Record) == 1);
    return *reinterpret_cast<Record*>(at(segment, offset));
  }
  BiosDataArea& bda() const { return record_at<BiosDataArea>(kBiosDataSegment); }
  DosArea& dos() const { return record_at<DosArea>(kDosAreaSegment); }
  ControlArea& control() const { return *reinterpret_cast<ControlArea*>(base_ + kAddressSpaceBytes); }
  std::uint8_t* extended_memory() const { return base_ + kExtendedMemoryOffset; }
  std::uint8_t* expanded_memory() const { return base_ + kExpandedMemoryOffset; }
  FarPtr& vector(std::uint8_t number) const { return record_at<FarPtr>(0, static_cast<std::uint16_t>(number * 4)); }
  const std::string& session() const { return session_; }

 private:
  Machine(std::uint8_t* base, std::string session, int fd) : base_(base), session_(std::move(session)), fd_(fd) {}
  std::uint8_t* base_ = nullptr;
  std::string session_;
  int fd_ = -1;  // the shared-memory object, kept open for the host's lock
};

// Sets up a fresh machine as the BIOS and the kernel leave it at start: vectors, BIOS data, the DOS area, an
// empty memory arena, blank colour text screen, the clock at `ticks` on day `day_number`.
void power_on(Machine& machine, std::uint32_t ticks, std::uint16_t day_number);

inline std::atomic_ref<std::uint32_t> atomic_word(le32& field) {
  return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(field.bytes));
}
inline std::atomic_ref<std::uint16_t> atomic_word(le16& field) {
  return std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(field.bytes));
}
inline std::atomic_ref<std::uint8_t> atomic_byte(std::uint8_t& field) { return std::atomic_ref<std::uint8_t>(field); }

// Futex on a shared 32-bit word: waits while it holds `expected`, at most `timeout`; true when woken or changed.
bool futex_wait(le32& word, std::uint32_t expected, std::chrono::milliseconds timeout);
void futex_wake_all(le32& word);

// Makes the mutex a robust process-shared one; at power-on, before any process uses it.
void init_shared_mutex(SharedMutex& mutex);

// A shared lock held for a scope. When its last owner died holding it, `repair` runs (with the lock held)
// to check and mend what that owner may have left half changed, and only then is the lock marked
// consistent again.
class SharedLock {
 public:
  using Repair = std::function<void()>;
  explicit SharedLock(SharedMutex& mutex, Repair repair = {});
  // Gives up after `patience` (owns() tells): for a lock whose owner may be held stopped.
  SharedLock(SharedMutex& mutex, std::chrono::milliseconds patience, Repair repair = {});
  ~SharedLock();
  SharedLock(const SharedLock&) = delete;
  SharedLock& operator=(const SharedLock&) = delete;
  bool owns() const { return owns_; }
  // The lock came from an owner that died holding it (and was repaired).
  bool owner_died() const { return owner_died_; }

 private:
  void taken(int result, const Repair& repair);
  SharedMutex& mutex_;
  bool owns_ = false;
  bool owner_died_ = false;
};

// The lock of the host's queue of injected keys; a count left out of range by a writer that died is reset.
SharedLock lock_injected_keys(Machine& machine);

// Whether a process (or thread) id names a live task.
bool task_alive(std::uint32_t id);

// Tells the session's host that a request is waiting (process slots, injected keys, the clock).
void ring_host_doorbell(Machine& machine);

// Adds a line to the session's journal of events (a loop in a chain, a repair after a death).
void log_event(Machine& machine, std::string_view line);
// The journal's lines, oldest first.
std::string journal_text(Machine& machine);

}  // namespace mrv::vpc
