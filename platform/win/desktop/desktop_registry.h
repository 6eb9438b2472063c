// DesktopRegistry: the top-level windows of one Unix user's programs, shared between them, so that FindWindow,
// EnumWindows, PostMessage and SendMessage reach the windows of other programs (message 1065 between the
// monitor and the client).
//
// It lives in a folder that only the user may enter ($XDG_RUNTIME_DIR/marovane-desktop, else
// /tmp/marovane-desktop-UID): a table of window records under an open-file-description lock, and one datagram
// socket per program on which posted and sent messages arrive. A folder or table that belongs to another user,
// or that others may open, is refused, so no other account sees or reaches the user's windows.
//
// Window handles come from one 16-bit space: a program that joins claims one of 16 blocks of handle slots and
// makes its windows only there, so a handle read in one program names the same window in all of them (the
// monitor hands its handle to the client on the command line). A block whose program has ended (its process
// gone or started anew under the same number) is free again, and its windows leave the table.
//
// SendMessage to another program is a post with a wait for the answer, given up after a time limit; while it
// waits, messages that arrive for this program are served, so two programs sending to each other never lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/win/core/system.h"
#include "platform/win/core/types.h"

namespace mrv::win {

// A message that arrived from another program.
struct ArrivedMessage {
  bool sent = false;  // SendMessage: the sender waits for reply()
  HWND hwnd;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  int from_block = 0;
  std::uint32_t serial = 0;
  int from_pid = 0;  // the sending program's process, as the table names it
};

class DesktopRegistry {
 public:
  static constexpr int kBlocks = 16;
  static constexpr std::size_t kBlockSlots = 256;

  // The folder for this user: $XDG_RUNTIME_DIR/marovane-desktop, else /tmp/marovane-desktop-UID.
  static std::string default_folder();

  // Joins the registry in that folder (made, mode 0700, when missing). std::runtime_error when the folder or
  // its table belongs to another user or is open to others, or when every block is taken.
  explicit DesktopRegistry(std::string folder);
  ~DesktopRegistry();  // leaves: the block and its windows are given up
  DesktopRegistry(const DesktopRegistry&) = delete;
  DesktopRegistry& operator=(const DesktopRegistry&) = delete;

  int block() const { return block_; }
  // The window slots of the block, [first_slot, end_slot).
  std::size_t first_slot() const;
  std::size_t end_slot() const;
  bool is_own(HWND hwnd) const;  // a handle from this program's block

  // This program's top-level windows as they are now, replacing those published before.
  void publish(const std::vector<OtherWindow>& windows);
  // The windows of the other programs that are still running, in table order.
  std::vector<OtherWindow> others() const;
  std::optional<OtherWindow> other(HWND hwnd) const;

  // False when no running program has that window.
  bool post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The answer, or nothing when there is no such window or no answer came within timeout_ms. Messages for this
  // program that arrive meanwhile go to serve (which answers sent ones with reply()).
  std::optional<LRESULT> send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int timeout_ms,
                              const std::function<void(const ArrivedMessage&)>& serve);
  void reply(const ArrivedMessage& sent, LRESULT result);

  // The socket to wait on, and the messages waiting on it now.
  int socket_fd() const { return socket_; }
  std::vector<ArrivedMessage> receive();

 private:
  struct Table;
  class Lock;
  std::string socket_path(int block) const;
  int block_of(HWND hwnd) const;  // the running program whose window it is, or -1
  int pid_of(int block) const;     // the process of a running program's block, or 0
  bool send_datagram(int block, const void* data, std::size_t size);

  std::string folder_;
  int table_ = -1;
  int socket_ = -1;
  int block_ = -1;
  std::uint32_t token_ = 0;
  std::uint32_t next_serial_ = 1;
  std::vector<ArrivedMessage> early_;  // arrived while a send waited, not yet handed out
  std::set<std::uint32_t> waiting_;   // the sends waiting for an answer, the latest innermost
  std::map<std::uint32_t, LRESULT> answers_;  // answers to outer sends that an inner one read
};

}  // namespace mrv::win
