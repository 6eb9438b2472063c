/*
 * Shows the current topic's help page over the work area, waits for a key and puts the screen
 * back. The page is read before anything is drawn, so a missing file ends in a message box with no
 * help page begun. After that, guard objects hold the state that the drawing changes and give it
 * back in reverse order on return, which is why the drawing steps do no restoring themselves.
 */
#include "dos/ui/help/help_page.h"

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/markup.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/saved_block.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/help/help_file.h"
#include "dos/ui/idle/idle_loop.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/screen/screen_routines.h"
#include "dos/ui/boxes/message_box.h"
#include "platform/dos/vpc/dos_paths.h"
#include "store/base/texts.h"

namespace mrv::dos::ui {
namespace {

constexpr int kCannotAccessFileText = 337;

// Ties the pop to the end of the scope. The push comes before the hiding so that the cursor is
// kept as it was, and copying is barred because a copy would pop a second time.
class CursorKeeper {
 public:
  explicit CursorKeeper(Client& client) : client_(client) {
    rt::PUSH_CURSOR(client.rt);
    rt::HIDE_CURSOR(client.rt);
  }
  ~CursorKeeper() { rt::POP_CURSOR(client_.rt); }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

 private:
  Client& client_;
};

}  // namespace

int SHOW_HELP_PAGE(Client& client) {
  if (!READ_HELP_PAGE(client)) {
    // Reported as the file layer reports a missing file, by the path the user knows; the run goes on.
    const std::string path = vpc::with_dos_paths(client.rt.machine, client.session.opener.data_path);
    const std::string what(text_by_number(kCannotAccessFileText));
    SHOW_MESSAGE_BOX(client, what.c_str(), path.c_str(), client.colours.message);
    return 0;
  }
  const HelpPageText page = split_help_page(client.help_page);
  OutputKeeper keep(client);
  CursorKeeper cursor(client);
  // Twelve full rows, 13 to 24. It is declared before the key line guard, so it saves the old key
  // line and puts its cells back after that guard has ended.
  SavedBlock covered(client, 0, kWorkTop, 80, kKeyLineRow - kWorkTop + 1);  // the key line's row too
  KeyLineGuard line(client, kHelpKeyLine);
  rt::Runtime& rt = client.rt;
  rt.screen.attribute = client.colours.help_text;
  go_to(client, 1, kWorkTop);
  rt::DRAW_SCREEN_BOX(rt, 78, kListBottom - kWorkTop + 1, 0x100, nullptr);
  go_to(client, 2, kWorkTop + 1);
  rt::FILL_SCREEN_BLOCK(rt, 76, kListBottom - kWorkTop - 1, ' ');
  go_to(client, 2, kWorkTop);
  rt.screen.attribute = client.colours.help_title;
  // Written after the box because it lies on the frame's top row; 76 characters keep it between
  // the corners.
  rt::WRITE_TEXT(rt, page.title.substr(0, 76).c_str());
  rt.screen.attribute = client.colours.help_text;
  DRAW_DIVIDER_LINE(client);
  const rt::AttributePalette palette{client.colours.help_text, client.colours.help_title, client.colours.menu_hot,
                                     client.colours.highlight};
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    go_to(client, 2, kListTop + static_cast<int>(i));
    rt::WRITE_MARKUP_TEXT(rt, page.lines[i].c_str(), &palette);
  }
  // Any key closes the page, and its value is dropped.
  READ_KEY_WHEN_IDLE(client);
  return 1;
}

}  // namespace mrv::dos::ui
