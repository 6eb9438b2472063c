// Password fields: 10 bytes whose first byte 0 means "no password". A set password is stored as a version
// marker and 9 bytes of an Argon2id hash (libsodium, interactive limits), salted with the installation field,
// the user number (0 for the header's passwords) and which field it is, so that a rename keeps it valid.
// The clear text is never stored; a typed password lives in a ClearPassword, which wipes it when it goes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/users/namestr_file.h"
#include "store/users/user_directory.h"

namespace mrv {

enum class PasswordField : std::uint8_t {
  kUser = 1,
  kGuest = 2,
  kSystemManager = 3,  // compared without regard to case
  kResourceManager = 4,  // compared without regard to case
  kGlobal = 5,
  kFourth = 6,
};

constexpr std::size_t kMaxPasswordLength = 9;
constexpr std::uint8_t kPasswordHashV1 = 0x01;  // Argon2id, OPSLIMIT/MEMLIMIT_INTERACTIVE, 9 bytes

// A password as typed: at most 9 characters (longer text is cut), wiped from memory when the object ends.
class ClearPassword {
 public:
  ClearPassword() = default;
  // Takes the typed text over and wipes the string it came in.
  explicit ClearPassword(std::string& typed);
  explicit ClearPassword(std::string_view typed);
  ClearPassword(const ClearPassword&) = delete;
  ClearPassword& operator=(const ClearPassword&) = delete;
  ~ClearPassword();

  // Replaces the password by the typed text and wipes the string it came in.
  void take(std::string& typed);

  std::string_view text() const;
  bool empty() const { return text_[0] == '\0'; }

 private:
  char text_[kPasswordFieldSize]{};
};

// Fills a password field from the typed password: 10 zero bytes for an empty one, else the marker and the hash.
// `key` is the user number, 0 for the header's passwords.
void SCRAMBLE_PASSWORD(std::uint8_t (&field)[kPasswordFieldSize], const ClearPassword& clear, int key,
                       PasswordField which, const std::uint8_t (&installation)[10]);

// True when the typed password is the one stored: an empty field takes only an empty answer. Constant time.
bool PASSWORD_MATCHES(const std::uint8_t (&field)[kPasswordFieldSize], const ClearPassword& typed, int key,
                      PasswordField which, const std::uint8_t (&installation)[10]);

// Which of an account's passwords the typed one is: its own, or its guest password, each standing for the
// installation's global password while the account's field is empty; none of them otherwise.
enum class PasswordFit { kNone, kOwner, kGuest };
PasswordFit FIT_LOGON_PASSWORD(const SystemHeader& header, const UserRecord& record, int user,
                               const ClearPassword& typed);

// The System Manager (or Resource Manager) password check: the built-in default until a header is loaded,
// then the header's stored value. Case does not count.
bool MANAGER_PASSWORD_MATCHES(const UserDirectory& directory, PasswordField which, const ClearPassword& typed);

}  // namespace mrv
