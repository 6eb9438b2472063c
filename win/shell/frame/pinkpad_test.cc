// The phone-message pad in the running client: command 21 takes a message for the person picked, and the
// addressee finds it in his e-notes with its notice; a message another client holds open is not opened.
#include <string>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/win16.h"
#include "store/books/book_file.h"
#include "store/books/book_writer.h"
#include "store/books/text_heap.h"
#include "store/books/day_index.h"
#include "store/directory/dir_lookup.h"
#include "store/edit/item_lock.h"
#include "store/phone/phone_messages.h"
#include "store/users/access_rights.h"
#include "store/users/activity_queue.h"
#include "win/accessories/nambox/nambox_ids.h"
#include "win/accessories/pinkpad/pinkpad_ids.h"
#include "win/shell/program/client_fixture.h"
#include "win/views/frame_commands.h"
#include "win/views/list/list_view.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;
using namespace mrv::accessories;

// The day comes first: 10 March 2025. messages_of looks only at this day, so the client's clock
// must stand on it for a message just sent to be found.
constexpr DosDate kToday{10, 3, 2025};
constexpr const char* kTitle = "Pinkpad - Group Message Management Center";

class PinkpadTest : public ClientTest {
 protected:
  // Both users must exist before the client starts, since "/U smith" names one of them on the
  // command line.
  PinkpadTest() {
    smith_ = install_.add("SMITH");
    jones_ = install_.add("JONES");
    start("/U smith");
  }
  // Runs before the fixture's own destructor, so the desk is still there to deliver WM_CLOSE and
  // let the frame shut down in the normal way.
  ~PinkpadTest() override {
    if (HWND frame = find("Marovane")) {
      desk_.post(frame, WM_CLOSE, 0, 0);
      desk_.settle();
    }
  }

  // Command 21 with JONES picked as the addressee: the new message's dialog, if it opened.
  HWND open_pad_for_jones() {
    // The picker answers with a directory id and not a user number, so JONES is looked up first;
    // the lambda keeps the id by value and stays valid after this helper returns.
    const std::uint32_t jones_entry = GET_USER_DIR_ID(install_.session, jones_);
    client_->pinkpad.pick_addressee = [jones_entry] { return jones_entry; };
    desk_.post(find("Marovane"), WM_COMMAND, 21, 0);
    desk_.settle();
    return find(kTitle);
  }

  // The user's phone messages of today.
  std::vector<ItemRecord> messages_of(int user) {
    // Sets the session's item kind to e-notes and leaves it so. The day and the run are
    // dereferenced unchecked: kToday must lie in the session's range, and the block must be
    // readable.
    Session& s = install_.session;
    s.client.item_kind = kENotes;
    std::vector<ItemRecord> out;
    BookFile book(s, user, kENotes);
    const std::uint16_t first = book.day_block(*book_day_of(s.range, kToday));
    // A day without a block has no items at all, so the list is empty; reading a run at kNoBlock
    // would make no sense.
    if (first == kNoBlock) return out;
    auto run = book.read_run(first);
    // A day's run can hold deleted slots and ordinary e-notes as well; both are passed over, so
    // the sizes the tests compare count phone messages alone.
    for (std::uint32_t at : run->slot_offsets())
      if (!run->slot_at(at).record.is_deleted() && is_phone_message_item(run->slot_at(at).record))
        out.push_back(run->slot_at(at).record);
    return out;
  }

  // A message JONES took for SMITH ("Mara Voss" called), in SMITH's e-notes with its notice.
  PhoneMessage send_message_to_smith() {
    // JONES becomes the current user of install_.session for the sending, and the helper does not
    // set this back.
    Session& s = install_.session;
    s.client.current_user = jones_;
    PhoneMessage m{};
    put_field_text(m.taker, "JONES");
    put_field_text(m.for_user, "SMITH");
    put_field_text(m.caller, "Mara Voss");
    // The addressee is given twice, as a user number and as a directory id; both have to mean
    // SMITH.
    m.addressee = static_cast<std::uint16_t>(smith_);
    m.addressee_id = GET_USER_DIR_ID(s, smith_);
    m.flags = kPhoneCalled;
    // Comes after the names and flags are filled in, because the summary is built from the message
    // as it stands at this call.
    BUILD_PHONE_SUMMARY(m, false);
    EXPECT_EQ(SEND_PHONE_MESSAGE(s, m).status, PhoneSendStatus::kSent);
    return m;
  }
  // SMITH's first e-note opened from his list, in view mode; null when the dialog did not open.
  HWND open_smiths_message() {
    // Posted messages are handled in order, so list mode is in place when the e-notes command
    // arrives, and one settle is enough for both.
    desk_.post(find("Marovane"), WM_COMMAND, kCmdListMode, 0);
    desk_.post(find("Marovane"), WM_COMMAND, kCmdENotes, 0);
    desk_.settle();
    // Without a list window there is nothing to post to; a null result lets the caller's ASSERT
    // stop the test.
    if (!client_->shell.list_view) return nullptr;
    desk_.post(client_->shell.list_view, views::MSG_OPEN_LIST_ITEM, 0, 0);
    desk_.settle();
    return find(kTitle);
  }

  int smith_ = 0, jones_ = 0;
};

// Follows one message from the dialog to the addressee's book: SMITH fills in the pad, sends it,
// and the stored record, JONES's activity flags and SMITH's own book are then read back.
TEST_F(PinkpadTest, AMessageTakenForAColleagueReachesHisENotesWithItsNotice) {
  ASSERT_TRUE(client_);
  HWND pad = open_pad_for_jones();
  ASSERT_TRUE(pad);
  EXPECT_EQ(desk_.text(GetDlgItem(pad, kPpForUser)), "JONES");
  EXPECT_EQ(desk_.text(GetDlgItem(pad, kPpTakenBy)), "SMITH");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(pad, kPpDone))) << "a new message is not done";
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(pad, kPpBar)));
  EXPECT_EQ(desk_.text(GetDlgItem(pad, kPpBarCaption)), "OUT");
  // Typed without setting the focus first, so this also checks that a new message starts in From.
  desk_.type("Mara Voss");
  EXPECT_EQ(desk_.text(GetDlgItem(pad, kPpFrom)), "Mara Voss");
  EXPECT_EQ(GetFocus(), GetDlgItem(pad, kPpFrom));
  desk_.key(VK_RETURN);  // Enter in From moves on to Company
  desk_.type("Kestrel");
  CheckDlgButton(pad, kPpUrgent, 1);
  // The line break splits the text over two stored lines, checked below as lines[0] and lines[1].
  SetDlgItemText(pad, kPpMessage, "About the offer\r\nplease call before noon");
  write_png(desk_.screen(), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/mrvw3_pinkpad_new.png");
  desk_.post(pad, WM_COMMAND, kPpActive, 0);
  desk_.settle();
  EXPECT_FALSE(find(kTitle));

  // Read from the book and not from the dialog, which is gone by now; exactly one record shows
  // that the message was not filed twice.
  const auto messages = messages_of(jones_);
  ASSERT_EQ(messages.size(), 1u);
  const auto m = READ_PHONE_MESSAGE(install_.session, messages[0]);
  ASSERT_TRUE(m);
  EXPECT_EQ(field_text(m->caller), "Mara Voss");
  EXPECT_EQ(field_text(m->company), "Kestrel");
  EXPECT_EQ(field_text(m->taker), "SMITH");
  // The test checked only Urgent, so kPhoneCalled must have been set already when the new message
  // opened.
  EXPECT_EQ(m->flags.get(), kPhoneCalled | kPhoneUrgent);
  EXPECT_EQ(m->summary[0], kPhoneUrgentMarker);
  EXPECT_EQ(field_text(m->lines[0]), "About the offer");
  EXPECT_EQ(field_text(m->lines[1]), "please call before noon");
  // The same bit 0x0020 is posted with the notice in the Done test below.
  EXPECT_TRUE(GET_ACTIVITY_FLAGS(install_.session, jones_) & 0x0020);
  // The taker gets no copy: the message is filed with its addressee only.
  EXPECT_TRUE(messages_of(smith_).empty());
}

TEST_F(PinkpadTest, TheStampsAndNamesInTheFixedFontsShowWholeLines) {
  ASSERT_TRUE(client_);
  HWND pad = open_pad_for_jones();
  ASSERT_TRUE(pad);
  for (int id : {kPpReceived, kPpTakenBy, kPpCompleted, kPpForUser}) {
    HWND field = GetDlgItem(pad, id);
    HDC dc = GetDC(field);
    // WM_GETFONT gives the font the control really draws with. A fresh DC holds the system font,
    // so the metrics would be wrong without selecting this one.
    HGDIOBJ old = SelectObject(dc, HFONT(static_cast<WORD>(SendMessage(field, WM_GETFONT, 0, 0))));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The field's font goes out of the DC before the DC is released, as it belongs to the dialog.
    SelectObject(dc, old);
    ReleaseDC(field, dc);
    RECT r{};
    GetClientRect(field, &r);
    // tmHeight is ascent plus descent, so a client area of 15 under a font of 16 would lose the
    // lowest row of letters such as g and p.
    EXPECT_GE(r.bottom, tm.tmHeight) << id << ": the descenders are cut off (" << r.bottom << " < " << tm.tmHeight << ")";
  }
  desk_.post(pad, WM_COMMAND, IDCANCEL, 0);
  desk_.settle();
}

TEST_F(PinkpadTest, NoPickNoMessage) {
  ASSERT_TRUE(client_);
  // Directory id 0 stands for no pick: command 21 must then open no dialog and store nothing.
  client_->pinkpad.pick_addressee = [] { return std::uint32_t{0}; };
  desk_.post(find("Marovane"), WM_COMMAND, 21, 0);
  desk_.settle();
  EXPECT_FALSE(find(kTitle));
  EXPECT_TRUE(messages_of(jones_).empty());
}

TEST_F(PinkpadTest, AddCardOpensTheCardFileOnTheCallersFields) {
  ASSERT_TRUE(client_);
  HWND pad = open_pad_for_jones();
  ASSERT_TRUE(pad);
  SetDlgItemText(pad, kPpFrom, "Peter Holm");
  SetDlgItemText(pad, kPpCompany, "Acme");
  SetDlgItemText(pad, kPpPhone, "555 0177");
  desk_.post(pad, WM_COMMAND, kPpAddCard, 0);
  desk_.settle();
  HWND card = find("Nambox - Marovane's Name and Address Facility Add");
  ASSERT_TRUE(card) << "the card file adds a card from the message";
  EXPECT_EQ(desk_.text(GetDlgItem(card, kNbName)), "Peter Holm");
  EXPECT_EQ(desk_.text(GetDlgItem(card, kNbCompany)), "Acme");
  EXPECT_EQ(desk_.text(GetDlgItem(card, kNbVoice)), "555 0177");
  // The system name was typed nowhere; the card file derives it from the name in capitals.
  EXPECT_EQ(desk_.text(GetDlgItem(card, kNbSystemName)), "PETER HOLM");
  EXPECT_EQ(desk_.text(GetDlgItem(card, kNbType)), "Personal");
  desk_.post(card, WM_COMMAND, IDCANCEL, 0);  // leaving an added card asks first: not saved
  desk_.settle();
  // The question is answered if it comes, but its absence is no failure; what counts is that the
  // card closes and the pad beneath it is still open.
  if (HWND question = find("Nambox")) {
    desk_.post(question, WM_COMMAND, IDNO, 0);
    desk_.settle();
  }
  EXPECT_FALSE(find("Nambox - Marovane's Name and Address Facility Add"));
  EXPECT_TRUE(find(kTitle)) << "back in the message";
  desk_.post(pad, WM_COMMAND, IDCANCEL, 0);
  desk_.settle();
}

// Done on a message whose text block is shorter than its record (as an earlier build's forwarded copies were):
// nothing can be saved, so the dialog and the notice stay, and the write error is shown.
TEST_F(PinkpadTest, DoneOnAMessageThatCannotBeWrittenKeepsItsNotice) {
  ASSERT_TRUE(client_);
  Session& s = install_.session;
  const PhoneMessage m = send_message_to_smith();
  const ItemRecord item = messages_of(smith_).at(0);
  ItemRecord cut = item;
  {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&m);
    // Only the first 200 bytes of the record go into SMITH's text heap, so the item below points
    // at a block that cannot hold a whole message.
    const auto offset = STORE_TEXT(s, smith_, std::vector<std::uint8_t>(bytes, bytes + 200));
    ASSERT_TRUE(offset);
    cut.description_offset = *offset;
    cut.description_length = 201;
    s.client.item_kind = kENotes;
    RewriteOptions in_place;
    // The item on file is found by its old text offset, since cut already carries the new one.
    // With header_only the text is left alone, hence the null text.
    in_place.identity_offset = item.description_offset.get();
    in_place.header_only = true;
    ASSERT_TRUE(REWRITE_ITEM(s, smith_, cut, nullptr, in_place));
    // This notice carries the cut item's offset; the one sent with the message still names the old
    // text and would not match in noticed().
    POST_ACTIVITY(s, smith_, cut, 0, 0x0020);
  }
  // Walks SMITH's activity queue from the first node until one has the cut item's text offset;
  // false means the queue ended without it.
  const auto noticed = [&] {
    s.client.item_kind = kENotes;
    ActivityNode node;
    std::uint32_t position = 0;
    for (int more = GET_FIRST_ACTIVITY(s, smith_, node, position); more;
         more = GET_NEXT_ACTIVITY(s, smith_, node, position))
      if (node.description_offset == cut.description_offset) return true;
    return false;
  };

  HWND pad = open_smiths_message();
  ASSERT_TRUE(pad);
  desk_.post(pad, WM_COMMAND, kPpDone, 0);
  desk_.settle();
  HWND box = find("Please Note");
  ASSERT_TRUE(box);
  // rfind with position 0 can match only at the start, so this tests a prefix and leaves the rest
  // of the error text free.
  EXPECT_EQ(desk_.text(GetDlgItem(box, 100)).rfind("ERROR WHILE WRITING FILE ", 0), 0u) << desk_.text(GetDlgItem(box, 100));
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_TRUE(find(kTitle)) << "the dialog stays";
  // The notice may go only once Done has been saved; removed earlier, it would leave SMITH with an
  // open message and no sign of it.
  EXPECT_TRUE(noticed());
  desk_.post(pad, WM_COMMAND, IDCANCEL, 0);
  desk_.settle();
}

// A message of SMITH's opened from his e-note list: a cancelled Forward leaves it unmarked; a confirmed one
// gives JONES the message with the forward mark.
TEST_F(PinkpadTest, ForwardSavesTheMarkOnlyWithTheGuestsChosen) {
  ASSERT_TRUE(client_);
  Session& s = install_.session;
  send_message_to_smith();
  HWND pad = open_smiths_message();
  ASSERT_TRUE(pad) << "the message opens in view mode";
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(pad, kPpForward)));

  // An empty optional is a cancelled pick, unlike an empty set of users.
  client_->pinkpad.select_guests = [](const UserSet&) { return std::optional<UserSet>{}; };
  desk_.post(pad, WM_COMMAND, kPpForward, 0);
  desk_.settle();
  ASSERT_TRUE(find(kTitle)) << "a cancelled forward keeps the dialog";
  auto stored = READ_PHONE_MESSAGE(s, messages_of(smith_).at(0));
  EXPECT_NE(stored->summary[kPhoneMarkAt], kPhoneForwardMark) << "nothing saved without a pick";

  // Local copies, because a lambda can capture variables but not the fixture's members by
  // themselves.
  const int smith = smith_, jones = jones_;
  bool asked = false;
  client_->pinkpad.select_guests = [&asked](const UserSet&) {
    asked = true;
    return std::optional<UserSet>{};
  };
  ClientState& state = client_->shell.session.client;
  // The rights are changed in the running client's own session, where the dialog looks them up,
  // and not in install_.session.
  state.guest_access = true;
  state.guest_rights = kRightRsvp;  // a guest who may answer but not write messages
  desk_.post(pad, WM_COMMAND, kPpForward, 0);
  desk_.settle();
  // The refusal must come before the picker, so the picker itself records whether it was called.
  EXPECT_FALSE(asked) << "a guest without the phone-message right is refused";
  // Taken back before the next forward, which has to pass the same rights check.
  state.guest_access = false;

  client_->pinkpad.select_guests = [smith, jones](const UserSet&) {
    // SMITH is chosen along with JONES, so the set holds the message's owner as well as a new
    // addressee.
    UserSet chosen{};
    TEST_AND_SET_BIT(chosen, smith);
    TEST_AND_SET_BIT(chosen, jones);
    return std::optional<UserSet>{chosen};
  };
  desk_.post(pad, WM_COMMAND, kPpForward, 0);
  desk_.settle();
  EXPECT_FALSE(find(kTitle)) << "the forward closes the dialog";
  const auto copies = messages_of(jones_);
  ASSERT_EQ(copies.size(), 1u);
  stored = READ_PHONE_MESSAGE(s, copies[0]);
  EXPECT_EQ(stored->summary[kPhoneMarkAt], kPhoneForwardMark);
  EXPECT_EQ(field_text(stored->caller), "Mara Voss");
}

}  // namespace
}  // namespace mrv::shell
