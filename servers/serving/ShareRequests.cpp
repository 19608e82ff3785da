/*
 * Publishes a shared post into the feed's table and answers with the post as the program shows it.
 * publish() checks the pictures and the topic first, so a refusal there leaves nothing stored,
 * then inserts the row, tells the `published_` callback if one is set, and builds the answer from
 * the stored body and the author's account. The feed's tables are made in the constructor, before
 * a request can insert into them.
 */
#include "serving/ShareRequests.h"

#include <chrono>

#include "base/Clock.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/CloudStorage.h"
#include "serving/FeedRequests.h"
#include "serving/FieldReader.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

int64_t shareRequestsNowMs() {
  return static_cast<int64_t>(base::nowMs());
}

}  // namespace

ShareRequests::ShareRequests(AccountBook& accounts, ServingStore& store) : accounts_(accounts), store_(store) {
  FeedRequests::makeTables(store_);
}

void ShareRequests::addTo(RequestTable& table) {
  table.add("184", RequestTable::Access::Session,
            [this](const AppRequest& request, const std::string& me) { return publish(me, request); });
}

base::Json ShareRequests::publish(const std::string& me, const AppRequest& request) {
  const std::string image = request.param("img");
  // Each picture (the keys are joined by ",") is one of the storage's keys, never a path.
  for (size_t from = 0; !image.empty() && from <= image.size();) {
    // For "a,b" the first turn checks "a" and moves to index 2, and the second finds no further
    // comma, checks "b" and stops. The loop condition allows `from` to equal the length, so the
    // empty key after a trailing comma is checked too. A post without pictures skips the loop.
    const size_t comma = image.find(',', from);
    const std::string key = image.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (!CloudStorage::isSafeKey(key)) return RequestTable::refused("图片无效");
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  base::Json body = {{"msg", request.param("msg")},
                     {"img", image},
                     {"urlLink", request.param("urlLink")},
                     {"title", request.param("title")},
                     {"type", ""}};
  // A post into a topic carries the topic as its other posts do.
  if (const std::string topicId = request.param("dynamicTopicId"); !topicId.empty()) {
    const base::Json topic = FeedRequests::topicOf(store_, topicId);
    if (!topic.is_object()) return RequestTable::refused("话题不存在");
    body["topic"] = topic;
  }
  // Taken once, so the stored row and the answer's "createDate" carry the same time.
  const int64_t created = shareRequestsNowMs();
  int64_t id = 0;
  const bool saved = store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO feed_posts (userid, created, body, likes, comments) VALUES (?, ?, ?, ?, ?)",
             {me, created, body.dump(), "[]", "[]"});
    // Read inside the write, while the store's lock is held: the connection is shared, and another
    // thread's insert could otherwise change the last id first.
    id = work.lastInsertId();
    return true;
  });
  if (!saved) return RequestTable::refused("发表失败");
  // Called after write() has succeeded, so the id it passes on belongs to a stored post.
  if (published_) published_(me, id);
  base::Json user = {{"userid", me}, {"nickname", ""}, {"img", ""}, {"alias", ""}, {"superstar", "0"}};
  // Without an account the author keeps the empty name and picture from above, and "gender" is
  // left out.
  if (auto account = accounts_.findByUserId(me)) {
    user["nickname"] = FieldReader::field(account->user, "nickname");
    user["img"] = FieldReader::field(account->user, "img");
    user["gender"] = FieldReader::field(account->user, "gender");
  }
  const std::string postId = std::to_string(id);
  base::Json post = {{"id", postId},
                     {"aboutFriendId", postId},
                     {"user", user},
                     {"msg", body["msg"]},
                     {"title", body["title"]},
                     {"urlLink", body["urlLink"]},
                     {"img", image},
                     {"type", ""},
                     {"createDate", std::to_string(created)},
                     {"zanNum", "0"},
                     {"zanList", base::Json::array()},
                     {"isZan", "0"},
                     {"commentNum", "0"},
                     {"commentList", base::Json::array()}};
  // The stored body names the topic "topic", the answer "dynamicMsgTopic"; a post without a topic
  // has neither.
  if (body.contains("topic")) post["dynamicMsgTopic"] = body["topic"];
  // The author stands in the answer's top level too, as the program keeps the new post as his
  // latest one (the pages and the settings show it) under the "userid" it reads there.
  post["userid"] = me;
  post["nickname"] = user["nickname"];
  post["userimg"] = user["img"];
  post["alias"] = user["alias"];
  post["superstar"] = user["superstar"];
  post["zannum"] = "0";
  post["commentnum"] = "0";
  return RequestTable::ok(post);
}

}  // namespace serving
