// The queue of comments and likes made while offline; the offline sender reads
// it when the network returns and removes each entry the server accepted.

#include "app/GameCommon.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

constexpr const char* kComments = "DSOfflineComments";
constexpr const char* kZan = "DSOfflineZan";

}  // namespace

void DataStoreManager::saveCommentsWithDic(const base::Json& comment) {
  std::string uuid = store::text(comment, "uuid");
  // Every queued comment waits under a key of its own: one without an id must
  // not overwrite another one without an id.
  if (uuid.empty()) uuid = GameCommon::shareGameCommon().uuid();
  const std::string type = store::text(comment, "type");
  const std::string msgId = store::trimmed(comment, "msgId");
  const std::string comments = store::trimmed(comment, "comments");
  const std::string destCommentId = store::trimmed(comment, "destCommentId");
  const std::string destUserid = store::trimmed(comment, "destUserid");

  store::saveLater([=](db::Context& context) {
    auto entry = store::findOrCreate(context, kComments, store::same("uuid", uuid));
    entry->set("msgId", msgId);
    entry->set("comments", comments);
    entry->set("destCommentId", destCommentId);
    entry->set("destUserid", destUserid);
    entry->set("uuid", uuid);
    entry->set("type", type);
  });
}

std::vector<db::RecordPtr> DataStoreManager::queryallcomments() {
  return store::findAll(kComments);
}

void DataStoreManager::removeOfflineCommentsWithuuid(const std::string& uuid) {
  store::saveLater([uuid](db::Context& context) {
    store::deleteFirst(context, kComments, store::same("uuid", uuid));
  });
}

void DataStoreManager::saveOfflineZanWithDic(const base::Json& like) {
  std::string uuid = store::trimmed(like, "uuid");
  const std::string type = store::text(like, "type");
  // A like of a MoGirl entry is keyed by that entry; any other like without an
  // id gets one of its own rather than replacing another.
  if (uuid.empty() && type != "mGirl") uuid = GameCommon::shareGameCommon().uuid();
  const std::string msgId = store::trimmed(like, "msgId");

  store::saveLater([=](db::Context& context) {
    auto entry = store::findOrCreate(context, kZan, store::same("uuid", uuid));
    entry->set("msgId", msgId);
    entry->set("uuid", uuid);
    // A like saved again without a type keeps the type it had.
    if (!GameCommon::isEmtity(type)) entry->set("type", type);
  });
}

void DataStoreManager::toggleOfflineZanWithDic(const base::Json& like) {
  const std::string uuid = store::trimmed(like, "uuid");
  if (uuid.empty()) return;
  const std::string type = store::text(like, "type");
  const std::string msgId = store::trimmed(like, "msgId");
  store::saveLater([=](db::Context& context) {
    if (store::deleteFirst(context, kZan, store::same("uuid", uuid))) return;
    auto entry = store::findOrCreate(context, kZan, store::same("uuid", uuid));
    entry->set("msgId", msgId);
    entry->set("uuid", uuid);
    entry->set("type", type);
  });
}

std::vector<db::RecordPtr> DataStoreManager::queryallOfflineZan() { return store::findAll(kZan); }

void DataStoreManager::removeOfflineZanWithuuid(const std::string& uuid) {
  store::saveLater([uuid](db::Context& context) {
    store::deleteFirst(context, kZan, store::same("uuid", uuid));
  });
}
