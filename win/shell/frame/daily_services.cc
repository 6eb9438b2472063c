#include "win/shell/frame/daily_services.h"

#include <cstdio>
#include <string>

#include "platform/win/win16.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/editor/item_card.h"
#include "win/shell/editor/item_editor.h"
#include "win/shell/frame/print_screen.h"
#include "win/shell/helpers/item_clipboard.h"
#include "win/shell/picker/picker.h"
#include "win/shell/step_out/step_out.h"
#include "win/views/frame_commands.h"

namespace mrv::shell {
namespace {

constexpr int kNotBuiltText = 239;

std::string hex(std::uint32_t value) {
  char b[12];
  std::snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(value));
  return b;
}

void fill_accessory_defaults(ClientShell& client) {
  AccessoryServices& a = client.accessories;
  StandIns* log = &client.stand_ins;
  if (!a.pinkpad_dlg) a.pinkpad_dlg = [log](win::HWND, std::uint32_t parameter, const ItemRecord&) {
      log->ask("PINKPADDLG " + hex(parameter));
      return 1;
    };
  if (!a.mark_phone_message_read) a.mark_phone_message_read = [log](const ItemRecord& item, bool read) {
      log->ask("MARK_PHONE_MESSAGE_READ " + std::to_string(item.serial.get()) + " " + (read ? "1" : "0"));
    };
}

}  // namespace

void fill_daily_services(ClientShell& client) {
  fill_print_defaults(client);
  fill_accessory_defaults(client);
  views::DailyServices& sv = client.daily_host.services;
  views::EditorSwitches* editor = &client.daily_host.editor;
  ClientShell* c = &client;
  sv.edit_item = [c, editor](win::HWND owner, const std::string& name, std::uint32_t parameter,
                             ItemRecord* item) { return RUN_ITEM_EDITOR(*c, owner, name, parameter, item, *editor); };
  sv.view_item_modal = [c](win::HWND owner, std::uint32_t parameter, const ItemRecord& item) {
    c->stand_ins.ask("VIEWAPPTDLG modal " + hex(parameter));
    return RUN_ITEM_CARD(*c, owner, make_item_card(*c, "ViewApptDlg", &item, false));
  };
  sv.open_viewer = [c](win::HWND owner, const ItemRecord& item) {
    c->stand_ins.ask("VIEWAPPTDLG");
    c->view_item_window = OPEN_ITEM_CARD(*c, owner, make_item_card(*c, "ViewApptDlg", &item, false));
    return c->view_item_window;
  };
  sv.phone_message = [c](win::HWND owner, std::uint32_t parameter, const ItemRecord& item) {
    return c->accessories.pinkpad_dlg(owner, parameter, item);
  };
  sv.print_item = [c](win::HWND owner, const ItemRecord& item) { c->print.print_item(owner, item, 1); };
  sv.mark_phone_message_read = [c](const ItemRecord& item, bool read) {
    c->accessories.mark_phone_message_read(item, read);
  };
  // The guest list is not part of the client yet: the box of the commands not built.
  sv.select_remote_guests = [c](win::HWND owner, const ItemRecord&) {
    c->stand_ins.ask("SELECT_REMOTE_GUESTS 1");
    win::MessageBox(owner, LOAD_TEXT(c->shell, kNotBuiltText), "Mrvw3", win::MB_OK | win::MB_ICONINFORMATION);
  };
  sv.step_in_or_out = [c] { return STEP_IN_OR_OUT(*c) != 0; };
  sv.pick_user_to_view = [c] {
    if (c->shell.session.client.holiday_mode) win::PostMessage(c->shell.main_window, win::WM_COMMAND, kCmdLeaveHolidayMode, 0);
    else PICK_USER_TO_VIEW(*c);
  };
  sv.copy_item = [c](const ItemRecord& item) {
    std::string lines;
    COPY_ITEM_TO_CLIPBOARD(c->shell, &item, lines);
  };
  sv.record = [c](const std::string& what) { c->stand_ins.ask(what); };
  sv.companion = client.companion;
}

}  // namespace mrv::shell
