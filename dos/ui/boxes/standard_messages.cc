/*
 * Gives each shared message its fixed text and passes it to SHOW_MESSAGE_BOX, whose key word comes
 * back unchanged to the caller. Texts of one line go through one_line, which supplies the message
 * colour; calls with a second line or a colour of their own reach the box directly. Nothing is
 * decided here about the key: a caller that asks a question must test the returned value itself.
 */
#include "dos/ui/boxes/standard_messages.h"

#include <string>

#include "dos/ui/boxes/message_box.h"

namespace mrv::dos::ui {
namespace {

// The null second line makes this a box of one text line. The colour is read from the client at
// each call, so a changed colour set shows in the next message.
std::uint16_t one_line(Client& client, const char* text) {
  return SHOW_MESSAGE_BOX(client, text, nullptr, client.colours.message);
}

}  // namespace

std::uint16_t SHOW_MESSAGE(Client& client, const char* first, const char* second, std::uint8_t colour) {
  return SHOW_MESSAGE_BOX(client, first, second, colour);
}

std::uint16_t SHOW_USE_MAINTAIN_DIRECTORY(Client& client) {
  return one_line(client, " Use Maintain [DIRECTORY] option. ");
}

std::uint16_t SHOW_SELECTION_CONFLICT(Client& client) {
  return one_line(client, " Sorry, conflict exists for this selection. ");
}

// The box function has no parameter for the prompt line or the Enter setting, so both are left in
// client.box before the call. Setting them afterwards would be too late, as the call returns only
// with the closing key.
std::uint16_t CONFIRM_ABORT_CHANGES(Client& client) {
  client.box.prompt_line = " PRESS <Esc> TO ABORT OR <F10> TO SAVE CHANGES OR ANY KEY TO CONTINUE ";
  client.box.enter_apart = true;
  return one_line(client, " Attention: You are about to abort your changes ");
}

// The name goes in as the box's second line, below a warning chosen by the resource flag. The
// prompt line must be set first, as for the abort question.
std::uint16_t SHOW_CONFLICT_BOX(Client& client, const char* name, bool resource) {
  client.box.prompt_line = "      PRESS <Esc> TO ABORT OR <Enter> TO CONTINUE             ";
  const char* text = resource ? " WARNING!! Conflicts exist for resources including: "
                              : " WARNING - Conflicts exist for guests including: ";
  return SHOW_MESSAGE_BOX(client, text, name, client.colours.message);
}

std::uint16_t SHOW_ORIGINATOR_ONLY(Client& client) {
  return one_line(client, "     WARNING: this record can only be alterted by  its originator   ");
}

// Kinds 1, 8 and 16 have their own menu names and any other value, 4 included, falls to SPECIAL
// DAY. Kind 8 gives " Modify this in MULTIDAY menu ". The string is a local, so its text is valid
// only until the box call returns.
std::uint16_t SHOW_MODIFY_IN_MENU(Client& client, int day_mark_kind) {
  const char* menu = day_mark_kind == 1 ? "HOLIDAY" : day_mark_kind == 8 ? "MULTIDAY" : day_mark_kind == 16 ? "VACATION"
                                                                                                           : "SPECIAL DAY";
  const std::string text = std::string(" Modify this in ") + menu + " menu ";
  return one_line(client, text.c_str());
}

std::uint16_t SHOW_NO_GROUPS(Client& client) { return one_line(client, " Sorry, groups available. "); }

std::uint16_t SHOW_INSUFFICIENT_RIGHTS(Client& client) {
  return one_line(client, " SORRY: Insufficient security privileges. ");
}

std::uint16_t SHOW_NOT_AVAILABLE(Client& client) {
  return one_line(client, " Sorry, this is not available at this time ");
}

std::uint16_t SHOW_GROUPS_NOT_ALLOWED(Client& client) { return one_line(client, " Sorry, groups are not allowed"); }

std::uint16_t SHOW_LEAD_TIME_LIMIT(Client& client) { return one_line(client, " Lead time must be <4 hours. "); }

std::uint16_t SHOW_DATA_IN_USE(Client& client) {
  return one_line(client, " ACCESS DENIED: Data in use by another user. ");
}

std::uint16_t SHOW_NOTHING_EXPORTED(Client& client) {
  return one_line(client, "Error:  No data has been exported from Marovane.");
}

std::uint16_t SHOW_NO_ENTRIES(Client& client) {
  return one_line(client, " Sorry, there are no entries to examine at this time. ");
}

std::uint16_t SHOW_NO_NEW_ITEMS(Client& client) {
  return one_line(client, " Sorry, no new Appointments, Tasks or Notes ");
}

std::uint16_t SHOW_DATE_RANGE_LIMIT(Client& client) {
  return one_line(client, " Sorry, moving beyond installed date range is not allowed. ");
}

std::uint16_t SHOW_GUEST_NOT_ALLOWED(Client& client) {
  return SHOW_MESSAGE_BOX(client, " Function is not allowed if you are logged on ", " with a GUEST password",
                          client.colours.message);
}

std::uint16_t SHOW_BAD_USER_NAME(Client& client) { return one_line(client, " Invalid User Name. "); }

std::uint16_t SHOW_BAD_PASSWORD(Client& client) { return one_line(client, " Invalid password! "); }

std::uint16_t SHOW_NAME_IN_USE(Client& client) { return one_line(client, " Sorry, name is in use "); }

std::uint16_t SHOW_SYSTEM_WIDE_ONLY(Client& client) {
  return one_line(client, " Sorry, a SYSTEM-WIDE entry can only be altered by SYSMANAGER ");
}

}  // namespace mrv::dos::ui
