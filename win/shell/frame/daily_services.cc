/*
 * Fills the tables of callbacks through which the daily view, the view-item window and the
 * phone-message pad reach the rest of the client. fill_daily_services sets the print and accessory
 * defaults first, then the view-item host along with the view's own services. The callbacks keep a
 * plain pointer to the ClientShell, which must outlive them, and look up windows, state and
 * replaceable functions when they are called. The editor's switches are one object shared by the
 * item editor, the view-item window and the pad.
 */
#include "win/shell/frame/daily_services.h"

#include <cstdio>
#include <string>

#include "platform/win/win16.h"
#include "store/phone/phone_messages.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/date_picker/date_picker.h"
#include "win/shell/dir_guests/dir_guests.h"
#include "win/accessories/dial/dial_number.h"
#include "win/shell/commands/zapchat_call.h"
#include "win/shell/editor/item_editor.h"
#include "win/shell/intl/time_text.h"
#include "win/shell/frame/card_file.h"
#include "win/shell/frame/print_defaults.h"
#include "win/shell/helpers/item_clipboard.h"
#include "win/shell/picker/picker.h"
#include "win/shell/step_out/step_out.h"
#include "win/views/frame_commands.h"
#include "win/views/list/list_view.h"
#include "win/views/view_item/view_item.h"

namespace mrv::shell {
namespace {

constexpr int kPrintRecordInMemory = 0x10;  // PRINT_ITEM's option: the record as the dialog holds it

// 12 characters hold "0x", eight digits and the NUL: 0x4010 gives 0x00004010.
std::string hex(std::uint32_t value) {
  char b[12];
  std::snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(value));
  return b;
}

// Fills just the accessory functions that are still empty, so one set beforehand stays in use.
void fill_accessory_defaults(ClientShell& client) {
  AccessoryServices& a = client.accessories;
  // The pad's host must be ready before pinkpad_dlg hands it to run_pinkpad.
  if (!client.pinkpad.shell) fill_pinkpad_host(client);
  ClientShell* c = &client;
  if (!a.pinkpad_dlg) a.pinkpad_dlg = [c](win::HWND owner, std::uint32_t parameter, const ItemRecord& item) {
      return accessories::run_pinkpad(c->pinkpad, owner, parameter, &item);
    };
  Session* session = &client.shell.session;
  if (!a.mark_phone_message_read) a.mark_phone_message_read = [session](const ItemRecord& item, bool read) {
      MARK_PHONE_MESSAGE_READ(*session, item, read);
    };
}

}  // namespace

void fill_pinkpad_host(ClientShell& client) {
  accessories::PinkpadHost& host = client.pinkpad;
  ClientShell* c = &client;
  host.shell = &client.shell;
  host.pick_addressee = [c]() -> std::uint32_t {
    const PickResult picked = PICK_SINGLE_MEMBER(*c, kPickOne | kPickInOut | kPickDirEntry);
    // 0 means no directory entry: a result of another kind gives it too.
    return picked.kind == PickResult::Kind::kDirEntry ? picked.dir_id : 0;
  };
  host.time_text = [c](HourMinute t) { return FORMAT_TIME_HM(c->shell, t); };
  // Prints from the record handed in, with the option for a record in memory; the PhoneMessage
  // beside it is not used.
  host.print_item = [c](win::HWND owner, const ItemRecord& item, const PhoneMessage&) {
    c->print.print_item(owner, item, kPrintRecordInMemory, 0);
  };
  host.chat_call = [c](win::HWND, int user) { call_user_to_chat(*c, user); };
  host.select_guests = [c](const UserSet& guests) { return pick_guests_for_engine(*c, guests); };
  host.add_card = [c](win::HWND owner, const accessories::CardFromMessage& card) {
    run_card_file(*c, owner, 0, &card);
  };
  host.dial = [c](win::HWND owner, const std::string& number) { accessories::DIAL_NUMBER(c->shell, owner, number); };
  host.find_in_progress = [c] { return c->daily_host.editor.find_in_progress; };
}

void fill_view_item_host(ClientShell& client) {
  views::ViewItemHost& host = client.view_item;
  ClientShell* c = &client;
  host.session = &client.shell.session;
  host.text = [c](int n) { return std::string(LOAD_TEXT(c->shell, n)); };
  // Until the shared objects are made there is no font to give, and the null handle says so.
  host.description_font = [c] { return c->shell.objects.made ? c->shell.objects.description_font : win::HFONT{}; };
  host.print_item = [c](win::HWND owner, const ItemRecord& item) { c->print.print_item(owner, item, 1, 0); };
  host.list_view = [c] { return c->shell.list_view; };
  host.active_view = [c] { return c->active_view; };
  // Looked up at each call, because the selection and the list view itself change; null when no
  // list view is open or it has no state.
  host.current_item = [c]() -> const ItemRecord* {
    views::ListViewState* list = c->shell.list_view ? views::list_view_state(c->shell.list_view) : nullptr;
    return list ? views::list_selected_item(*list) : nullptr;
  };
  host.editor = &client.daily_host.editor;
  host.window = &client.view_item_window;
}

void fill_daily_services(ClientShell& client) {
  fill_print_defaults(client);
  fill_accessory_defaults(client);
  views::DailyServices& sv = client.daily_host.services;
  views::EditorSwitches* editor = &client.daily_host.editor;
  ClientShell* c = &client;
  sv.edit_item = [c, editor](win::HWND owner, const std::string& name, std::uint32_t parameter,
                             ItemRecord* item) { return RUN_ITEM_EDITOR(*c, owner, name, parameter, item, *editor); };
  fill_view_item_host(client);
  sv.view_item_modal = [c](win::HWND owner, std::uint32_t parameter, const ItemRecord& item) {
    // Noted before the dialog runs, since the modal call returns when the window is closed.
    c->stand_ins.ask("VIEWAPPTDLG modal " + hex(parameter));
    return views::RUN_VIEW_ITEM_MODAL(c->view_item, c->shell.instance, owner, parameter, item);
  };
  sv.open_viewer = [c](win::HWND owner, const ItemRecord& item) {
    c->stand_ins.ask("VIEWAPPTDLG");
    return views::OPEN_VIEW_ITEM_WINDOW(c->view_item, c->shell.instance, owner, item);
  };
  sv.phone_message = [c](win::HWND owner, std::uint32_t parameter, const ItemRecord& item) {
    // Read from the accessories at each call instead of copied, so a function put in later is the
    // one that runs.
    return c->accessories.pinkpad_dlg(owner, parameter, item);
  };
  sv.print_item = [c](win::HWND owner, const ItemRecord& item) { c->print.print_item(owner, item, 1, 0); };
  sv.card_file = [c](win::HWND owner) { run_card_file(*c, owner, 0); };
  sv.mark_phone_message_read = [c](const ItemRecord& item, bool read) {
    c->accessories.mark_phone_message_read(item, read);
  };
  sv.select_remote_guests = [c](win::HWND, const ItemRecord& item) { SELECT_REMOTE_GUESTS(*c, 1, &item); };
  sv.step_in_or_out = [c] { return STEP_IN_OR_OUT(*c) != 0; };
  sv.pick_user_to_view = [c] {
    // In holiday mode no user is picked: the request to leave the mode is posted, so it waits in
    // the queue instead of running inside this call.
    if (c->shell.session.client.holiday_mode) win::PostMessage(c->shell.main_window, win::WM_COMMAND, kCmdLeaveHolidayMode, 0);
    else PICK_USER_TO_VIEW(*c);
  };
  sv.copy_item = [c](const ItemRecord& item) {
    std::string lines;
    COPY_ITEM_TO_CLIPBOARD(c->shell, &item, lines);
  };
  sv.pick_date = [c](win::HWND owner, const DosDate& from) { return PICK_DATE(*c, owner, from); };
  sv.record = [c](const std::string& what) { c->stand_ins.ask(what); };
  sv.companion = client.companion;
}

}  // namespace mrv::shell
