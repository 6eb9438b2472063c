// The engine's clock: the local date and time, injectable so tests run at a date of their choosing.
#pragma once

#include "store/dates/dos_date.h"

namespace mrv {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DosDateTime now() const = 0;
};

class SystemClock : public Clock {
 public:
  DosDateTime now() const override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(DosDateTime t) : t_(t) {}
  DosDateTime now() const override { return t_; }
  void set(DosDateTime t) { t_ = t; }

 private:
  DosDateTime t_;
};

}  // namespace mrv
