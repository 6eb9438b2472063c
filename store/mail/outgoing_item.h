// One outgoing message file per address: a native item message (the 128-byte header and one body) in the
// outbox of a peer installation, D\out\<its gateway name>, or a text mail in D\out\EMAIL. A native outbox must
// be named by a known peer (an entry of the directory under that gateway name, not this installation's own);
// an address that names none goes as text mail, and the journal says so. Every file is written whole under a
// temporary name and linked into place under a free name of its outbox, so the gateway never takes half a file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/base/session.h"
#include "store/base/user_set.h"
#include "store/exchange/message_writer.h"
#include "store/mail/address_list.h"

namespace mrv {

// One message of an addressing plan.
struct OutgoingMail {
  MailAddress address;           // gateway "MAROVANE": native; "EMAIL" or empty: text mail
  std::string outbox;            // the peer's gateway name for a native message (the entry's gateway field)
  std::uint32_t dir_id = 0;      // the addressee's directory entry
  int user = 0;                  // the addressee's user number here, 0 for a remote guest
  std::string header_name;       // the native header's user name; empty: none
  std::uint16_t code = 0;        // the notice code
  bool native() const { return address.gateway == "MAROVANE"; }
};

struct OutgoingItem {
  const ItemRecord* item = nullptr;
  const UserSet* guests = nullptr;            // the item's guests (the current user is taken out)
  std::optional<ReplacedCopy> replaced;       // with code 0x0400
  std::optional<std::span<const std::uint8_t>> text;  // a notice text in place of the description
  bool change_notice = false;
  // An answer a batch run forwards for a remote originator: his entry stands for the sender of the text mail
  // (MailBody's sender_dir_id), and the received sender's name is the subject's.
  std::uint32_t sender_dir_id = 0;
  std::optional<std::string> sender_name;
};

// A free name in the directory and the bytes written there whole; the path, none when nothing was written.
std::optional<std::string> write_mail_file(const std::string& directory, std::span<const std::uint8_t> bytes);

// Whether the name may be a native outbox: a peer installation known to the directory.
bool is_known_peer(Session& session, const std::string& name);

// WRITE_OUTGOING_ITEM: the file of the message; none when it could not be written.
std::optional<std::string> WRITE_OUTGOING_ITEM(Session& session, const OutgoingItem& what, const OutgoingMail& mail);

// The text mail of the item to one address, envelope and body.
std::vector<std::uint8_t> text_mail_bytes(Session& session, const OutgoingItem& what, const OutgoingMail& mail);

// COPY_FILE_TO_OUTBOX: a \miscout file into the outbox of the address's name, its first 128 bytes replaced by a
// header of the kind word (64 an item file, 0x8000 a file copy) and zeros. True when copied or addressed to this
// installation itself.
bool COPY_FILE_TO_OUTBOX(Session& session, const std::string& path, const MailAddress& address, std::uint16_t kind);

}  // namespace mrv
