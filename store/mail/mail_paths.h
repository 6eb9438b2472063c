// Where WAN mail lies: D\in for what the gateway delivers (a file for user n of this installation carries n as
// its three-digit extension, 000 for the server), D\out\<peer> for native item messages to a peer installation,
// D\out\EMAIL for text mail, D\miscout for what other programs leave to be mailed. A name that comes from
// configuration, the directory or a received file becomes a path component only when it has the gateway-name
// form (letters, digits, "_", "$" and "-", one to eight of them), so no path leaves its mail directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/base/session.h"

namespace mrv {

enum MailPathKind : int {
  kMailGatewayDrive = 1,
  kMailIn = 2,
  kMailCourier = 512,
  kMailOut = 8,
  kMailOutbox = 32,
  kMailOutItems = 64,
};
inline constexpr int kMailPathEndSlash = 0x8000;
inline constexpr int kMailPathEndCr = 0x4000;

inline constexpr std::string_view kTextMailOutbox = "EMAIL";
inline constexpr std::string_view kNativeGateway = "MAROVANE";

// A name of the gateway-name form.
bool is_gateway_name(std::string_view name);

// BUILD_MAIL_PATH: the path of the kind (with its flags); with `subdirectory` an outgoing kind names the
// outbox of `name` ("EMAIL" when none or empty). An unknown kind is fatal (texts 337 and 338); a name not of the
// gateway-name form gives none.
std::optional<std::string> BUILD_MAIL_PATH(Session& session, int kind, bool subdirectory = false,
                                           std::string_view name = {});

// MAKE_OUTBOX_DIR: the outbox of the name, made when missing; none when the name may not be one.
std::optional<std::string> MAKE_OUTBOX_DIR(Session& session, std::string_view name);

// The directories of the mail: D\in (with its BAD for refused files), D\out, D\bad, D\avail with its
// in and out, and D\miscout, each made when missing. False when one could not be made.
bool make_mail_directories(const Session& session);

// The miscellany directory D\miscout.
std::string miscout_directory(const Session& session);

}  // namespace mrv
