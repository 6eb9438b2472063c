/*
 * Prints cards from the card file: single cards, the cards a find selects, or a phone list in two
 * columns. Each printout goes through printout, which brackets the drawing with the abort window,
 * the disabled owner and the start and end of the job. Selections and lists come from walk_index,
 * which collects an index's record numbers first and then reads each card. The drawing callbacks
 * test the job before each card, so a cancelled run stops between cards. The CardSearch is shared
 * with the caller, and its criteria decide which cards match.
 */
#include "win/accessories/nambox/card_print.h"

#include <string>

#include "platform/win/win16.h"
#include "store/base/kept_value.h"
#include "store/cards/card_fields.h"
#include "store/cards/card_index.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dirstr.h"
#include "store/files/file_layer.h"
#include "store/index/btree.h"
#include "win/accessories/nambox/nambox.h"
#include "win/accessories/nambox/nambox_ids.h"
#include "win/accessories/print/print_drawing.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::accessories {
namespace {

// Ten units make a point, so values start 1.4 inches in, and the second caption and value at 5 and
// 5.8 inches.
constexpr int kValueX = 1008, kSecondCaptionX = 3600, kSecondValueX = 4176;
constexpr int kLeftColumn = 250, kRightColumn = 3900;

// The card file's own captions, where NAMBOX.CFG gives none.
constexpr const char* kOwnCaptions[kCardLabels] = {
    "Name",  "Salutation", "Company", "Title",  "Address",  "",         "",     "",         "",
    "Voice", "FAX",        "Home #",  "Other",  "Category", "Notes",    "",     "",         "",
    "",      "Assistant",  "Spouse",  "Birthday", "Ext",    "Ext",      "Phone"};

std::string ansi(std::string text) {
  win::OemToAnsiBuff(text.data(), text.data(), static_cast<win::UINT>(text.size()));
  return text;
}

void at(PrintJob& job, int x, int y, const std::string& text) {
  PRINT_MOVE_TO(job, x, y);
  PRINT_TEXT(job, text);
}

// The card file window is disabled while a printout runs.
struct DisabledWhilePrinting {
  explicit DisabledWhilePrinting(win::HWND w) : window(w) { if (window) win::EnableWindow(window, false); }
  ~DisabledWhilePrinting() { if (window) win::EnableWindow(window, true); }
  win::HWND window;
};

// The card is cleared first so nothing of an earlier one remains. Record 0, a failed read and an
// entry marked free all count as no card.
bool read_card(Session& session, std::uint32_t id, DirEntry& card) {
  card = DirEntry{};
  return id != 0 && READ_DIR_ENTRY(session, 0, id, card) > 0 && !(card.flags.get() & kDirFree);
}

// Every key of the index in order, the entry of each read, until the walk says stop.
template <typename Each>
void walk_index(Session& session, const std::string& path, IndexKind kind, Each each) {
  // A missing index, or one that does not open, gives an empty walk and no message.
  if (!FILE_EXISTS(path)) return;
  BTreeIndex tree;
  if (OPEN_INDEX(session, path, tree, kind) != 1) return;
  std::vector<std::uint32_t> ids;  // read first: printing pumps messages, and another client may change it
  REWIND_INDEX(tree);
  IndexKey key{};
  while (GET_NEXT_KEY(key, tree) == 1) ids.push_back(key.record.get());
  CLOSE_INDEX(tree);
  for (std::uint32_t id : ids) {
    DirEntry card{};
    // A record that has gone since the keys were read is skipped; only a false from the callback
    // ends the walk.
    if (read_card(session, id, card) && !each(id, card)) break;
  }
}

bool stopped(const PrintJob& job) { return job.aborted || !job.active || job.state == kNoJob; }

}  // namespace

// Starts from the built-in captions and lays the file's labels over them.
CardLabels card_labels(Session& session) {
  CardLabels labels;
  for (int n = 0; n < kCardLabels; ++n) labels[static_cast<std::size_t>(n)] = kOwnCaptions[n];
  if (const auto read = READ_CARD_LABELS(session))
    for (int n = 0; n < kCardLabels; ++n) {
      const std::string& label = (*read)[static_cast<std::size_t>(n)];
      // Labels 1 to 21 are taken from the file even when empty, so a caption left blank there
      // prints blank. From label 22 on, an empty one keeps the built-in caption.
      if (n < 21 || !label.empty()) labels[static_cast<std::size_t>(n)] = label;
    }
  return labels;
}

// Draws every row whether or not it has a value, so a field stands at the same height on each
// card. Company is row 4 and Title row 5, at 480 and 600 units. It neither starts nor ends a page.
void PRINT_CARD_PAGE(PrintJob& job, const DirEntry& card, const CardLabels& labels) {
  int line = 1;
  // Takes the label number counted from 1 and converts it here, so row and second must not convert
  // captions again.
  const auto label = [&](int n) { return ansi(labels[static_cast<std::size_t>(n - 1)]); };
  // Does not move to the next line itself, which lets second add to the same line before the count
  // goes up.
  const auto row = [&](const std::string& caption, const std::string& value) {
    at(job, 0, line * kPrintLineHeight, caption);
    at(job, kValueX, line * kPrintLineHeight, ansi(value));
  };
  const auto second = [&](const std::string& caption, const std::string& value) {
    at(job, kSecondCaptionX, line * kPrintLineHeight, caption);
    at(job, kSecondValueX, line * kPrintLineHeight, ansi(value));
  };
  kit::Shell* shell = job.shell;
  // A job without a shell prints these captions blank.
  const auto text = [&](int n) { return shell ? std::string(LOAD_TEXT(*shell, n)) : std::string(); };
  row(label(1), card_text(card, kCardName)), ++line;
  row(label(2), card_text(card, kCardSalutation)), ++line;
  row(text(229), card_text(card, kCardKeyDate)), ++line;
  row(label(3), card_text(card, kCardCompany)), ++line;
  row(label(4), card_text(card, kCardTitle)), ++line;
  for (int i = 0; i < 5; ++i) row(label(5 + i), card_text(card, kCardAddress[i])), ++line;
  ++line;
  row(label(10), card_text(card, kCardVoice));
  second(text(231), card_text(card, kCardVoiceExt)), ++line;
  row(label(11), card_text(card, kCardFax));
  second(text(182), card_text(card, kCardFaxExt)), ++line;
  row(label(12), card_text(card, kCardHome)), ++line;
  row(label(13), card_text(card, kCardAlternate)), ++line;
  line += 2;
  row(label(14), card_text(card, kCardCategory)), ++line;
  for (int i = 0; i < 5; ++i) row(label(15 + i), card_text(card, kCardNotes[i])), ++line;
  ++line;
  row("  Marovane", std::string(dir_name(card))), ++line;
  row(text(230), card_text(card, kCardEmail)), ++line;
  row(label(20), card_text(card, kCardAssistant));
  second(text(181), card_text(card, kCardAssistantPhone)), ++line;
  row(label(21), card_text(card, kCardSpouse)), ++line;
  const std::uint8_t type = card_kind(card);
  // Blanks and control codes below '!' print as an empty value.
  row(text(232), type >= '!' ? std::string(1, static_cast<char>(type)) : std::string());
}

// Draws into a job that has already begun and leaves its last page open. The result counts only
// the page breaks made here, so 117 rows return 1.
int print_phone_list_rows(kit::Shell& shell, PrintJob& job, Session& session, CardSearch& search, bool personal_only) {
  // Empties the caller's criteria so that an earlier find does not narrow the list. A caller that
  // still needs them must save them first.
  search.criteria = CardFindCriteria{};
  int rows = 0, pages = 0;
  const std::string heading = std::string(11, ' ') + std::string(LOAD_TEXT(shell, 233)) + std::string(14, ' ') +
                              std::string(LOAD_TEXT(shell, 234)) + std::string(25, ' ') +
                              std::string(LOAD_TEXT(shell, 235));
  walk_index(session, card_index_path(session, kCardCompanyIndexNumber), IndexKind::kCardCompanyIndex,
             [&](std::uint32_t, const DirEntry& card) {
               if (stopped(job)) return false;
               if (!CARD_MATCHES(session, search, card)) return true;
               const std::string name = card_text(card, kCardName), company = card_text(card, kCardCompany);
               if (name.empty() && company.empty()) return true;
               // The private list takes personal cards whose creator is the viewer, compared by
               // the exact name.
               if (personal_only &&
                   (card_kind(card) != kPersonalCard || card_text(card, kCardCreator) != search.viewer_name))
                 return true;
               // A page holds 116 rows. Row index 58 gives place 0 in column 1, the top of the
               // right column; index 116 gives place 0 in column 0 and so a new page.
               const int in_column = rows % kPhoneListRows, column = (rows / kPhoneListRows) % 2;
               const int x = column == 0 ? kLeftColumn : kRightColumn;
               // The box and heading are drawn only when a card needs the column. An empty list
               // therefore shows no heading, and exactly 116 cards leave no blank page behind.
               if (in_column == 0) {
                 if (column == 0 && rows > 0) {
                   NEW_PRINT_PAGE(shell, job);
                   ++pages;
                 }
                 PRINT_SHADED_HEADER_BOX(job, x, 100, 220, x + 3500, 5530);
                 at(job, x + 20, 200, heading);
               }
               // The last row stands at 330 + 57 * 90 = 5460, just inside the box that ends at
               // 5530. More rows or a wider step would run out of it.
               const int y = 330 + in_column * 90;
               // Cut to 30, 30 and 15 characters so that a long entry does not run into the next
               // field.
               at(job, x + 20, y, ansi(company.substr(0, 30)));
               at(job, x + 1407, y, ansi(name.substr(0, 30)));
               at(job, x + 2785, y, ansi(card_text(card, kCardVoice).substr(0, 15)));
               ++rows;
               return true;
             });
  return pages;
}

namespace {

// Every print option: its abort window, the card file disabled, the job in the orientation with the body
// font, what the option draws, the job ended.
template <typename Draw>
void printout(kit::Shell& shell, PrintJob& job, win::HWND owner, int orientation, Draw draw) {
  PrintRun run(shell, job, owner);
  if (!run.started()) return;
  // Declared after the run, so it is destroyed first: the owner is enabled again before the
  // PrintRun ends, on every way out.
  DisabledWhilePrinting disabled(owner);
  BEGIN_PRINT_JOB(shell, job, orientation);
  // The job may fail to begin, and then nothing may be drawn or ended.
  if (job.state == kNoJob) return;
  SELECT_PRINT_BODY_FONT(job);
  draw();
  // The drawing can leave the job already gone, and then there is none to end.
  if (job.state != kNoJob) END_PRINT_JOB(shell, job);
}

}  // namespace

void PRINT_ONE_CARD(kit::Shell& shell, PrintJob& job, win::HWND owner, const DirEntry& card) {
  printout(shell, job, owner, 1, [&] { PRINT_CARD_PAGE(job, card, card_labels(shell.session)); });
}

void PRINT_SELECTED_CARDS(kit::Shell& shell, PrintJob& job, win::HWND owner, CardSearch& search) {
  // The find dialog fills the criteria used below; any result but 1 prints nothing.
  if (run_nambox_find(shell, owner, search.criteria, true) != 1) return;
  Session& session = shell.session;
  KeptValue<char> state(search.state, 'P');
  printout(shell, job, owner, 1, [&] {
    const CardLabels labels = card_labels(session);
    bool first = true;
    walk_index(session, card_index_path(session, kCardSystemIndexNumber), IndexKind::kNameIndex,
               [&](std::uint32_t, const DirEntry& card) {
                 if (stopped(job)) return false;
                 // Cleared for each card, so a mark left by the one before does not carry over.
                 search.end_mark = false;
                 if (!CARD_MATCHES(session, search, card)) return true;
                 // The break comes before each card but the first: three matches make two breaks,
                 // and the end of the job closes the third page.
                 if (!first) NEW_PRINT_PAGE(shell, job);
                 first = false;
                 SELECT_PRINT_BODY_FONT(job);
                 PRINT_CARD_PAGE(job, card, labels);
                 return true;
               });
  });
}

void PRINT_PHONE_LIST(kit::Shell& shell, PrintJob& job, win::HWND owner, CardSearch& search, bool personal_only) {
  printout(shell, job, owner, 2, [&] {
    // print_phone_list_rows empties the criteria, so the user's find is put back afterwards. If no
    // job starts they are never touched.
    const CardFindCriteria kept = search.criteria;
    print_phone_list_rows(shell, job, shell.session, search, personal_only);
    search.criteria = kept;
  });
}

// Only collects the choices; the printing is left to the caller once the dialog has closed. The
// CardPrintDialog stays the caller's and must outlive the dialog.
win::BOOL NAMBOXPRINTDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  static constexpr const char* kProp = "NamboxPrint";
  if (message == win::WM_INITDIALOG) {
    win::SetPropObject(dlg, kProp, win::ParamPtr<CardPrintDialog>(static_cast<win::DWORD>(lParam)));
    win::CheckDlgButton(dlg, kNpThisCard, 1);
    return win::TRUE;
  }
  auto* p = win::GetPropObject<CardPrintDialog>(dlg, kProp);
  if (!p) return win::FALSE;
  if (message == win::WM_DESTROY) {
    win::RemovePropObject(dlg, kProp);
    return win::FALSE;
  }
  if (message != win::WM_COMMAND) return win::FALSE;
  switch (wParam) {
    case win::IDOK:
      // Written on OK alone, so Cancel leaves the caller's values as they were. Each button is
      // read for itself, so more than one choice can come back true.
      p->choice->this_card = win::IsDlgButtonChecked(dlg, kNpThisCard);
      p->choice->selected = win::IsDlgButtonChecked(dlg, kNpSelected);
      p->choice->phone_list = win::IsDlgButtonChecked(dlg, kNpPhoneList);
      p->choice->private_list = win::IsDlgButtonChecked(dlg, kNpPrivateList);
      win::EndDialog(dlg, 1);
      return win::TRUE;
    case win::IDCANCEL: win::EndDialog(dlg, 0); return win::TRUE;
    case kNpPrinterSetup:
      // The dialog stays open, so the user can set up the printer and then choose.
      if (p->setup) p->setup();
      return win::TRUE;
  }
  return win::FALSE;
}

}  // namespace mrv::accessories
