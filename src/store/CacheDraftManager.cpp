/*
 * Holds unsent texts and list offsets in two maps behind one mutex. loadForUser must run first for
 * drafts to last: it sets the user whose defaults entry is read, and each later add or effective
 * removal rewrites that entry from the whole map. With no user set, drafts live in memory only.
 */
#include "store/CacheDraftManager.h"

#include "app/GameCommon.h"
#include "base/Demangle.h"
#include "base/UserDefaults.h"

namespace {

std::string keptDraftsKey(const std::string& userId) { return "chatDrafts_" + userId; }

}  // namespace

CacheDraftManager& CacheDraftManager::singleton() {
  static CacheDraftManager instance;
  return instance;
}

std::string CacheDraftManager::draftKey(const base::Json& id, const std::string& tag) {
  // A null id would otherwise put every conversation without an id under one
  // shared draft.
  const auto idText = GameCommon::getNewStringWithId(id);
  if (!idText) return "";
  // The id enters untrimmed, as given.
  const std::string raw = id.is_string() ? id.get<std::string>() : *idText;
  // With tag "Chat", the ids "7" and " 7" give "tempText_Chat_7" and "tempText_Chat_ 7", two
  // separate drafts.
  return "tempText_" + tag + "_" + raw;
}

std::string CacheDraftManager::tagOf(const std::type_info& type) {
  return base::className(type);
}

void CacheDraftManager::addDraftCache(const base::Json& id, const std::string& msgContent,
                                      const std::string& tag) {
  const std::string key = draftKey(id, tag);
  if (key.empty() || GameCommon::isEmtity(msgContent)) return;
  std::lock_guard lock(mutex_);
  tempChatDraftDic_[key] = msgContent;
  keepDraftsLocked();
}

bool CacheDraftManager::isEmtyCache(const base::Json& id, const std::string& tag) const {
  return getDraftCache(id, tag).empty();
}

std::string CacheDraftManager::getDraftCache(const base::Json& id, const std::string& tag) const {
  const std::string key = draftKey(id, tag);
  std::lock_guard lock(mutex_);
  const auto found = tempChatDraftDic_.find(key);
  if (key.empty() || found == tempChatDraftDic_.end() || GameCommon::isEmtity(found->second))
    return "";
  return found->second;
}

void CacheDraftManager::removeDraftCache(const base::Json& id, const std::string& tag) {
  const auto trimmed = GameCommon::getNewStringWithId(id);
  if (!trimmed || GameCommon::isEmtity(*trimmed)) return;
  const std::string key = draftKey(id, tag);
  std::lock_guard lock(mutex_);
  // The defaults are rewritten only when a draft was really erased.
  if (tempChatDraftDic_.erase(key) != 0) keepDraftsLocked();
}

void CacheDraftManager::setTableViewPosition(float position, const std::string& tag) {
  std::lock_guard lock(mutex_);
  pocitionDic_["positionByTag_" + tag] = position;
}

float CacheDraftManager::getTableViewPisition(const std::string& tag) const {
  std::lock_guard lock(mutex_);
  const auto found = pocitionDic_.find("positionByTag_" + tag);
  return found == pocitionDic_.end() ? 0.0f : found->second;
}

void CacheDraftManager::clearForUserChange() {
  std::lock_guard lock(mutex_);
  tempChatDraftDic_.clear();
  pocitionDic_.clear();
  // Without a user id, drafts added after sign-out can no longer reach the previous user's entry.
  // The emptied map is deliberately not written back, as that would wipe his kept drafts.
  userId_.clear();
}

void CacheDraftManager::loadForUser(const std::string& userId) {
  std::lock_guard lock(mutex_);
  // Drafts typed before this call are dropped, not merged into the new user's.
  tempChatDraftDic_.clear();
  pocitionDic_.clear();
  userId_ = userId;
  if (userId_.empty()) return;
  const base::Json kept =
      base::UserDefaults::standard().dictionaryForKey(keptDraftsKey(userId_)).value_or(base::Json::object());
  for (const auto& [key, value] : kept.items()) {
    // Entries skipped here also leave the defaults at the next write, since that replaces the
    // whole dictionary.
    if (value.is_string() && !GameCommon::isEmtity(value.get<std::string>())) tempChatDraftDic_[key] = value;
  }
}

// Takes no lock itself: the mutex is not recursive and the callers already hold it, which also
// keeps the map steady while it is copied.
void CacheDraftManager::keepDraftsLocked() {
  if (userId_.empty()) return;
  base::Json kept = base::Json::object();
  for (const auto& [key, text] : tempChatDraftDic_) kept[key] = text;
  base::UserDefaults::standard().setObject(keptDraftsKey(userId_), std::move(kept));
}
