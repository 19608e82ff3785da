#pragma once
// Zeroing references to delegates and data sources.
//
// A view names its delegate without owning it, and the delegate (often the screen that made the
// view) may go first while the view lives on in someone else's hands. Every delegate and data
// source interface of the toolkit derives (virtually, so an object that serves several views
// through several interfaces has one) from DelegateTarget; a view keeps its delegate in a
// DelegatePtr. When the delegate ends, its DelegateTarget part clears every DelegatePtr that
// names it, so the view reads nullptr and calls nobody.
//
// Main thread only, like the views: nothing here locks.

#include <cstddef>
#include <utility>

namespace ui {

class DelegateLink;

class DelegateTarget {
 public:
  DelegateTarget() = default;
  // A copy is a new object: nobody names it yet.
  DelegateTarget(const DelegateTarget&) noexcept {}
  DelegateTarget& operator=(const DelegateTarget&) noexcept { return *this; }
  // Clears every reference that still names this object.
  virtual ~DelegateTarget();

 private:
  friend class DelegateLink;
  DelegateLink* links_ = nullptr;
};

// The untyped part of a DelegatePtr: one node of its target's list of references.
class DelegateLink {
 public:
  DelegateLink() = default;
  DelegateLink(const DelegateLink& other) noexcept { attach(other.target_); }
  DelegateLink& operator=(const DelegateLink& other) noexcept {
    if (this != &other) attach(other.target_);
    return *this;
  }
  ~DelegateLink() { detach(); }

  // Whether the target is still there (false also when none was set).
  bool isSet() const { return target_ != nullptr; }

 protected:
  void attach(DelegateTarget* target) noexcept;
  void detach() noexcept;

 private:
  friend class DelegateTarget;
  DelegateTarget* target_ = nullptr;
  DelegateLink* previous_ = nullptr;
  DelegateLink* next_ = nullptr;
};

// A pointer to a delegate that reads nullptr once the delegate is destroyed. T derives from
// DelegateTarget; it may be incomplete where the pointer is only declared or read.
template <class T>
class DelegatePtr : private DelegateLink {
 public:
  DelegatePtr() = default;
  DelegatePtr(std::nullptr_t) {}  // NOLINT: reads like the plain pointer it replaces
  DelegatePtr(T* object) { *this = object; }  // NOLINT: as above
  DelegatePtr(const DelegatePtr&) = default;
  DelegatePtr& operator=(const DelegatePtr&) = default;

  DelegatePtr& operator=(T* object) {
    attach(object);
    object_ = object;
    return *this;
  }
  DelegatePtr& operator=(std::nullptr_t) {
    detach();
    object_ = nullptr;
    return *this;
  }

  T* get() const { return isSet() ? object_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return isSet(); }
  operator T*() const { return get(); }  // NOLINT: as above

 private:
  T* object_ = nullptr;
};

}  // namespace ui
