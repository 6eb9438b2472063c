// A field set for one piece of work and given back, whichever way that work ends (a return, a refusal, an
// abandoned operation's exception).
#pragma once

namespace mrv {

template <typename T>
class KeptValue {
 public:
  explicit KeptValue(T& field) : field_(field), former_(field) {}
  KeptValue(T& field, T value) : KeptValue(field) { field_ = value; }
  ~KeptValue() { field_ = former_; }
  KeptValue(const KeptValue&) = delete;
  KeptValue& operator=(const KeptValue&) = delete;

  const T& former() const { return former_; }

 private:
  T& field_;
  T former_;
};

}  // namespace mrv
