// Who an item goes to outside the books of this server, with which notice code and in which form: the local
// users reached by mail only (at the first address of their list) or who forward their mail (at the second and
// later ones), the e-mail copies the system options ask for, the item's remote guests (every address of their
// entries) and the originator of an item from another server. Each router gives its addressing plan first, so
// a test reads who would be written to, and the sender then writes one file per entry. Nothing goes over the
// WAN with WAN exchange off; the e-mail copies follow the options alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/base/session.h"
#include "store/base/user_set.h"
#include "store/exchange/message_writer.h"
#include "store/mail/outgoing_item.h"
#include "store/users/namestr_file.h"

namespace mrv {

// System options word C.

inline constexpr int kResendMode = 0x0001;

// SEND_ITEM_OVER_WAN's plan: local users first (left out in the re-send mode), then the e-mail copies, then the
// remote guests (only those flagged 0x4000 in the re-send mode).
std::vector<OutgoingMail> plan_item_over_wan(Session& session, const ItemRecord& item, const UserSet& guests,
                                             std::uint16_t code, int mode = 0);
// How many message files a send planned and how many it wrote.
struct WanSendCount {
  int planned = 0;
  int written = 0;
};
WanSendCount SEND_ITEM_OVER_WAN(Session& session, const ItemRecord& item, const UserSet& guests, std::uint16_t code,
                                const std::optional<ReplacedCopy>& replaced = std::nullopt, int mode = 0);

// FORWARD_TO_MAIL_ADDRESSES's plan: the originator's first address (an item from another server, or one the
// user owns), then a forwarding user's further addresses.
std::vector<OutgoingMail> plan_forward_to_mail_addresses(Session& session, int user, const ItemRecord& item,
                                                         std::uint16_t code, std::uint32_t dir_id, int number);
void FORWARD_TO_MAIL_ADDRESSES(Session& session, int user, const ItemRecord& item, std::uint16_t code,
                               std::uint32_t dir_id, int number, std::optional<std::span<const std::uint8_t>> text = {});

// SEND_TO_FORWARD_ADDRESS's plan: one text mail to the first address of the user's e-mail list, while a
// change notice is being sent, or with option C 0x0080 for an answer code (bit 0x0002 or 0x0004).
std::vector<OutgoingMail> plan_forward_address(Session& session, int user, std::uint16_t code);
// The incoming record an answer is forwarded for. In a batch run its remote originator (the entry at block
// offset 80, when it is one in use) stands for the sender, and its sender's name (offset 86) names him in
// the subject; the forwarding list read is always the user's own.
struct ForwardOrigin {
  const OriginatorBlock* block = nullptr;
  bool batch = false;
};
void SEND_TO_FORWARD_ADDRESS(Session& session, const ItemRecord& item, int user, std::uint16_t code,
                             std::optional<std::span<const std::uint8_t>> text = {}, ForwardOrigin origin = {});

// SEND_TO_USER_EMAIL: a new item as text mail to the first address of the user's e-mail list.
void SEND_TO_USER_EMAIL(Session& session, int user, const ItemRecord& item);

// SEND_CHANGE_NOTICE's mail part (the local notices are the removal's): the owner's e-mail copy, each guest's
// with option C 0x0020, the mail-only guests' and the remote guests' cancellations (0x0300 with
// ChangeNoticeSwitch on, else 0x0100).
std::vector<OutgoingMail> plan_change_notice(Session& session, const ItemRecord& item, const UserSet& guests);
void SEND_CHANGE_NOTICE(Session& session, const ItemRecord& item, std::span<const std::uint8_t> text);

// GET_DIR_DISPLAY_NAME: the display name of a user's or entry's directory entry (with `full`; its address list
// when empty), this installation's gateway name for user 0 or -1 without an id, the entry's flags; the current
// user's text is cached until a directory entry is rewritten.
struct DisplayName {
  std::string text;
  std::uint16_t flags = 0;
};
DisplayName GET_DIR_DISPLAY_NAME(Session& session, int user, std::uint32_t dir_id, bool full);

// The senders installed as the engine's hooks.
void install_mail_hooks(EngineHooks& hooks);

}  // namespace mrv
