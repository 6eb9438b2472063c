// The card file in the running client: command 20 finds a card by company, a change saved keeps its keys, a
// card added, a card deleted; the phone-message pad's Add Card opens it on the caller's fields.
#include <string>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/win16.h"
#include "store/cards/card_check.h"
#include "store/cards/card_edit.h"
#include "store/cards/card_fields.h"
#include "store/cards/card_index.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/users/namestr_file.h"
#include "win/accessories/nambox/nambox_ids.h"
#include "win/accessories/pinkpad/pinkpad_ids.h"
#include "win/shell/program/client_fixture.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;
using namespace mrv::accessories;

constexpr const char* kCardFile = "Nambox - Marovane's Name and Address Facility";

class NamboxTest : public ClientTest {
 protected:
  NamboxTest() {
    smith_ = install_.add("SMITH");
    jones_ = install_.add("JONES");
    Session& s = install_.session;
    s.client.current_user = smith_;
    DirEntry card{};
    set_card_text(card, kCardName, "Mara Voss");
    set_card_text(card, kCardCompany, "KESTREL");
    set_card_text(card, kCardVoice, "555-0102");
    card.kind = kCorporateCard;
    CardSearch search;
    EXPECT_EQ(ADD_CARD(s, search, card, &voss_), CardChange::kDone);
    start("/U smith");
    if (client_) client_->shell.session.directory.header.options_c = kOptionEveryoneEditsCards;
  }
  ~NamboxTest() override {
    EXPECT_EQ(check_card_indexes(install_.data), Faults{});
    if (HWND frame = find("Marovane")) {
      desk_.post(frame, WM_CLOSE, 0, 0);
      desk_.settle();
    }
  }
  HWND card_file(const std::string& state) { return find((std::string(kCardFile) + state).c_str()); }
  void press(HWND dlg, int id) {
    desk_.post(dlg, WM_COMMAND, static_cast<WPARAM>(id), 0);
    desk_.settle();
  }
  DirEntry entry(std::uint32_t id) {
    DirEntry e{};
    READ_DIR_ENTRY(install_.session, 0, id, e);
    return e;
  }

  int smith_ = 0, jones_ = 0;
  std::uint32_t voss_ = 0;
};

TEST_F(NamboxTest, FindByCompanyChangeAddAndDelete) {
  ASSERT_TRUE(client_);
  desk_.post(find("Marovane"), WM_COMMAND, 20, 0);
  desk_.settle();
  HWND finder = find("Find Nambox Card");
  ASSERT_TRUE(finder) << "the card file opens on its find";
  SetDlgItemText(finder, kNfCompany, "kestrel");
  press(finder, IDOK);
  HWND dlg = card_file(" View");
  if (!dlg) {
    for (const char* t : {" Find", " Modify", " Add", ""}) if (card_file(t)) ADD_FAILURE() << "state" << t;
    if (find("Find Nambox Card")) ADD_FAILURE() << "find still open";
  }
  ASSERT_TRUE(dlg);
  EXPECT_EQ(desk_.text(GetDlgItem(dlg, kNbName)), "Mara Voss");
  EXPECT_EQ(desk_.text(GetDlgItem(dlg, kNbSystemName)), "MARA VOSS");
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kNbExit) << desk_.text(GetParent(GetFocus())) << " find open: " << (find("Find Nambox Card") != HWND{});

  // Into an edit: the card is being changed; saved, it is viewed again under its new keys.
  SetFocus(GetDlgItem(dlg, kNbCompany));
  desk_.settle();
  EXPECT_TRUE(card_file(" Modify"));
  SetDlgItemText(dlg, kNbCompany, "Kestrel Air");
  write_png(desk_.screen(), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/mrvw3_nambox_modify.png");
  press(dlg, kNbSave);
  EXPECT_TRUE(card_file(" View"));
  EXPECT_EQ(card_text(entry(voss_), kCardCompany), "Kestrel Air");
  EXPECT_EQ(OPEN_CARD_INDEX(install_.session, kCardCompanyIndexNumber, "KESTREL AIR!MARA ", false, voss_), voss_);

  // Add: a new card under a system name of its own; then the find opens again.
  press(dlg, kNbAdd);
  ASSERT_TRUE(card_file(" Add"));
  SetDlgItemText(dlg, kNbName, "Mara Voss");
  SetDlgItemText(dlg, kNbCompany, "Acme");
  press(dlg, kNbSave);
  finder = find("Find Nambox Card");
  ASSERT_TRUE(finder) << "after an add the find opens";
  SetDlgItemText(finder, kNfName, "mara");
  SetDlgItemText(finder, kNfCompany, "");
  press(finder, IDOK);
  const std::uint32_t added = OPEN_CARD_INDEX(install_.session, kCardSystemIndexNumber, "MARA VOSS     01", true);
  ASSERT_NE(added, 0u) << "the name in use is numbered on";
  EXPECT_EQ(card_kind(entry(added)), kCorporateCard) << "the type list starts on Corporate under the site option";
  EXPECT_EQ(card_text(entry(added), kCardCreator), "SMITH");

  // The first Mara Voss by name is shown; ">" steps to the second, which is deleted.
  ASSERT_TRUE(card_file(" View"));
  press(dlg, kNbNext);
  EXPECT_EQ(desk_.text(GetDlgItem(dlg, kNbSystemName)), "MARA VOSS     01");
  press(dlg, kNbDelete);
  HWND question = find("Nambox");
  ASSERT_TRUE(question);
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_TRUE(entry(added).flags.get() & kDirFree);
  EXPECT_EQ(desk_.text(GetDlgItem(dlg, kNbSystemName)), "MARA VOSS") << "the card at the same place";

  // The print options and the history open over the card and close again.
  desk_.post(dlg, WM_COMMAND, kNbPrint, 0);
  desk_.settle();
  HWND options = find("Nambox Print Options");
  ASSERT_TRUE(options);
  press(options, IDCANCEL);
  desk_.post(dlg, WM_COMMAND, kNbHistory, 0);
  desk_.settle();
  HWND history = find("Nambox Card History");
  ASSERT_TRUE(history);
  EXPECT_EQ(desk_.text(GetDlgItem(history, kNhCreator)), "SMITH");
  press(history, IDOK);

  press(dlg, kNbExit);
  for (const char* t : {" Find", " Modify", " Add", " View"}) EXPECT_FALSE(card_file(t)) << t;
  EXPECT_FALSE(find("Nambox"));
}

}  // namespace
}  // namespace mrv::shell
