// mrvtool chat: places a chat call from one user to another, as the windowed client's Zapchat does, and prints
// the partner's half whenever it changes, once a second, until the partner has left or the time is up (--wait
// seconds, 30 by default). --say TEXT writes the caller's own half first ("|" starts a new line). The caller
// then leaves the chat as a window that closes does.
#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

#include "store/base/texts.h"
#include "store/users/system_header.h"
#include "tools/tool_session.h"
#include "win/accessories/zapchat/chat_file.h"

namespace mrv::tool {
namespace {

std::vector<std::string> lines_of(const std::string& said) {
  std::vector<std::string> lines;
  std::istringstream in(said);
  for (std::string line; std::getline(in, line, '|');) lines.push_back(line);
  return lines;
}

std::string trimmed(std::string text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line, '\n');) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    const std::size_t start = line.find_first_not_of(' ');
    out += (start == std::string::npos ? "" : line.substr(start)) + "\n";
  }
  while (out.size() > 1 && out.ends_with("\n\n")) out.pop_back();
  return out;
}

}  // namespace

int cmd_chat(const Args& args) {
  if (args.words.size() != 2) throw UsageError("expected FROM TO");
  ToolSession t(args);
  Session& session = t.session;
  LOAD_SYSTEM_HEADER(session);
  const int from = Args::number(args.words[0]), to = Args::number(args.words[1]);
  accessories::ChatState chat;
  if (!accessories::PLACE_ZAPCHAT_CALL(session, chat, from, to)) {
    std::cerr << "mrvtool: no call from " << from << " to " << to << "\n";
    return 1;
  }
  if (args.has("say")) accessories::WRITE_CHAT_HALF(chat, accessories::chat_half_of_lines(lines_of(args.option("say"))));
  const int wait = args.has("wait") ? Args::number(args.option("wait")) : 30;
  const std::string left(text_by_number(accessories::kExitedText));
  std::string shown;
  for (int second = 0; second <= wait; ++second) {
    accessories::ChatHalf half;
    accessories::READ_CHAT_HALF(chat, half);
    const std::string now = trimmed(accessories::chat_display_text(half));
    if (now != shown) {
      shown = now;
      std::cout << shown << "--" << std::endl;
      if (shown.find(left) != std::string::npos) break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  accessories::end_chat(chat);
  return 0;
}

}  // namespace mrv::tool
