/*
 * Turns a command line into one call of a subcommand and the outcome into an exit code. main looks
 * argv[1] up in the kCommands table, parse splits the remaining words into options and positional
 * words, and the chosen function receives both as Args. Subcommands report trouble by throwing,
 * and main alone turns exceptions into messages and exit codes: 2 for a malformed command line,
 * the error's own code for an index file, 1 for other standard exceptions. The same table supplies
 * the usage text.
 */
#include "tools/mrvtool.h"

#include <cstring>
#include <iostream>

#include "store/base/errors.h"

namespace mrv::tool {

// The fallback applies only when the option is absent; an option given with an empty value returns
// that empty value.
std::string Args::option(const std::string& name, const std::string& fallback) const {
  auto it = options.find(name);
  return it == options.end() ? fallback : it->second;
}

std::string Args::data() const {
  if (!has("data")) throw UsageError("--data DIR is required");
  return option("data");
}

// Base 0 lets the prefix choose the radix: "12" gives 12, "0x10" gives 16 and "010" gives 8. A
// leading minus sign is accepted, so callers check the range themselves.
int Args::number(const std::string& text) {
  try {
    std::size_t used = 0;
    int n = std::stoi(text, &used, 0);
    // stoi stops at the first character it can't use, so "12a" yields 12 with used at 2 against a
    // size of 3. This UsageError is a runtime_error and therefore passes by the logic_error
    // handler below.
    if (used != text.size()) throw UsageError("not a number: " + text);
    return n;
  } catch (const std::logic_error&) {
    // Both failures of stoi, no digits at all and a value too large for int, derive from
    // logic_error and end here as a UsageError.
    throw UsageError("not a number: " + text);
  }
}

namespace {

// Options that take no value.
bool is_flag(const std::string& name) {
  // An option without a value has to be listed here, whichever subcommand reads it. Otherwise
  // parse would swallow the following word as its value, or fail if it came last.
  return name == "resource" || name == "release" || name == "confirm" || name == "keep-first" ||
         name == "series" || name == "system" || name == "yes";
}

// Splits the words after the command name. It knows nothing of the individual subcommands, so an
// option that a subcommand doesn't use is stored without complaint.
Args parse(int argc, char** argv) {
  Args args;
  for (int i = 2; i < argc; ++i) {
    std::string word = argv[i];
    // A bare "--" is too short to be an option and counts as a positional word, as does a single
    // "-".
    if (word.rfind("--", 0) == 0 && word.size() > 2) {
      std::string name = word.substr(2);
      if (is_flag(name)) {
        // The value is only a filler; flags are tested with has().
        args.options[name] = "1";
      } else {
        // The next word is taken as the value whatever it looks like. That lets "--days -3" and
        // "--password -" work, but in "--from --to" the text "--to" becomes the value of from.
        if (i + 1 >= argc) throw UsageError(word + " needs a value");
        // The increment skips the value so that it isn't read again as a word. When an option is
        // repeated, the last value wins.
        args.options[name] = argv[++i];
      }
    } else {
      args.words.push_back(word);
    }
  }
  return args;
}

// One subcommand: the word that selects it, the function that runs it and returns the exit code,
// and its usage line without the program's name.
struct Command {
  const char* name;
  int (*run)(const Args&);
  const char* usage;
};

// A subcommand can be reached only through an entry here. The order matters just for the usage
// text, which prints the entries as they stand.
const Command kCommands[] = {
    {"path", cmd_path, "path --data DIR CODE USER"},
    {"open", cmd_open, "open --data DIR CODE USER MODE"},
    {"hold", cmd_hold, "hold --data DIR CODE USER MODE SECONDS"},
    {"index", cmd_index, "index --file PATH"},
    {"book", cmd_book, "book --data DIR USER KIND [--date YYYY-MM-DD] [--range-start YYYY-MM-DD] [--range-code N]"},
    {"heap", cmd_heap, "heap --data DIR USER"},
    {"init", cmd_init, "init --data DIR [--range-start YYYY-MM]"},
    {"adduser", cmd_adduser, "adduser --data DIR NAME [--number N] [--resource] [--password -]"},
    {"additem", cmd_additem,
     "additem --data DIR --user N --kind appointments|tasks|enotes --date YYYY-MM-DD [--time HH:MM --quarters Q] "
     "--text T"},
    {"users", cmd_users, "users --data DIR"},
    {"groups", cmd_groups, "groups --data DIR [USER] (USER 0: the system-wide ones)"},
    {"dir", cmd_dir, "dir --data DIR"},
    {"check", cmd_check, "check --data DIR"},
    {"demo", cmd_demo, "demo DIR [--office NORTH|SOUTH] [--today YYYY-MM-DD]"},
    {"save", cmd_save,
     "save --data DIR --owner N --date YYYY-MM-DD --time HH:MM --quarters Q --text T [--guests 2,3,1201] [--fyi 4] "
     "[--kind appointments|tasks|enotes] [--repeat KIND,N,WEEK,STEP,SPAN,SAT,SUN] (SPAN in days for kinds 1 and 5, "
     "in months for 3, 4 and 6: every 2 days for 10 days is 1,2,0,0,10)"},
    {"change", cmd_change,
     "change --data DIR --user N --date YYYY-MM-DD --offset O [--serial S] [--time HH:MM] [--text T] [--guests 2,3]"},
    {"template", cmd_template, "template --data DIR NAME [--text TEXT]"},
    {"busy", cmd_busy,
     "busy --data DIR --guests 1,2,1202 --date YYYY-MM-DD [--days N] [--info 4] [--remote ID,..] [--mode 1|2|3]"},
    {"suggest", cmd_suggest,
     "suggest --data DIR --guests 2,3,1201 --from YYYY-MM-DD --to YYYY-MM-DD --window HH:MM-HH:MM --quarters Q"
     " [--owner N]"},
    {"remove", cmd_remove, "remove --data DIR --user N --date YYYY-MM-DD --offset O [--owner N] [--serial S]"},
    {"delete", cmd_delete, "delete --data DIR --user N --date YYYY-MM-DD --offset O [--owner N] [--series] [--system [--password -]]"},
    {"mark", cmd_mark,
     "mark --data DIR (--user N | --system [--password -]) --kind holiday|vacation|special|multiday"
     " --from YYYY-MM-DD --to YYYY-MM-DD --text T"},
    {"answer", cmd_answer, "answer --data DIR --user N --date YYYY-MM-DD --owner O --offset X accept|decline"},
    {"activity", cmd_activity, "activity --data DIR USER"},
    {"transfer", cmd_transfer, "transfer --data DIR USER --from YYYY-MM-DD --to YYYY-MM-DD"},
    {"xferon", cmd_xferon,
     "xferon --data DIR USER export|import --option A|P|C|S --file F [--from YYYY-MM-DD --to YYYY-MM-DD]"},
    {"maint", cmd_maint,
     "maint --data DIR purge USER --from D [--to D] [--release] | replace-guest OLD NEW --user N --from D --to D"
     " [--confirm] | dissolve GROUP --user N --from D --to D | dedupe [--keep-first] |"
     " skew USER --date D --days N [--kinds K]   (each [--kind appointments|tasks|enotes])"},
    {"import", cmd_import, "import --data DIR [--user N] FILE"},
    {"message", cmd_message, "message [--data DIR] FILE"},
    {"log", cmd_log, "log --data DIR --user N TEXT1 [TEXT2 [TEXT3]]"},
    {"settings", cmd_settings, "settings --data DIR USER"},
    {"rights", cmd_rights, "rights --data DIR USER"},
    {"phone", cmd_phone,
     "phone --data DIR USER | phone send --data DIR --from N --to N --caller TEXT [--company T] [--phone T]"
     " [--ext T] [--text T] [--please-call 1] [--urgent 1]"},
    {"cards", cmd_cards,
     "cards --data DIR [--find TEXT] | cards add --data DIR [--user N] --name T [--company T] [--voice T]"
     " [--ext T] [--type C|S|P] [--category T] [--title T] [--system T] | cards config --data DIR --users N"},
    {"chat", cmd_chat, "chat --data DIR FROM TO [--say TEXT] [--wait SECONDS]"},
    {"wan", cmd_wan,
     "wan config --data DIR --server S --gateway G [--time H] [--msg T] | wan link --data DIR --peer DIR2 |"
     " wan status --data DIR | wan scan --data DIR --user N |"
     " wan postusers --data DIR [--mode 64|65|16384|16385] [--yes]"},
    {"rebuild", cmd_rebuild, "rebuild --data DIR USER"},
    {"manager", cmd_manager, "manager --data DIR --check system|resource|global --password -   (exit 1: no match)"},
};

// Takes the stream as a parameter; main passes standard error, so the usage never mixes with the
// JSON on standard output.
void usage(std::ostream& out) {
  out << "usage: mrvtool COMMAND [--retry-pause-ms N] ...\n";
  for (const auto& c : kCommands) out << "       mrvtool " << c.usage << "\n";
}

}  // namespace
}  // namespace mrv::tool

int main(int argc, char** argv) {
  using namespace mrv::tool;
  if (argc < 2) {
    usage(std::cerr);
    return 2;
  }
  for (const auto& c : kCommands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    // parse is called inside the try so that its own UsageErrors are caught too. The handlers go
    // from special to general: UsageError is itself a std::exception, and placed after that
    // handler it would lose its usage text and its exit code 2.
    try {
      return c.run(parse(argc, argv));
    } catch (const UsageError& e) {
      std::cerr << "mrvtool: " << e.what() << "\n";
      usage(std::cerr);
      return 2;
    } catch (const mrv::IndexFileError& e) {
      std::cerr << "mrvtool: " << e.what() << "\n";
      // An index file error brings its own exit code, which is passed on unchanged.
      return e.exit_code;
    } catch (const std::exception& e) {
      std::cerr << "mrvtool: " << e.what() << "\n";
      return 1;
    }
  }
  // Reached only when no entry matched, since a matching one returns from inside the loop.
  usage(std::cerr);
  return 2;
}
