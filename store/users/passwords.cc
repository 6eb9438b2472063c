/*
 * Turns typed passwords into stored fields and checks answers against them. SCRAMBLE_PASSWORD and
 * PASSWORD_MATCHES share one hashing routine, so an answer is checked by hashing it again with the
 * same user number, field kind and installation bytes. The log-on and manager checks sit on top
 * and choose which stored field, or which built-in text, applies.
 */
#include "store/users/passwords.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace mrv {

namespace {

bool folds_case(PasswordField which) {
  return which == PasswordField::kSystemManager || which == PasswordField::kResourceManager;
}

// Only the letters a to z change, so the result does not depend on the locale; zero padding passes
// through untouched.
void fold(char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

void init_sodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

// The 9 hash bytes of a typed password for one field of one user of one installation.
void hash_password(std::uint8_t (&out)[kPasswordFieldSize - 1], const ClearPassword& clear, int key,
                   PasswordField which, const std::uint8_t (&installation)[10]) {
  init_sodium();
  static constexpr char kContext[] = "Marovane password";
  // The salt input is 31 bytes: the context with its terminating zero (18), the installation field
  // (10), the key's low and high byte, and the field kind. User 1025 gives the key bytes 1 and 4.
  // Changing any part, or their order, makes every stored password fail.
  std::uint8_t salt_input[sizeof kContext + 10 + 3];
  std::size_t at = 0;
  std::memcpy(salt_input, kContext, sizeof kContext);
  at += sizeof kContext;
  std::memcpy(salt_input + at, installation, 10);
  at += 10;
  salt_input[at++] = static_cast<std::uint8_t>(key & 0xFF);
  salt_input[at++] = static_cast<std::uint8_t>((key >> 8) & 0xFF);
  salt_input[at++] = static_cast<std::uint8_t>(which);
  std::uint8_t salt[crypto_pwhash_SALTBYTES];
  crypto_generichash(salt, sizeof salt, salt_input, at, nullptr, 0);

  char text[kPasswordFieldSize];
  const std::string_view typed = clear.text();
  std::memcpy(text, typed.data(), typed.size());
  if (folds_case(which)) fold(text, typed.size());
  std::uint8_t hash[crypto_pwhash_BYTES_MIN];
  const int failed = crypto_pwhash(hash, sizeof hash, text, typed.size(), salt, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                   crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13);
  // Wiped before the result is tested, so the clear text does not stay on the stack when the throw
  // leaves the function.
  sodium_memzero(text, sizeof text);
  if (failed != 0) throw std::runtime_error("password hashing failed (out of memory)");
  std::memcpy(out, hash, sizeof out);
  sodium_memzero(hash, sizeof hash);
}

}  // namespace

ClearPassword::ClearPassword(std::string& typed) { take(typed); }

// At most 9 characters go into a zeroed buffer of 10, so a terminating zero always remains for
// text() to find.
ClearPassword::ClearPassword(std::string_view typed) {
  const std::size_t n = std::min(typed.size(), kMaxPasswordLength);
  std::memcpy(text_, typed.data(), n);
}

void ClearPassword::take(std::string& typed) {
  init_sodium();
  // Clearing first matters when a shorter password replaces a longer one: ABC over SECRET would
  // otherwise read ABCRET.
  sodium_memzero(text_, sizeof text_);
  std::memcpy(text_, typed.data(), std::min(typed.size(), kMaxPasswordLength));
  sodium_memzero(typed.data(), typed.size());
  typed.clear();
}

ClearPassword::~ClearPassword() { sodium_memzero(text_, sizeof text_); }

std::string_view ClearPassword::text() const { return std::string_view(text_, std::strlen(text_)); }

void SCRAMBLE_PASSWORD(std::uint8_t (&field)[kPasswordFieldSize], const ClearPassword& clear, int key,
                       PasswordField which, const std::uint8_t (&installation)[10]) {
  std::memset(field, 0, sizeof field);
  if (clear.empty()) return;
  std::uint8_t hash[kPasswordFieldSize - 1];
  hash_password(hash, clear, key, which, installation);
  field[0] = kPasswordHashV1;
  std::memcpy(field + 1, hash, sizeof hash);
  sodium_memzero(hash, sizeof hash);
}

bool PASSWORD_MATCHES(const std::uint8_t (&field)[kPasswordFieldSize], const ClearPassword& typed, int key,
                      PasswordField which, const std::uint8_t (&installation)[10]) {
  // A zero marker means no hash to compare with, so only the empty answer fits. A marker other
  // than the known version fits nothing.
  if (field[0] == 0) return typed.empty();
  if (field[0] != kPasswordHashV1 || typed.empty()) return false;
  std::uint8_t candidate[kPasswordFieldSize];
  SCRAMBLE_PASSWORD(candidate, typed, key, which, installation);
  const bool same = sodium_memcmp(candidate, field, sizeof candidate) == 0;
  sodium_memzero(candidate, sizeof candidate);
  return same;
}

PasswordFit FIT_LOGON_PASSWORD(const SystemHeader& header, const UserRecord& record, int user,
                               const ClearPassword& typed) {
  // The global field was hashed with key 0 and its own field kind, so it must be checked with
  // those and not with the user's number. It counts only while the account's field is empty.
  auto fits = [&](const std::uint8_t (&own)[kPasswordFieldSize], PasswordField which) {
    if (own[0] == 0 && header.global_password[0] != 0)
      return PASSWORD_MATCHES(header.global_password, typed, 0, PasswordField::kGlobal, header.installation);
    return PASSWORD_MATCHES(own, typed, user, which, header.installation);
  };
  // The owner is tried first: when both account fields are empty, the global password logs on as
  // kOwner.
  if (fits(record.password, PasswordField::kUser)) return PasswordFit::kOwner;
  if (fits(record.guest_password, PasswordField::kGuest)) return PasswordFit::kGuest;
  return PasswordFit::kNone;
}

bool MANAGER_PASSWORD_MATCHES(const UserDirectory& directory, PasswordField which, const ClearPassword& typed) {
  const HeaderSettings& s = directory.settings;
  if (s.manager_passwords_loaded) {
    const StoredPassword& stored =
        which == PasswordField::kResourceManager ? s.resource_manager_password : s.system_manager_password;
    std::uint8_t field[kPasswordFieldSize];
    std::memcpy(field, stored.data(), sizeof field);
    return PASSWORD_MATCHES(field, typed, 0, which, directory.header.installation);
  }
  init_sodium();
  char a[kPasswordFieldSize]{};
  char b[kPasswordFieldSize]{};
  const std::string_view typed_text = typed.text();
  // Cut to the same 9 characters as a typed password, or a longer built-in text could never match.
  const std::string_view built_in = std::string_view(s.built_in_manager_password).substr(0, kMaxPasswordLength);
  std::memcpy(a, typed_text.data(), typed_text.size());
  std::memcpy(b, built_in.data(), built_in.size());
  fold(a, sizeof a);
  fold(b, sizeof b);
  // Comparing all 10 zero-padded bytes makes length count too: BOSS does not match BOSSY.
  const bool same = sodium_memcmp(a, b, sizeof a) == 0;
  sodium_memzero(a, sizeof a);
  return same;
}

}  // namespace mrv
