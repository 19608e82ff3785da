#pragma once
// Named broadcasts inside the process. A post is delivered synchronously, on the posting thread,
// to every observer of its name whose object filter matches.
//
// The object of a post is one of two things, fixed per notification name:
//  - the sender, an object compared by address for the observers' filters; or
//  - a value the notification carries (a list, an entry, the text "0" of "reloadContent"): then
//    it is always a base::Json that lives until post() returns, and observers read it as
//    *static_cast<const base::Json*>(note.object) (null when the poster gave none). Such values
//    never travel as another type, and never in the user info.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/Json.h"

namespace base {

struct Notification {
  std::string name;
  // The sender (compared by address), or for a value-carrying name a const base::Json*;
  // nullptr when the poster gave none.
  const void* object = nullptr;
  Json userInfo;
};

class NotificationCenter {
 public:
  using Token = unsigned long long;
  using Block = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // Observes `name` from `object`, or from any sender when object is nullptr. `observer` is the
  // owner used by removeObserver(observer); it may be nullptr. Returns a token for removal.
  Token addObserver(const void* observer, std::string name, const void* object, Block block);
  Token addObserver(std::string name, Block block) {
    return addObserver(nullptr, std::move(name), nullptr, std::move(block));
  }

  void removeObserver(Token token);
  // Removes every registration of the owner.
  void removeObserver(const void* observer);
  // Removes the owner's registrations for one name (and object, when given).
  void removeObserver(const void* observer, const std::string& name,
                      const void* object = nullptr);
  // Removes every registration made without an owner (the token-only form). Tests clear what
  // their cases left behind with it; the app's objects always register under their own address.
  void removeObserversWithoutOwner();

  void post(const std::string& name, const void* object = nullptr, Json userInfo = nullptr);

  size_t observerCount(const std::string& name) const;

 private:
  struct Entry {
    Token token;
    const void* observer;
    std::string name;
    const void* object;
    std::shared_ptr<Block> block;
  };
  mutable std::recursive_mutex mutex_;
  std::vector<Entry> entries_;
  Token nextToken_ = 1;
};

}  // namespace base
