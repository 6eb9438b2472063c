/*
 * Sets up, reads, writes and removes the shared file through which two users chat. The caller's
 * side creates the file, fills both halves and keeps it open; the callee's side finds it by name
 * and fills in the state, but needs open_chat_file before it can read or write. From then on both
 * sides use the same functions, and the state's caller flag chooses the offsets. end_chat leaves a
 * last status, closes the file and tries to delete it.
 */
#include "win/accessories/zapchat/chat_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "store/base/texts.h"
#include "store/files/file_layer.h"
#include "store/users/activity_queue.h"
#include "store/users/user_records.h"

namespace mrv::accessories {
namespace {

constexpr int kFourDigitsFrom = 1000;
constexpr std::uint16_t kNormalFile = 0;

// User n has bit n - 1, so user 10 is bit 1 of byte 1. The range check must come first, because
// the number may come from a file name and indexes the bitmap.
bool allocated_user(const Session& session, int n) {
  if (n < 1 || n > kLastUserNumber) return false;
  return (session.directory.header.user_bitmap[(n - 1) / 8] & (1 << ((n - 1) % 8))) != 0;
}

std::string chat_directory(const Session& session) { return session.data_directory + "\\T\\"; }

std::uint32_t own_offset(const ChatState& chat) { return chat.caller ? 0 : kChatHalf; }
std::uint32_t partner_offset(const ChatState& chat) { return chat.caller ? kChatHalf : 0; }

ChatHalf status_half(std::string_view status) {
  ChatHalf half{};
  // The copy stops at 311 bytes (512 - 200 - 1), so a long status cannot run past the half and a
  // zero byte still follows it.
  std::memcpy(half.data() + kStatusAt, status.data(), std::min(status.size(), kChatHalf - kStatusAt - 1));
  return half;
}

bool write_at(dosfs::Handle h, std::uint32_t offset, const ChatHalf& half) {
  if (h <= 0 || !dosfs::seek(h, static_cast<std::int32_t>(offset), 0).ok()) return false;
  dosfs::Result<std::uint32_t> r = dosfs::write(h, half);
  return r.ok() && r.value == half.size();
}

// The partner a found name gives: the digits after the own ones, when they name another user.
int partner_in(const Session& session, std::string_view name, std::size_t own_digits, int own) {
  std::string_view rest = name.substr(own_digits);
  if (rest.size() != own_digits || !std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return 0;
  int n = 0;
  for (char c : rest) n = n * 10 + (c - '0');
  // Building the name again rejects a number written in the wrong width: for user 45, 00450007
  // gives 7, but that call's name is 045007.
  if (n == own || !allocated_user(session, n) || chat_file_name(own, n) != name) return 0;
  return n;
}

}  // namespace

std::string FORMAT_USER_NUMBER(int number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

std::string chat_file_name(int callee, int caller) {
  if (callee < kFourDigitsFrom && caller < kFourDigitsFrom) return FORMAT_USER_NUMBER(callee) + FORMAT_USER_NUMBER(caller);
  auto four = [](int n) {
    std::string d = std::to_string(n);
    return std::string(d.size() < 4 ? 4 - d.size() : 0, '0') + d;
  };
  return four(callee) + four(caller);
}

std::string GET_USER_NAME(Session& session, int number) {
  if (number <= 0) return {};
  UserRecord record{};
  READ_USER_NAME(session, number, &record, false);
  // Copied by the field's size, since a name that fills the field has no zero byte; find then
  // gives npos and the whole field is kept.
  std::string name(reinterpret_cast<const char*>(record.name), sizeof record.name);
  name = name.substr(0, name.find('\0'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

bool PLACE_ZAPCHAT_CALL(Session& session, ChatState& chat, int own, int partner) {
  if (partner == own || !allocated_user(session, partner)) return false;
  chat = ChatState{};
  chat.caller = true;
  chat.own = own;
  chat.partner = partner;
  chat.path = chat_directory(session) + chat_file_name(partner, own);
  MAKE_DIRECTORY_PATH(session.data_directory + "\\T");  // a data directory made without one
  dosfs::Handle created = CREATE_SHARED_FILE(session, chat.path, kNormalFile);
  if (created <= 0) return false;
  // The creating handle is given up for one opened in the shared mode that the callee uses too.
  CLOSE_FILE(created);
  open_chat_file(chat);
  if (chat.handle <= 0) return false;
  // The caller fills the callee's half this once. It is the half he polls, so he sees the calling
  // text until the callee writes over it.
  write_at(chat.handle, kChatHalf, status_half(text_by_number(kCallingText)));
  write_chat_status(chat, " ");
  SET_ACTIVITY_FLAGS(session, partner, kChatBit);
  return true;
}

bool ANSWER_ZAPCHAT_CALL(Session& session, ChatState& chat, int own, bool take_bit) {
  // Calls between users below 1000 have three digits each; a call with a user of 1000 or more, four.
  std::vector<std::string> forms{chat_file_name(kFourDigitsFrom, own).substr(4)};
  if (own < kFourDigitsFrom) forms.insert(forms.begin(), FORMAT_USER_NUMBER(own));
  for (const std::string& own_digits : forms) {
    const std::string pattern = chat_directory(session) + own_digits + std::string(own_digits.size(), '?') + ".";
    dosfs::FindData found;
    for (dosfs::Status s = dosfs::find_first(pattern, 0, found); s.ok(); s = dosfs::find_next(found)) {
      const int partner = partner_in(session, found.name, own_digits.size(), own);
      if (!partner) continue;
      chat = ChatState{};
      chat.caller = false;
      chat.own = own;
      chat.partner = partner;
      chat.path = chat_directory(session) + found.name;
      if (take_bit) UPDATE_ACTIVITY_FLAGS(session, own, static_cast<std::uint16_t>(~kChatBit));
      return true;
    }
  }
  return false;
}

void open_chat_file(ChatState& chat) {
  dosfs::Result<dosfs::Handle> r = dosfs::open(chat.path, dosfs::kReadWrite | dosfs::kDenyNone);
  chat.handle = r.ok() ? r.value : 0;
}

void WRITE_CHAT_HALF(ChatState& chat, const ChatHalf& buffer) { write_at(chat.handle, own_offset(chat), buffer); }

void write_chat_status(ChatState& chat, std::string_view status) { WRITE_CHAT_HALF(chat, status_half(status)); }

bool READ_CHAT_HALF(ChatState& chat, ChatHalf& buffer) {
  // Cleared first, so after a failed or short read the missing bytes show as blanks instead of the
  // buffer's old content. A short read still returns true.
  buffer.fill(0);
  if (chat.handle <= 0 || !dosfs::seek(chat.handle, static_cast<std::int32_t>(partner_offset(chat)), 0).ok()) return false;
  dosfs::Result<std::uint32_t> r = dosfs::read(chat.handle, buffer);
  return r.ok();
}

std::string chat_display_text(const ChatHalf& half) {
  std::string text;
  for (std::size_t line = 0; line < kChatLines; ++line) {
    if (line > 0) text += "\r\n ";
    for (std::size_t i = 0; i < kChatLineWidth; ++i) {
      const std::uint8_t c = half[line * kChatLineWidth + i];
      text += c == 0 ? ' ' : static_cast<char>(c);
    }
  }
  return text;
}

ChatHalf chat_half_of_lines(const std::vector<std::string>& lines) {
  ChatHalf half{};
  std::memset(half.data(), ' ', kChatText);
  const std::size_t first = lines.size() > kChatLines ? lines.size() - kChatLines : 0;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::memcpy(half.data() + (i - first) * kChatLineWidth, line.data(), std::min(line.size(), kChatLineWidth));
  }
  return half;
}

void end_chat(ChatState& chat) {
  write_chat_status(chat, text_by_number(kExitedText));
  if (chat.handle > 0) dosfs::close(chat.handle);
  chat.handle = 0;
  // The own handle must be closed by now, or it would itself make this exclusive open fail and the
  // file would stay.
  dosfs::Result<dosfs::Handle> last = dosfs::open(chat.path, dosfs::kReadWrite | dosfs::kDenyAll);
  if (!last.ok()) return;  // the partner still has it
  dosfs::close(last.value);
  dosfs::remove(chat.path);
}

}  // namespace mrv::accessories
