// The remote guests of an item as the mail senders walk them: each guest's directory entry and his flags in the
// item's remote-guest index (sent 0x0100, to be told of a change 0x0200, information only 0x0008, re-send
// 0x4000), in key order.
#pragma once

#include <vector>

#include "store/base/session.h"
#include "store/books/book_format.h"
#include "store/mail/text_mail.h"

namespace mrv {

std::vector<MailRemoteGuest> mail_remote_guests(Session& session, const ItemRecord& item);

}  // namespace mrv
