#pragma once
// Words the user typed and did not send (chat and comment inputs) and the last scroll offsets of
// a few lists, for the signed-in user only. Drafts are also kept in the user-defaults store under
// "chatDrafts_<user id>", written as they change, so that a program stopped in any way finds
// them again when the same user's store opens; offsets live in memory only.

#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "base/Json.h"

class CacheDraftManager {
 public:
  static CacheDraftManager& singleton();

  CacheDraftManager(const CacheDraftManager&) = delete;
  CacheDraftManager& operator=(const CacheDraftManager&) = delete;

  // The draft key: "tempText_<tag>_<id>"; an id may be a text or a number. A null id has no key.
  static std::string draftKey(const base::Json& id, const std::string& tag);
  // The tag of a screen object: its class name without namespaces ("KKChatController"). The
  // overloads below that take a screen object use it; a text tag is taken as it is.
  static std::string tagOf(const std::type_info& type);

  // Stores the text unless it is empty ("", " ", "null"); an empty text keeps an older draft.
  void addDraftCache(const base::Json& id, const std::string& msgContent, const std::string& tag);
  template <class Screen>
    requires std::is_class_v<Screen>
  void addDraftCache(const base::Json& id, const std::string& msgContent,
                     const Screen& classObject) {
    addDraftCache(id, msgContent, tagOf(typeid(classObject)));
  }
  // Whether the draft under the key is empty (no draft counts as empty).
  bool isEmtyCache(const base::Json& id, const std::string& tag) const;
  // The draft, or "" when there is none.
  std::string getDraftCache(const base::Json& id, const std::string& tag) const;
  template <class Screen>
    requires std::is_class_v<Screen>
  std::string getDraftCache(const base::Json& id, const Screen& classObject) const {
    return getDraftCache(id, tagOf(typeid(classObject)));
  }
  // Removes the draft unless the id is empty after trimming.
  void removeDraftCache(const base::Json& id, const std::string& tag);
  template <class Screen>
    requires std::is_class_v<Screen>
  void removeDraftCache(const base::Json& id, const Screen& classObject) {
    removeDraftCache(id, tagOf(typeid(classObject)));
  }

  // List offsets under "positionByTag_<tag>"; 0 when none is stored.
  void setTableViewPosition(float position, const std::string& tag);
  float getTableViewPisition(const std::string& tag) const;

  // Forgets every draft and offset held in memory: the user signs out (his kept drafts stay for
  // his next sign-in).
  void clearForUserChange();
  // The user's store opened: the offsets are forgotten and the drafts are the ones kept for him.
  void loadForUser(const std::string& userId);

 private:
  CacheDraftManager() = default;
  // Writes the drafts for the user whose they are; with the mutex held.
  void keepDraftsLocked();

  mutable std::mutex mutex_;
  std::string userId_;
  std::map<std::string, std::string> tempChatDraftDic_;
  std::map<std::string, float> pocitionDic_;
};
