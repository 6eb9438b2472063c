// mrvtool: inspection and test driving of a data directory. Each subcommand lives in a file of its own and is
// listed in mrvtool.cc; output meant for scripts is JSON on standard output.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace mrv::tool {

// A parsed command line: --name value options and the positional words, in order.
struct Args {
  std::map<std::string, std::string> options;
  std::vector<std::string> words;

  bool has(const std::string& name) const { return options.count(name) != 0; }
  std::string option(const std::string& name, const std::string& fallback = {}) const;
  // The data directory of --data, required.
  std::string data() const;
  // A number in decimal or 0x hex.
  static int number(const std::string& text);
};

// Thrown for a malformed command line; mrvtool prints it with the usage and exits 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The password of "--password -", read from the first line of standard input (unechoed at a terminal), so that
// it never stands on a command line; empty without the option.
std::string password_option(const Args& args);

int cmd_activity(const Args& args);
int cmd_additem(const Args& args);
int cmd_adduser(const Args& args);
int cmd_answer(const Args& args);
int cmd_chat(const Args& args);
int cmd_phone(const Args& args);
int cmd_book(const Args& args);
int cmd_cards(const Args& args);
int cmd_change(const Args& args);
int cmd_check(const Args& args);
int cmd_delete(const Args& args);
int cmd_demo(const Args& args);
int cmd_dir(const Args& args);
int cmd_heap(const Args& args);
int cmd_hold(const Args& args);
int cmd_index(const Args& args);
int cmd_import(const Args& args);
int cmd_init(const Args& args);
int cmd_log(const Args& args);
int cmd_manager(const Args& args);
int cmd_maint(const Args& args);
int cmd_mark(const Args& args);
int cmd_message(const Args& args);
int cmd_open(const Args& args);
int cmd_path(const Args& args);
int cmd_rebuild(const Args& args);
int cmd_remove(const Args& args);
int cmd_rights(const Args& args);
int cmd_save(const Args& args);
int cmd_settings(const Args& args);
int cmd_suggest(const Args& args);
int cmd_busy(const Args& args);
int cmd_template(const Args& args);
int cmd_transfer(const Args& args);
int cmd_users(const Args& args);
int cmd_groups(const Args& args);
int cmd_wan(const Args& args);
int cmd_xferon(const Args& args);

}  // namespace mrv::tool
