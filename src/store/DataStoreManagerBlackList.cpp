// The black list: a copy of the server's list of users whose messages are not taken. Ids compare
// without regard to letter case, as every other key of the store does.

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/Text.h"
#include "db/Context.h"
#include "db/Store.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

constexpr const char* kBlackList = "DSBlackList";

// The black-listed ids of the open database in memory, folded as the store compares them, so
// that every received message is checked without a query. Read again whenever a commit has
// changed the list since (on any thread, in any context) and when another database is open.
class BlackListMemo {
 public:
  static BlackListMemo& shared() {
    static BlackListMemo memo;
    return memo;
  }

  // Whether the id is on the list of the database; reads the list first when it changed.
  bool holds(const std::shared_ptr<db::Store>& database, const std::string& userId) {
    std::lock_guard lock(mutex_);
    const uint64_t commits = database->commitsChanging(kBlackList);
    if (database_.lock() != database || commits != commits_) {
      // The count is taken before the read: a commit in between moves it again, and the next
      // check reads once more.
      ids_.clear();
      db::FetchRequest request;
      request.entity = kBlackList;
      for (const auto& record : database->currentContext().findAll(request)) {
        // An entry without an id matches no id, not even the empty one.
        if (!record->value("userid").is_null()) ids_.insert(base::foldCase(record->text("userid")));
      }
      database_ = database;
      commits_ = commits;
    }
    return ids_.contains(base::foldCase(userId));
  }

 private:
  std::mutex mutex_;
  std::weak_ptr<db::Store> database_;
  uint64_t commits_ = 0;
  std::unordered_set<std::string> ids_;
};

// One server entry of the black list, found without regard to the id's case.
void putBlackListEntry(db::Context& context, const base::Json& user, const std::string& type) {
  const std::string userId = store::trimmed(user, "blackUserid");
  auto entry = store::findOrCreate(context, "DSBlackList", store::same("userid", userId));
  entry->set("userid", userId);
  entry->set("nickname", store::trimmed(user, "nickname"));
  entry->set("headimg", store::trimmed(user, "img"));
  entry->set("time", store::trimmed(user, "createDate"));
  entry->set("type", type);
}

}  // namespace

void DataStoreManager::SaveBlackListWithDic(const base::Json& user, const std::string& type) {
  store::saveLater([user, type](db::Context& context) { putBlackListEntry(context, user, type); });
}

void DataStoreManager::replaceBlackList(const base::Json& list, const std::string& type) {
  if (!list.is_array()) return;
  // Deleting first and storing entry by entry would leave moments in which a blocked sender's
  // message is taken: the whole replacement is one save.
  store::saveLater([list, type](db::Context& context) {
    context.deleteAll("DSBlackList", db::Predicate::all());
    for (const auto& user : list) putBlackListEntry(context, user, type);
  });
}

void DataStoreManager::clearBlackList(Completion completion) {
  store::saveLater(
      [](db::Context& context) { context.deleteAll("DSBlackList", db::Predicate::all()); },
      std::move(completion));
}

void DataStoreManager::deletePersonFromBlackListWithUserid(const std::string& userId) {
  // Every spelling of the id goes, so that isBlack answers "no" afterwards even in lists stored
  // before ids compared without case.
  store::saveNow([&](db::Context& context) {
    context.deleteAll("DSBlackList", store::same("userid", userId));
  });
}

base::Json DataStoreManager::queryAllBlackListInfo() {
  base::Json entries = base::Json::array();
  for (const auto& record : store::findAll("DSBlackList")) {
    base::Json entry = base::Json::object();
    for (const char* field : {"userid", "nickname", "headimg", "time", "type"}) {
      entry[field] = record->text(field);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<std::string> DataStoreManager::queryAllBlackListUserid() {
  std::vector<std::string> userIds;
  for (const auto& record : store::findAll("DSBlackList")) userIds.push_back(record->text("userid"));
  return userIds;
}

bool DataStoreManager::isBlack(const std::string& userId) {
  auto database = store::current();
  if (!database) return false;
  // Inside a save the answer must see the save's own changes to the list.
  if (database->savingOnThisThread())
    return store::count(kBlackList, store::same("userid", userId)) > 0;
  return BlackListMemo::shared().holds(database, userId);
}
