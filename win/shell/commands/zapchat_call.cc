/*
 * Keeps one chat context per client, made at the first use, and gives it a callback that names the
 * partner before the chat window runs.
 */
#include "win/shell/commands/zapchat_call.h"

#include "win/shell/picker/picker.h"

namespace mrv::shell {

namespace {

accessories::ZapchatContext& chat_of(ClientShell& client) {
  Shell& shell = client.shell;
  if (!client.chat) client.chat = std::make_unique<accessories::ZapchatContext>(shell.session, shell.instance);
  accessories::ZapchatContext& chat = *client.chat;
  // Set again at each use, since the kept context may have been made under another current user.
  chat.own = shell.session.client.current_user;
  chat.dialog_template = "ZAPCHATDLG";
  return chat;
}

}  // namespace

void run_client_chat(ClientShell& client, int mode) {
  accessories::ZapchatContext& chat = chat_of(client);
  chat.pick_partner = [&client] {
    const PickResult picked = PICK_SINGLE_MEMBER(client, kPickOneUser);
    return picked.kind == PickResult::Kind::kNumber ? picked.number : 0;
  };
  accessories::RUN_ZAPCHAT_DLG(chat, mode);
}

void call_user_to_chat(ClientShell& client, int user) {
  accessories::ZapchatContext& chat = chat_of(client);
  // The user number is captured by value because the callback stays in the context after this
  // function returns.
  chat.pick_partner = [user] { return user; };
  accessories::RUN_ZAPCHAT_DLG(chat, 1);
}

}  // namespace mrv::shell
