#pragma once
// A zero-based dynamic array with an upper bound (-1 when empty) whose element
// access is always checked: an index outside the elements throws
// OutOfBoundsException instead of reading or writing memory it does not own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/errors.h"

// The throw sits out of line so the check itself stays small enough to be
// inlined into every element access.
namespace CheckedArrayDetail {
[[noreturn, gnu::noinline, gnu::cold]] inline void ThrowIndex(std::int64_t i, std::int64_t last) {
  throw OutOfBoundsException("index " + std::to_string(i) + " outside 0.." + std::to_string(last));
}
[[noreturn, gnu::noinline, gnu::cold]] inline void ThrowIndex2(std::int64_t r, std::int64_t c, std::int64_t lastRow,
                                                             std::int64_t lastColumn) {
  throw OutOfBoundsException("index (" + std::to_string(r) + ", " + std::to_string(c) + ") outside (0.." +
                             std::to_string(lastRow) + ", 0.." + std::to_string(lastColumn) + ")");
}

// A read-only block of values that several arrays read at once. The blocks of
// zeros are permanent (made on first use, kept for the life of the program,
// never counted); a block made by sharing an array's values lives while an
// array reads it.
template <typename T>
struct SharedBlock {
  explicit SharedBlock(std::vector<T> v, bool isPermanent) : values(std::move(v)), permanent(isPermanent) {}
  const std::vector<T> values;
  const bool permanent;
  mutable std::atomic<std::int64_t> readers{1};
};

// One permanent block of `count` T() per count. The blocks and their index
// are never destroyed: arrays in objects with static storage read them until
// the very end of the program, after any static destructor could have run.
template <typename T>
const SharedBlock<T>* SharedZeroBlock(size_t count) {
  static std::mutex guard;
  static auto* blocks = new std::map<size_t, const SharedBlock<T>*>();
  const std::lock_guard<std::mutex> lock(guard);
  const SharedBlock<T>*& block = (*blocks)[count];
  if (!block) block = new SharedBlock<T>(std::vector<T>(count, T()), true);
  return block;
}
}  // namespace CheckedArrayDetail

template <typename T>
class CheckedArray {
  // Arrays of numbers hand out an Element for a non-const access, so that a
  // read never copies a shared block; other arrays hand out a reference.
  static constexpr bool kNumbers = std::is_arithmetic_v<T>;

 public:
  // One element of an array of numbers, as a non-const access names it: it
  // reads as the number (from a shared block too, which stays shared) and
  // writes as one (the array takes its own storage first, as any write
  // does). Meant to be used as the expression it is (a(i) = x, a(i) += x,
  // double v = a(i)). It reads the number the element held when it was
  // named, so that whatever keeps it holds a copy, never a view that follows
  // later writes to the array; one kept in a variable (auto v = a(i)) is
  // refused at compile time wherever it is read or written.
  class Element {
   public:
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    operator T() const& { return value_; }
    operator T() & = delete;
    // Every write takes the value first: it may have been read from the very
    // block that the array's own storage is about to replace.
    T& operator=(const T& x) && { return Own() = T(x); }
    T& operator=(Element&& o) && { return Own() = T(o.value_); }
    T& operator+=(const T& x) && { return Own() += T(x); }
    T& operator-=(const T& x) && { return Own() -= T(x); }
    T& operator*=(const T& x) && { return Own() *= T(x); }
    T& operator/=(const T& x) && { return Own() /= T(x); }
    T& operator++() && { return ++Own(); }
    T& operator--() && { return --Own(); }
    T operator++(int) && { return Own()++; }
    T operator--(int) && { return Own()--; }

   private:
    friend class CheckedArray;
    Element(CheckedArray& array, size_t index) : array_(array), index_(index), value_(array.read()[index]) {}
    T& Own() { return array_.own()[index_]; }
    CheckedArray& array_;
    const size_t index_;
    const T value_;
  };
  using Access = std::conditional_t<kNumbers, Element, T&>;

  CheckedArray() = default;
  explicit CheckedArray(std::int64_t count, const T& value = T()) : v_(count > 0 ? static_cast<size_t>(count) : 0, value) {}
  CheckedArray(std::initializer_list<T> init) : v_(init) {}
  CheckedArray(const CheckedArray& o) : v_(o.v_), shared_(o.shared_) { Retain(shared_); }
  CheckedArray(CheckedArray&& o) noexcept : v_(std::move(o.v_)), shared_(std::exchange(o.shared_, nullptr)) {}
  CheckedArray& operator=(const CheckedArray& o) {
    if (this == &o) return *this;
    Retain(o.shared_);
    Release(shared_);
    shared_ = o.shared_;
    v_ = o.v_;
    return *this;
  }
  CheckedArray& operator=(CheckedArray&& o) noexcept {
    if (this == &o) return *this;
    Release(shared_);
    shared_ = std::exchange(o.shared_, nullptr);
    v_ = std::move(o.v_);
    return *this;
  }
  ~CheckedArray() { Release(shared_); }

  // `count` elements of T() that take no memory of their own: every such array
  // reads one shared read-only block until something writes through non-const
  // access, which gives it its own copy first. Most arrays of a specimen are
  // never written, and thousands of specimens are made at a time.
  static CheckedArray SharedZeros(std::int64_t count) {
    CheckedArray a;
    if (count > 0) a.shared_ = CheckedArrayDetail::SharedZeroBlock<T>(static_cast<size_t>(count));
    return a;
  }
  // True while the array reads a shared block (has no storage of its own).
  bool IsShared() const { return shared_ != nullptr; }
  // True while this array and o read one and the same block.
  bool SharesWith(const CheckedArray& o) const { return shared_ != nullptr && shared_ == o.shared_; }
  // Makes this array read o's values without a copy: o's storage becomes a
  // block both read until either is written through non-const access, which
  // gives the writer its own copy first.
  void ShareWith(CheckedArray& o) {
    if (this == &o) return;
    if (!o.shared_) {
      o.shared_ = new CheckedArrayDetail::SharedBlock<T>(std::move(o.v_), false);
      o.v_ = std::vector<T>();
    }
    Retain(o.shared_);
    Release(shared_);
    shared_ = o.shared_;
    v_ = std::vector<T>();
  }

  // Element i, checked. Non-const access of an array of numbers reads
  // without copying a shared block and writes through its own storage; of
  // any other array it is a reference into its own storage.
  Access operator()(std::int64_t i) { return access(check(i)); }
  const T& operator()(std::int64_t i) const { return read()[check(i)]; }
  Access operator[](std::int64_t i) { return access(check(i)); }
  const T& operator[](std::int64_t i) const { return read()[check(i)]; }
  // Writes x at i; a T() written into shared zeros changes nothing and keeps
  // them shared, so readers that copy values do not give every array storage.
  void Set(std::int64_t i, const T& x) {
    const size_t k = check(i);
    if (shared_ && IsZero(x) && IsZero(shared_->values[k])) return;
    own()[k] = x;
  }

  // Upper bound as the design counts it: the last valid index, -1 when empty.
  std::int64_t LastIndex() const { return Count() - 1; }
  std::int64_t Count() const { return static_cast<std::int64_t>(read().size()); }
  // Resizing keeps the elements within the new bound; new elements are T().
  void ResizeTo(std::int64_t lastIndex) {
    own().resize(lastIndex >= 0 ? static_cast<size_t>(lastIndex + 1) : 0);
  }
  void Append(const T& x) { own().push_back(x); }
  void Append(T&& x) { own().push_back(std::move(x)); }
  // Room for `count` elements in all, for a caller that knows how many come.
  void Reserve(std::int64_t count) {
    if (count > Count()) own().reserve(static_cast<size_t>(count));
  }
  void RemoveAt(std::int64_t i) {
    std::vector<T>& v = own();
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(check(i)));
  }
  void Insert(std::int64_t i, const T& x) {
    if (i < 0 || i > Count()) throw OutOfBoundsException("insert index " + std::to_string(i));
    std::vector<T>& v = own();
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(i), x);
  }
  void Fill(const T& x) {
    std::vector<T>& v = own();
    std::fill(v.begin(), v.end(), x);
  }

  // Unchecked views for inner loops whose bounds were checked once up front.
  // The views read (a shared block stays shared); the writable ones give the
  // array its own storage first.
  const T* data() const { return read().data(); }
  const std::vector<T>& vec() const { return read(); }
  auto begin() const { return read().begin(); }
  auto end() const { return read().end(); }
  T* WritableData() { return own().data(); }
  std::vector<T>& WritableVec() { return own(); }

  bool operator==(const CheckedArray& o) const {
    return (shared_ != nullptr && shared_ == o.shared_) || read() == o.read();
  }

 private:
  // -0.0 is no zero here: it would read back as +0.0 and be written so.
  static bool IsZero(const T& x) {
    if constexpr (std::is_floating_point_v<T>)
      return x == T() && !std::signbit(x);
    else
      return x == T();
  }
  Access access(size_t k) {
    if constexpr (kNumbers)
      return Element(*this, k);
    else
      return own()[k];
  }
  const std::vector<T>& read() const { return shared_ ? shared_->values : v_; }
  std::vector<T>& own() {
    if (shared_) [[unlikely]] materialise();
    return v_;
  }
  [[gnu::noinline]] void materialise() {
    v_.assign(shared_->values.begin(), shared_->values.end());
    Release(shared_);
    shared_ = nullptr;
  }
  static void Retain(const CheckedArrayDetail::SharedBlock<T>* b) {
    if (b && !b->permanent) b->readers.fetch_add(1, std::memory_order_relaxed);
  }
  static void Release(const CheckedArrayDetail::SharedBlock<T>* b) {
    if (b && !b->permanent && b->readers.fetch_sub(1, std::memory_order_acq_rel) == 1) delete b;
  }
  size_t check(std::int64_t i) const {
    if (static_cast<std::uint64_t>(i) < v_.size()) [[likely]]
      return static_cast<size_t>(i);
    return checkShared(i);
  }
  // Shared zeros leave v_ empty, so their reads come here.
  [[gnu::noinline]] size_t checkShared(std::int64_t i) const {
    if (shared_ && i >= 0 && static_cast<std::uint64_t>(i) < shared_->values.size()) return static_cast<size_t>(i);
    CheckedArrayDetail::ThrowIndex(i, LastIndex());
  }
  std::vector<T> v_;
  // Set while the array reads a shared block; v_ is then empty.
  const CheckedArrayDetail::SharedBlock<T>* shared_ = nullptr;
};

using DoubleArray = CheckedArray<double>;

// A two-dimensional table with inclusive upper bounds, element (row, column),
// every access checked like CheckedArray. Zero-filled on creation.
template <typename T>
class CheckedArray2D {
 public:
  CheckedArray2D() = default;
  CheckedArray2D(std::int64_t lastRow, std::int64_t lastColumn, const T& value = T())
      : rows_(lastRow >= 0 ? lastRow + 1 : 0), cols_(lastColumn >= 0 ? lastColumn + 1 : 0),
        v_(static_cast<size_t>(rows_ * cols_), value) {}

  T& operator()(std::int64_t r, std::int64_t c) { return v_[check(r, c)]; }
  const T& operator()(std::int64_t r, std::int64_t c) const { return v_[check(r, c)]; }

  std::int64_t LastRow() const { return rows_ - 1; }
  std::int64_t LastColumn() const { return cols_ - 1; }
  void Fill(const T& x) { std::fill(v_.begin(), v_.end(), x); }
  // Unchecked row-major storage for inner loops whose bounds were checked up front.
  T* data() { return v_.data(); }
  const T* data() const { return v_.data(); }

 private:
  size_t check(std::int64_t r, std::int64_t c) const {
    if (r < 0 || r >= rows_ || c < 0 || c >= cols_) [[unlikely]]
      CheckedArrayDetail::ThrowIndex2(r, c, rows_ - 1, cols_ - 1);
    return static_cast<size_t>(r * cols_ + c);
  }
  std::int64_t rows_ = 0, cols_ = 0;
  std::vector<T> v_;
};
