/*
 * Turns script text into binary resources in one pass, without a syntax tree in between. The
 * constructor splits the text into tokens; run() then reads one statement after another, and the
 * body parsers leave at_ just past what they used, so the next one starts there. A statement
 * either adds finished bytes to out_ or fills strings_ or constants_. Strings are encoded only
 * after the last statement, while constants count from the statement that reads them. Mistakes
 * found here are thrown as ScriptError, which drops the half-built result.
 */
#include "platform/win/rc/rc_parser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/common/numbered_texts.h"
#include "platform/win/controls/control_styles.h"
#include "platform/win/rc/png_image.h"
#include "platform/win/rc/rc_constants.h"
#include "platform/win/rc/rc_lexer.h"
#include "platform/win/rc/rc_symbols.h"
#include "platform/win/res/accelerator_table.h"
#include "platform/win/res/byte_writer.h"
#include "platform/win/res/dialog_template.h"
#include "platform/win/res/menu_template.h"
#include "platform/win/res/resource_table.h"
#include "platform/win/res/string_table.h"
#include "platform/win/core/user_constants.h"

namespace mrv::win::rc {
namespace {

using Kind = Token::Kind;

constexpr DWORD kControlDefault = WS_CHILD | WS_VISIBLE;
constexpr DWORD kDialogDefault = WS_POPUP | WS_BORDER | WS_SYSMENU;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A control statement of the classic short forms: its class, its default style and whether it has a text.
struct ControlForm {
  const char* keyword;
  const char* class_name;
  DWORD style;
  bool has_text;
};
constexpr ControlForm kControlForms[] = {
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON, true},
    {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON, true},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"SCROLLBAR", "SCROLLBAR", SBS_HORZ, false},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
};

const std::map<std::string, WORD> kMenuOptions = {{"GRAYED", 0x0001},       {"INACTIVE", 0x0002},  {"CHECKED", 0x0008},
                                                  {"MENUBARBREAK", 0x0020}, {"MENUBREAK", 0x0040}, {"HELP", 0x4000}};
// ASCII adds no bit, because an entry without FVIRTKEY already means a character.
const std::map<std::string, BYTE> kKeyOptions = {{"VIRTKEY", FVIRTKEY}, {"ASCII", 0},          {"NOINVERT", FNOINVERT},
                                                 {"SHIFT", FSHIFT},     {"CONTROL", FCONTROL}, {"ALT", FALT}};

// A style expression kept as bits to add and bits to take away, since only the caller knows the
// default they apply to.
struct Style {
  DWORD set = 0;
  DWORD cleared = 0;
  // Bits are cleared first and set afterwards, so a bit named both ways stays on. With a base of
  // WS_CHILD | WS_VISIBLE, ES_PASSWORD | NOT WS_VISIBLE gives WS_CHILD | ES_PASSWORD.
  DWORD over(DWORD base) const { return (base & ~cleared) | set; }
};

class Parser {
 public:
  Parser(const std::string& source, const std::string& file, const std::string& base_dir)
      : tokens_(tokenize(source, file)), file_(file), base_(base_dir) {}

  // Good for one call, as it moves out_ away. The string table waits for the loop to end because a
  // block holds sixteen numbers and several STRINGTABLE statements may add to the same block.
  CompiledScript run() {
    while (peek().kind != Kind::kEnd) statement();
    add_string_table();
    return std::move(out_);
  }

 private:
  // --- tokens ---

  const Token& peek(std::size_t ahead = 0) const { return tokens_[std::min(at_ + ahead, tokens_.size() - 1)]; }
  // Stays on the end token instead of stepping past it. The reference points into tokens_, which
  // doesn't change after construction.
  const Token& next() {
    const Token& t = peek();
    if (t.kind != Kind::kEnd) ++at_;
    return t;
  }
  // Reports the line of the token not yet read, so text() and word() check a token before they
  // take it.
  [[noreturn]] void fail(const std::string& what) const {
    throw ScriptError(file_ + ":" + std::to_string(peek().line) + ": " + what);
  }
  bool is_word(const char* word, std::size_t ahead = 0) const {
    return peek(ahead).kind == Kind::kName && peek(ahead).text == word;
  }
  bool is_mark(const char* mark) const { return peek().kind == Kind::kMark && peek().text == mark; }
  bool take_mark(const char* mark) {
    if (!is_mark(mark)) return false;
    next();
    return true;
  }
  void expect_mark(const char* mark) {
    if (!take_mark(mark)) fail(std::string("expected '") + mark + "'");
  }
  void expect_word(const char* word) {
    if (!is_word(word)) fail(std::string("expected ") + word);
    next();
  }
  std::string text() {
    if (peek().kind != Kind::kText) fail("expected a quoted text");
    return next().text;
  }
  std::string word() {
    if (peek().kind != Kind::kName) fail("expected a name");
    return next().text;
  }

  // A number, a constant's name, or either after a minus sign.
  long number() {
    bool negative = take_mark("-");
    long v;
    if (peek().kind == Kind::kNumber) {
      v = next().value;
    } else if (peek().kind == Kind::kName) {
      // Names from CONSTANTS headers are looked up first and so win over a built-in name spelled
      // the same.
      auto shared = constants_.find(peek().text);
      auto s = shared != constants_.end() ? std::optional<long>(shared->second) : symbol_value(peek().text);
      if (!s) fail("an unknown name " + peek().text);
      next();
      v = *s;
    } else {
      fail("expected a number");
    }
    return negative ? -v : v;
  }

  int coordinate() {
    long v = number();
    if (v < -32768 || v > 32767) fail("a coordinate beyond 16 bits");
    return static_cast<int>(v);
  }

  // Takes the unsigned range and also -1, which becomes 0xFFFF, the customary number of a static
  // text; -2 is refused.
  WORD word_number() {
    long v = number();
    if (v < -1 || v > 0xFFFF) fail("a number beyond 16 bits");
    return static_cast<WORD>(v);
  }

  // NOT applies to the one number after it, and the expression ends where no | follows. WS_POPUP |
  // NOT WS_SYSMENU puts the first into set and the second into cleared.
  Style style() {
    Style s;
    do {
      if (is_word("NOT")) {
        next();
        s.cleared |= static_cast<DWORD>(number());
      } else {
        s.set |= static_cast<DWORD>(number());
      }
    } while (take_mark("|"));
    return s;
  }

  // The files a script names get their path here, which also lists them in out_.inputs; one opened
  // without this call would be missing from what the build tracks. An absolute name replaces base_
  // altogether.
  std::string path_of(const std::string& name) {
    std::filesystem::path p = std::filesystem::path(base_) / name;
    out_.inputs.push_back(p.string());
    return p.string();
  }

  std::vector<BYTE> file_bytes(const std::string& name) {
    std::string path = path_of(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
  }

  // --- resources ---

  struct Header {
    std::string name;
    WORD id = 0;
  };

  // A word here is taken as a name and not looked up as a constant: with kDlg = 5, DIALOG kDlg is
  // named KDLG and has no number. Capitals make names compare without regard to case.
  Header header() {
    Header h;
    if (peek().kind == Kind::kNumber) {
      h.id = word_number();
    } else if (peek().kind == Kind::kName || peek().kind == Kind::kText) {
      h.name = upper(next().text);
      if (peek().kind == Kind::kNumber) h.id = word_number();
    } else {
      fail("expected the resource's name or number");
    }
    if (h.id == 0 && h.name.empty()) fail("a resource needs a name or a number other than 0");
    return h;
  }

  // Two resources of one type clash when they share a number or a name; number 0 and the empty
  // name mean "none" and don't count. The same number may be used under different types.
  void add(WORD type, const Header& h, std::vector<BYTE> data) {
    for (const CompiledResource& r : out_.resources) {
      if (r.type != type) continue;
      if ((h.id && r.id == h.id) || (!h.name.empty() && r.name == h.name))
        fail("a resource of this kind named " + (h.name.empty() ? std::to_string(h.id) : h.name) + " twice");
    }
    out_.resources.push_back({type, h.id, h.name, std::move(data)});
  }

  // Unknown keywords are refused before header() reads on, which also leaves RCDATA as the one
  // case for the last return. A BadResource from an encoder or picture reader knows no script
  // line; the catch adds it.
  void statement() {
    static const char* const kStatements[] = {"DIALOG", "MENU", "ACCELERATORS", "BITMAP", "ICON", "CURSOR", "RCDATA"};
    std::string keyword = word();
    if (keyword == "STRINGTABLE") return string_table();
    if (keyword == "CONSTANTS") return constants();
    if (std::find(std::begin(kStatements), std::end(kStatements), keyword) == std::end(kStatements))
      fail("an unknown statement " + keyword);
    Header h = header();
    try {
      if (keyword == "DIALOG") return add(kRtDialog, h, dialog());
      if (keyword == "MENU") return add(kRtMenu, h, encode_menu(menu_level()));
      if (keyword == "ACCELERATORS") return add(kRtAccelerator, h, accelerators());
      if (keyword == "BITMAP") return add(kRtBitmap, h, encode_bitmap(read_png(path_of(text()))));
      if (keyword == "ICON") return icon(h);
      if (keyword == "CURSOR") return cursor(h);
      return add(kRtRcData, h, raw_data());
    } catch (const BadResource& e) {
      fail(e.what());
    }
  }

  // Only collects the texts. strings_ is shared by the STRINGTABLE statements, so a number used in
  // two files is refused too.
  void string_table() {
    std::string path = path_of(text());
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    try {
      for (auto& [number, s] : read_numbered_texts(in, path)) {
        if (number > 0xFFFF) fail(path + ": text number " + std::to_string(number) + " beyond 16 bits");
        if (!strings_.emplace(static_cast<WORD>(number), s).second)
          fail("text " + std::to_string(number) + " comes twice");
      }
    } catch (const BadTextsFile& e) {
      throw ScriptError(e.what());
    }
  }

  // The names serve the statements that follow; an earlier use fails as an unknown name unless it
  // is built in. Two headers may not define the same name, even with equal values.
  void constants() {
    std::string path = path_of(text());
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    std::stringstream source;
    source << in.rdbuf();
    for (auto& [name, value] : read_constants(source.str(), path))
      if (!constants_.emplace(name, value).second) fail(name + " is named twice");
  }

  // Runs when no script line belongs to a text any more, so an error names just the file. A block
  // becomes a resource with the block's number and no name.
  void add_string_table() {
    try {
      for (auto& [block, bytes] : encode_string_blocks(strings_))
        out_.resources.push_back({kRtString, block, {}, std::move(bytes)});
    } catch (const BadResource& e) {
      throw ScriptError(file_ + ": " + e.what());
    }
  }

  std::vector<BYTE> dialog() {
    DialogTemplate d;
    expect_word("AT");
    d.x = coordinate();
    expect_mark(",");
    d.y = coordinate();
    expect_mark(",");
    d.cx = coordinate();
    expect_mark(",");
    d.cy = coordinate();
    Style s;
    bool caption = false, font = false;
    while (!is_mark("{")) {
      std::string option = word();
      if (option == "STYLE") {
        s = style();
      } else if (option == "CAPTION") {
        d.caption = text();
        caption = true;
      } else if (option == "CLASS") {
        d.class_name = text();
      } else if (option == "FONT") {
        d.point_size = word_number();
        expect_mark(",");
        d.face = text();
        font = true;
      } else if (option == "MENU") {
        if (peek().kind == Kind::kNumber)
          d.menu.id = word_number();
        else
          d.menu.name = upper(next().text);
      } else {
        fail("an unknown dialog option " + option);
      }
    }
    // Worked out after the loop, since CAPTION or FONT may follow STYLE. Their two bits are added
    // last, so NOT can't take them out: the template has to announce the font it carries.
    d.style = s.over(kDialogDefault) | (caption ? WS_CAPTION : 0) | (font ? DS_SETFONT : 0);
    expect_mark("{");
    while (!take_mark("}")) d.items.push_back(control());
    return encode_dialog(d);
  }

  // CONTROL names its class and needs a style before the rectangle; the short forms take their
  // class from the table and may have a style after the rectangle. There NOT can also take out
  // bits of the form's own style.
  DialogItemTemplate control() {
    DialogItemTemplate item;
    std::string keyword = word();
    DWORD base = kControlDefault;
    if (keyword == "CONTROL") {
      item.text = control_text();
      expect_mark(",");
      item.id = word_number();
      expect_mark(",");
      item.class_name = text();
      expect_mark(",");
      item.style = style().over(base);
      expect_mark(",");
      rect(item);
      return item;
    }
    auto form = std::find_if(std::begin(kControlForms), std::end(kControlForms),
                             [&](const ControlForm& f) { return keyword == f.keyword; });
    if (form == std::end(kControlForms)) fail("an unknown control statement " + keyword);
    item.class_name = form->class_name;
    base |= form->style;
    if (form->has_text) {
      item.text = control_text();
      expect_mark(",");
    }
    item.id = word_number();
    expect_mark(",");
    rect(item);
    item.style = take_mark(",") ? style().over(base) : base;
    return item;
  }

  // Only a literal number selects a picture; a constant's name is refused, as it isn't a quoted
  // text.
  NameOrId control_text() {
    if (peek().kind == Kind::kNumber) return {word_number(), {}};
    return {0, text()};
  }

  void rect(DialogItemTemplate& item) {
    item.x = coordinate();
    expect_mark(",");
    item.y = coordinate();
    expect_mark(",");
    item.cx = coordinate();
    expect_mark(",");
    item.cy = coordinate();
  }

  // Calls itself for the items of a POPUP, so menus nest as deep as the script does. A separator
  // is an item left at its defaults.
  std::vector<MenuItemTemplate> menu_level() {
    expect_mark("{");
    std::vector<MenuItemTemplate> items;
    while (!take_mark("}")) {
      std::string keyword = word();
      MenuItemTemplate item;
      if (keyword == "POPUP") {
        item.popup = true;
        item.text = text();
        item.flags = menu_options();
        item.items = menu_level();
      } else if (keyword == "MENUITEM") {
        if (is_word("SEPARATOR")) {
          next();
        } else {
          item.text = text();
          expect_mark(",");
          item.id = word_number();
          item.flags = menu_options();
        }
      } else {
        fail("expected POPUP or MENUITEM");
      }
      items.push_back(std::move(item));
    }
    return items;
  }

  // Reads on as long as a comma follows. The bits are ORed, so GRAYED, CHECKED gives 0x0001 |
  // 0x0008 = 0x0009.
  WORD menu_options() {
    WORD flags = 0;
    while (take_mark(",")) {
      std::string option = word();
      auto it = kMenuOptions.find(option);
      if (it == kMenuOptions.end()) fail("an unknown menu option " + option);
      flags |= it->second;
    }
    return flags;
  }

  std::vector<BYTE> accelerators() {
    expect_mark("{");
    std::vector<Accelerator> table;
    while (!take_mark("}")) {
      Accelerator a;
      std::string key;
      bool by_text = peek().kind == Kind::kText;
      long code = 0;
      if (by_text) {
        key = text();
        // "^C" becomes 'C' - '@' = 67 - 64 = 3, the control character, and "^c" gives the same. A
        // lone ^ has size 1 and stands for itself.
        if (key.size() == 2 && key[0] == '^')
          code = std::toupper(static_cast<unsigned char>(key[1])) - '@';
        else if (key.size() == 1)
          code = static_cast<unsigned char>(key[0]);
        else
          fail("a key text is one character, or ^ and one");
      } else {
        code = number();
      }
      expect_mark(",");
      a.command = word_number();
      while (take_mark(",")) {
        std::string option = word();
        auto it = kKeyOptions.find(option);
        if (it == kKeyOptions.end()) fail("an unknown key option " + option);
        a.flags |= it->second;
      }
      // Virtual key codes of letters are their capitals, so "p" with VIRTKEY becomes 'P', 80. This
      // waits until the options are read, because VIRTKEY comes after the key.
      if (by_text && (a.flags & FVIRTKEY)) code = std::toupper(static_cast<int>(code));
      a.key = static_cast<WORD>(code);
      table.push_back(a);
    }
    return encode_accelerators(table);
  }

  // Makes two resources: the image, under a number counted here, and the group, which has the
  // script's name and refers to the image by that number. The image skips add(), as its number
  // comes from the counter and not from the script.
  void icon(const Header& h) {
    Picture p = read_png(path_of(text()));
    std::vector<BYTE> image = encode_icon_image(p);
    WORD image_id = ++icon_images_;
    GroupImage g{p.width, p.height, dib_bit_count(image, false), static_cast<DWORD>(image.size()), image_id};
    out_.resources.push_back({kRtIcon, image_id, {}, std::move(image)});
    add(kRtGroupIcon, h, encode_group({g}, false));
  }

  // Works like icon(), with a hot spot that goes into the image. Cursors have their own counter,
  // as numbers need to differ only within a type.
  void cursor(const Header& h) {
    Picture p = read_png(path_of(text()));
    expect_word("HOTSPOT");
    POINT hot;
    hot.x = coordinate();
    expect_mark(",");
    hot.y = coordinate();
    std::vector<BYTE> image = encode_cursor_image(p, hot);
    WORD image_id = ++cursor_images_;
    GroupImage g{p.width, p.height, 1, static_cast<DWORD>(image.size()), image_id};
    out_.resources.push_back({kRtCursor, image_id, {}, std::move(image)});
    add(kRtGroupCursor, h, encode_group({g}, true));
  }

  // A text right after the header is a file name; texts in braces are data and go in without a
  // closing zero. { 1, 7L, "ab" } gives the bytes 01 00 07 00 00 00 61 62.
  std::vector<BYTE> raw_data() {
    if (peek().kind == Kind::kText) return file_bytes(text());
    expect_mark("{");
    ByteWriter out;
    bool first = true;
    while (!take_mark("}")) {
      if (!first) expect_mark(",");
      first = false;
      if (peek().kind == Kind::kText) {
        std::string s = text();
        out.raw(s.data(), s.size());
      } else if (peek().kind == Kind::kNumber && peek().long_number) {
        out.dword(static_cast<DWORD>(number()));
      } else {
        out.word(word_number());
      }
    }
    return std::move(out.bytes());
  }

  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  std::string file_;
  std::string base_;
  CompiledScript out_;
  std::map<WORD, std::string> strings_;
  std::map<std::string, long> constants_;  // the names of the CONSTANTS headers read so far
  WORD icon_images_ = 0;
  WORD cursor_images_ = 0;
};

}  // namespace

// Doesn't put the script itself into inputs, as it gets a text and not a file to open; file serves
// for messages.
CompiledScript compile_source(const std::string& source, const std::string& file, const std::string& base_dir) {
  return Parser(source, file, base_dir).run();
}

CompiledScript compile_script(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ScriptError(path + ": cannot be read");
  std::stringstream source;
  source << in.rdbuf();
  // A path without a directory gives an empty base, and relative names are then looked for in the
  // current directory.
  std::string base = std::filesystem::path(path).parent_path().string();
  CompiledScript script = compile_source(source.str(), path, base);
  script.inputs.insert(script.inputs.begin(), path);
  return script;
}

}  // namespace mrv::win::rc
