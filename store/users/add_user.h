// The manager's command that adds a person (or a resource) with his files and rights: the prompts, the record,
// the files, the day marks copied from another book, the reload and the directory entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/base/session.h"

namespace mrv {

// PromptKind of the command's string prompts.
enum AddUserPrompt : int { kPromptName = 0, kPromptPassword = 1, kPromptGuestPassword = 2, kPromptExtension = 17 };

struct AddUserOptions {
  std::optional<std::string> name;  // given by the caller; asked for otherwise
  std::uint32_t dir_id = 0;         // the directory entry the caller has for him
  bool quiet = false;               // no questions: empty passwords, extension "0"
  bool want_dir_entry = true;       // make or update his directory entry
  bool resource = false;            // a room or a piece of equipment: no passwords asked, no day marks copied
  int number = 0;                   // the user number to take instead of the lowest free one
  int name_prompt = kPromptName;    // the PromptKind the name is asked with
};

// The new user's number, or 0 when nothing was added. A refusal or a failure at any step after the name was
// taken gives the name back (a reactivated user is made inactive again), so namestr.dat is as it was.
int ADD_USER(Session& session, const AddUserOptions& options = {});

// The phone extension as typed: the digits' value, with 0x4000 when the text begins with a zero.
std::uint16_t parse_extension(const std::string& typed);

}  // namespace mrv
