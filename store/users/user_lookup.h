// What the opener asks of the user directory when no user is logged on (user -1).
#pragma once

namespace mrv {

class UserLookup {
 public:
  virtual ~UserLookup() = default;
  virtual bool is_number_in_use(int user) const = 0;
  virtual bool is_inactive_user(int user) const = 0;
  virtual bool is_resource(int user) const = 0;
};

}  // namespace mrv
