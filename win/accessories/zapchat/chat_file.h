// A chat between two users of one data directory is a file of 1,024 bytes in its \T: the caller's half at 0,
// the callee's at 512, named by the callee's number and then the caller's, three digits each ("045007" when
// user 7 calls user 45), or four digits each when either number is 1000 or more. Each side writes only its
// own half, with one write, and reads the other's once a second; neither locks it. A half is eight lines of 62
// characters, or a status text at byte 200 in zeros, which the reader shows on the fourth line from the
// fifteenth column. Whoever closes last deletes the file: the exclusive open succeeds only for the last.
//
// A call is placed by writing both halves first and only then raising the callee's chat bit (0x0040), so a
// poll in between never finds the bit without its file. The answer takes only the chat bit, never the other
// news bits, and only a file whose name names another user of the installation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/base/session.h"

namespace mrv::accessories {

inline constexpr std::size_t kChatHalf = 512;
inline constexpr std::size_t kChatLines = 8;
inline constexpr std::size_t kChatLineWidth = 62;
inline constexpr std::size_t kChatText = kChatLines * kChatLineWidth;  // 496
inline constexpr std::size_t kStatusAt = 200;
inline constexpr std::uint16_t kChatBit = 0x0040;
inline constexpr int kCallingText = 41, kRespondedText = 42, kExitedText = 43;

using ChatHalf = std::array<std::uint8_t, kChatHalf>;

// The chat's state, one chat at a time per program.
struct ChatState {
  bool caller = false;  // the side: writes at 0 as the caller, at 512 as the callee
  int partner = 0;
  int own = 0;
  dosfs::Handle handle = 0;  // 0 while the file is not open
  std::string path;
  int idle_countdown = 0;
  bool window_open = false;
};

// Three digits ("007", "045"), four from 1000 on.
std::string FORMAT_USER_NUMBER(int number);
// The file's name: the callee's digits, then the caller's, both four when either needs four.
std::string chat_file_name(int callee, int caller);

// The user's name as his record holds it, without trailing blanks; empty when there is none.
std::string GET_USER_NAME(Session& session, int number);

// The caller's side: the file made with both halves (41 for the callee, a blank for the caller), then the
// callee's chat bit. False, with no file and no bit, when the partner is the caller himself or not a user, or
// the file cannot be made.
bool PLACE_ZAPCHAT_CALL(Session& session, ChatState& chat, int own, int partner);
// The callee's side: a waiting call for `own` found in \T, its chat bit taken (unless the caller's poll took
// it already). The file is opened when the window opens (open_chat_file).
bool ANSWER_ZAPCHAT_CALL(Session& session, ChatState& chat, int own, bool take_bit = true);
// Opens the file read/write, sharing with the partner; a failed open leaves the handle 0, and every later read
// and write then does nothing.
void open_chat_file(ChatState& chat);

// The own half: the text as it stands, or a status text at 200 in zeros.
void WRITE_CHAT_HALF(ChatState& chat, const ChatHalf& buffer);
void write_chat_status(ChatState& chat, std::string_view status);
// The partner's half; false when it cannot be read.
bool READ_CHAT_HALF(ChatState& chat, ChatHalf& buffer);

// The partner's half as it shows: zero bytes as blanks, the eight lines joined by CR, LF and a blank.
std::string chat_display_text(const ChatHalf& half);
// The own half from the local text's lines: the last eight, each cut or padded to 62 characters.
ChatHalf chat_half_of_lines(const std::vector<std::string>& lines);

// The window has closed: status 43 into the own half, the file closed, and deleted when the partner no longer
// has it open.
void end_chat(ChatState& chat);

}  // namespace mrv::accessories
