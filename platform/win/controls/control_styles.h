// Constants of the dialog manager and the controls of Windows 3.1: dialog and control styles, control messages
// and notifications, dialog codes, owner-drawing; and the styles of the companion dialog library's controls
// (BorBtn, BorShade), of list and combo boxes and of DlgDirList. The resource compiler reads its style names from here too.
#pragma once

#include "platform/win/core/types.h"
#include "platform/win/core/user_constants.h"

namespace mrv::win {

// Dialog styles
inline constexpr DWORD DS_ABSALIGN = 0x01;
inline constexpr DWORD DS_SYSMODAL = 0x02;
inline constexpr DWORD DS_LOCALEDIT = 0x20;
// With this bit a dialog template carries a point size and a face name after its caption, so a
// reader of templates has to take these fields exactly when it is set, or it loses its place.
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
// Keeps the dialog from sending WM_ENTERIDLE to its owner while it waits for input.
inline constexpr DWORD DS_NOIDLEMSG = 0x100;

// Button styles
inline constexpr DWORD BS_PUSHBUTTON = 0x00;
// The button types are numbers, not flags: BS_AUTOCHECKBOX (3) has the bits of both
// BS_DEFPUSHBUTTON and BS_CHECKBOX. Mask with kButtonTypeMask and compare for equality; testing a
// single bit gives false matches.
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
inline constexpr DWORD BS_CHECKBOX = 0x02;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x03;
inline constexpr DWORD BS_RADIOBUTTON = 0x04;
inline constexpr DWORD BS_3STATE = 0x05;
inline constexpr DWORD BS_AUTO3STATE = 0x06;
inline constexpr DWORD BS_GROUPBOX = 0x07;
inline constexpr DWORD BS_USERBUTTON = 0x08;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
inline constexpr DWORD BS_OWNERDRAW = 0x0B;
// A true flag, above the type bits: an automatic check box with its text on the left is 0x23, and
// 0x23 & kButtonTypeMask is 3 again.
inline constexpr DWORD BS_LEFTTEXT = 0x20;
inline constexpr DWORD kButtonTypeMask = 0x0F;

// Static styles
inline constexpr DWORD SS_LEFT = 0x00;
// Numbers like the button types: SS_CENTER | SS_RIGHT is 3, which is SS_ICON. Compare after
// masking with kStaticTypeMask.
inline constexpr DWORD SS_CENTER = 0x01;
inline constexpr DWORD SS_RIGHT = 0x02;
inline constexpr DWORD SS_ICON = 0x03;
inline constexpr DWORD SS_BLACKRECT = 0x04;
inline constexpr DWORD SS_GRAYRECT = 0x05;
inline constexpr DWORD SS_WHITERECT = 0x06;
inline constexpr DWORD SS_BLACKFRAME = 0x07;
inline constexpr DWORD SS_GRAYFRAME = 0x08;
inline constexpr DWORD SS_WHITEFRAME = 0x09;
inline constexpr DWORD SS_SIMPLE = 0x0B;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
// A flag outside kStaticTypeMask, to be combined with a type; it has an ampersand shown as it
// stands instead of underlining the next letter.
inline constexpr DWORD SS_NOPREFIX = 0x80;
inline constexpr DWORD kStaticTypeMask = 0x0F;

// Edit styles
inline constexpr DWORD ES_LEFT = 0x0000;
// The alignment is in the low two bits and ES_LEFT is 0, so left alignment is the absence of the
// other two and cannot be tested with a bitwise and.
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
// In a field of several lines this also turns off word wrap: a line then scrolls sideways instead
// of breaking at the edge.
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_OEMCONVERT = 0x0400;
inline constexpr DWORD ES_READONLY = 0x0800;
// For fields of several lines in a dialog: Enter starts a new line where it would otherwise press
// the default button.
inline constexpr DWORD ES_WANTRETURN = 0x1000;

// List box styles
inline constexpr DWORD LBS_NOTIFY = 0x0001;
// Concerns LB_ADDSTRING; LB_INSERTSTRING puts a string at the index it is given even in a sorted
// list.
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOREDRAW = 0x0004;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
// Matters for owner-drawn lists: without it the list keeps just the 32-bit value passed for an
// item, not a copy of a string.
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
// Mixes list box bits of the low word with window styles of the high word, so it has to be stored
// as a DWORD.
inline constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

// Combo box styles
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
// Equal to CBS_SIMPLE | CBS_DROPDOWN, so a test for the CBS_DROPDOWN bit also matches a drop-down
// list. Compare the style masked with kComboKindMask: 0x0103 & 0x0003 is 3, a sorted drop-down
// list.
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_OEMCONVERT = 0x0080;
// The bits from here on differ from those of the list box: 0x0100 means sorting here but
// LBS_NOINTEGRALHEIGHT there. A combo box style has to be translated bit by bit for a list, not
// passed on.
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
inline constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;
inline constexpr DWORD kComboKindMask = 0x0003;

// Scroll bar styles
inline constexpr DWORD SBS_HORZ = 0x00;
inline constexpr DWORD SBS_VERT = 0x01;
inline constexpr DWORD SBS_TOPALIGN = 0x02;
// Shares its value with SBS_TOPALIGN, as the right and bottom pair share 0x04; which is meant
// depends on SBS_HORZ or SBS_VERT.
inline constexpr DWORD SBS_LEFTALIGN = 0x02;
inline constexpr DWORD SBS_BOTTOMALIGN = 0x04;
inline constexpr DWORD SBS_RIGHTALIGN = 0x04;

// The companion dialog library: BorBtn with a picture, BorShade's kinds
inline constexpr DWORD BBS_BITMAP = 0x8000;
// The kinds are numbers under kShadeKindMask: BSS_VDIP (3) is not a mix of BSS_GROUP and BSS_HDIP.
inline constexpr DWORD BSS_GROUP = 1;   // a sunken frame around a group of controls
inline constexpr DWORD BSS_HDIP = 2;    // a sunken horizontal line
inline constexpr DWORD BSS_VDIP = 3;    // a sunken vertical line
inline constexpr DWORD BSS_HBUMP = 4;   // a raised horizontal line
inline constexpr DWORD BSS_VBUMP = 5;   // a raised vertical line
inline constexpr DWORD BSS_RGROUP = 6;  // a raised panel
inline constexpr DWORD kShadeKindMask = 0x0F;

// Command numbers of the standard buttons
inline constexpr int IDOK = 1;
// Esc in a dialog gives WM_COMMAND with this number even where no button carries it, so a dialog
// procedure should expect it regardless.
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Button messages and notifications
inline constexpr UINT BM_GETCHECK = 0x0400;
inline constexpr UINT BM_SETCHECK = 0x0401;
inline constexpr UINT BM_GETSTATE = 0x0402;
inline constexpr UINT BM_SETSTATE = 0x0403;
inline constexpr UINT BM_SETSTYLE = 0x0404;
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_PAINT = 1;
inline constexpr WORD BN_HILITE = 2;
inline constexpr WORD BN_UNHILITE = 3;
inline constexpr WORD BN_DISABLE = 4;
inline constexpr WORD BN_DOUBLECLICKED = 5;
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;
// Lies above the check state, which takes the low two bits of the BM_GETSTATE result: 0x0D is
// checked (1), highlighted (4) and focused (8).
inline constexpr int kButtonHighlighted = 0x0004;  // BM_GETSTATE
inline constexpr int kButtonFocused = 0x0008;

// Edit messages and notifications
inline constexpr UINT EM_GETSEL = 0x0400;
// In this 16-bit form both ends are packed in lParam, start in the low word and end in the high
// word: MAKELONG(20, 45) selects the characters 20 to 44.
inline constexpr UINT EM_SETSEL = 0x0401;
inline constexpr UINT EM_GETRECT = 0x0402;
inline constexpr UINT EM_SCROLL = 0x0405;
inline constexpr UINT EM_LINESCROLL = 0x0406;
inline constexpr UINT EM_GETMODIFY = 0x0408;
inline constexpr UINT EM_SETMODIFY = 0x0409;
inline constexpr UINT EM_GETLINECOUNT = 0x040A;
inline constexpr UINT EM_LINEINDEX = 0x040B;
inline constexpr UINT EM_LINELENGTH = 0x0411;
inline constexpr UINT EM_REPLACESEL = 0x0412;
// The caller puts the buffer's size in its first word before the call, and the copied line comes
// back without a terminating null.
inline constexpr UINT EM_GETLINE = 0x0414;
inline constexpr UINT EM_LIMITTEXT = 0x0415;
inline constexpr UINT EM_CANUNDO = 0x0416;
inline constexpr UINT EM_UNDO = 0x0417;
inline constexpr UINT EM_FMTLINES = 0x0418;
inline constexpr UINT EM_LINEFROMCHAR = 0x0419;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x041E;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x041C;
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x041D;
inline constexpr UINT EM_SETREADONLY = 0x041F;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x0422;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
// Sent before the changed text is drawn, while EN_CHANGE comes after it, although the numbers run
// the other way.
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_ERRSPACE = 0x0500;
inline constexpr WORD EN_MAXTEXT = 0x0501;

// List box messages, results and notifications
inline constexpr UINT LB_ADDSTRING = 0x0401;
inline constexpr UINT LB_INSERTSTRING = 0x0402;
inline constexpr UINT LB_DELETESTRING = 0x0403;
inline constexpr UINT LB_RESETCONTENT = 0x0405;
// For lists with multiple selection; a list with single selection takes LB_SETCURSEL, where index
// -1 clears the selection.
inline constexpr UINT LB_SETSEL = 0x0406;
inline constexpr UINT LB_SETCURSEL = 0x0407;
inline constexpr UINT LB_GETSEL = 0x0408;
inline constexpr UINT LB_GETCURSEL = 0x0409;
inline constexpr UINT LB_GETTEXT = 0x040A;
inline constexpr UINT LB_GETTEXTLEN = 0x040B;
inline constexpr UINT LB_GETCOUNT = 0x040C;
inline constexpr UINT LB_SELECTSTRING = 0x040D;
inline constexpr UINT LB_DIR = 0x040E;
inline constexpr UINT LB_GETTOPINDEX = 0x040F;
// Matches the beginning of an item, without regard to case, and searches on from the item after
// the given index, wrapping round; LB_FINDSTRINGEXACT wants the whole string.
inline constexpr UINT LB_FINDSTRING = 0x0410;
inline constexpr UINT LB_GETSELCOUNT = 0x0411;
inline constexpr UINT LB_GETSELITEMS = 0x0412;
inline constexpr UINT LB_SETTOPINDEX = 0x0418;
inline constexpr UINT LB_GETITEMRECT = 0x0419;
inline constexpr UINT LB_GETITEMDATA = 0x041A;
inline constexpr UINT LB_SETITEMDATA = 0x041B;
inline constexpr UINT LB_SELITEMRANGE = 0x041C;
inline constexpr UINT LB_SETCARETINDEX = 0x041F;
inline constexpr UINT LB_GETCARETINDEX = 0x0420;
inline constexpr UINT LB_SETITEMHEIGHT = 0x0421;
inline constexpr UINT LB_GETITEMHEIGHT = 0x0422;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x0423;
inline constexpr LRESULT LB_OKAY = 0;
// Also the answer of LB_GETCURSEL when nothing is selected, so test for it before using the result
// as an index.
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;
// Cast because a notification travels in one 16-bit word: -2 becomes 0xFFFE. The combo box
// counterpart is -1, thus 0xFFFF.
inline constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2);
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD LBN_SELCANCEL = 3;
inline constexpr WORD LBN_SETFOCUS = 4;
inline constexpr WORD LBN_KILLFOCUS = 5;

// Combo box messages, results and notifications
inline constexpr UINT CB_GETEDITSEL = 0x0400;
inline constexpr UINT CB_LIMITTEXT = 0x0401;
inline constexpr UINT CB_SETEDITSEL = 0x0402;
// The numbering does not follow the list box: 0x0403 adds a string here and deletes one there
// (LB_DELETESTRING). A message handed on to the inner list has to be mapped by name.
inline constexpr UINT CB_ADDSTRING = 0x0403;
inline constexpr UINT CB_DELETESTRING = 0x0404;
inline constexpr UINT CB_DIR = 0x0405;
inline constexpr UINT CB_GETCOUNT = 0x0406;
inline constexpr UINT CB_GETCURSEL = 0x0407;
inline constexpr UINT CB_GETLBTEXT = 0x0408;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0409;
inline constexpr UINT CB_INSERTSTRING = 0x040A;
inline constexpr UINT CB_RESETCONTENT = 0x040B;
inline constexpr UINT CB_FINDSTRING = 0x040C;
inline constexpr UINT CB_SELECTSTRING = 0x040D;
inline constexpr UINT CB_SETCURSEL = 0x040E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x040F;
inline constexpr UINT CB_GETITEMDATA = 0x0410;
inline constexpr UINT CB_SETITEMDATA = 0x0411;
inline constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0412;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0413;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0414;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0417;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0418;
inline constexpr LRESULT CB_OKAY = 0;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr LRESULT CB_ERRSPACE = -2;
inline constexpr WORD CBN_ERRSPACE = static_cast<WORD>(-1);
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DBLCLK = 2;
// One lower than LBN_SETFOCUS: a list's focus code 4 passed on unchanged would read as
// CBN_KILLFOCUS. Only the codes for a changed selection and a double click agree.
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_EDITUPDATE = 6;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD CBN_SELENDCANCEL = 10;

// DlgDirList and LB_DIR: what to list
inline constexpr UINT DDL_READWRITE = 0x0000;
inline constexpr UINT DDL_READONLY = 0x0001;
inline constexpr UINT DDL_HIDDEN = 0x0002;
inline constexpr UINT DDL_SYSTEM = 0x0004;
inline constexpr UINT DDL_DIRECTORY = 0x0010;
inline constexpr UINT DDL_ARCHIVE = 0x0020;
inline constexpr UINT DDL_POSTMSGS = 0x2000;
inline constexpr UINT DDL_DRIVES = 0x4000;
// Without this bit, ordinary files are listed along with the kinds asked for; with it, just those
// kinds.
inline constexpr UINT DDL_EXCLUSIVE = 0x8000;

// Scroll bars: which bar, requests (WM_HSCROLL / WM_VSCROLL wParam)
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;
// Requests come in pairs with one value for the vertical and the horizontal name, so a handler
// learns the direction from the message, WM_VSCROLL or WM_HSCROLL.
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGELEFT = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_PAGERIGHT = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_ENDSCROLL = 8;

// Dialog messages and codes
inline constexpr UINT DM_GETDEFID = 0x0400;
inline constexpr UINT DM_SETDEFID = 0x0401;
// Stands in the high word of the DM_GETDEFID reply when there is a default button, with its id in
// the low word: 0x534B0001 for IDOK.
inline constexpr WORD DC_HASDEFID = 0x534B;
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
// The same bit as DLGC_WANTALLKEYS; a control may give it in answer to one particular message
// instead of for good.
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Owner-drawn controls
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;

// Passed with WM_MEASUREITEM: the sender fills in the control and the item, the receiver writes
// itemHeight and, for menus, itemWidth.
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  DWORD itemData = 0;
};

// Passed with WM_DRAWITEM. itemAction says what has to be redrawn (ODA_ values) and itemState how
// the item should look afterwards (ODS_ values); both are sets of bits.
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  DWORD itemData = 0;
};

}  // namespace mrv::win
