#pragma once
// The one instance of a window that exists at most once: Instance() makes
// it on first use, Existing() is none while it is closed (closing deletes it).
template <class W>
class SingleInstance {
 public:
  static W* Instance() {
    if (!self_) self_ = new W();
    return static_cast<W*>(self_);
  }
  static W* Existing() { return static_cast<W*>(self_); }

 protected:
  SingleInstance() = default;
  ~SingleInstance() {
    if (self_ == this) self_ = nullptr;
  }

 private:
  static inline SingleInstance* self_ = nullptr;
};
