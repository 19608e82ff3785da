/*
 * Answers three session requests about feed topics: the topics found in posts ("669"), and one
 * topic's posts newest first ("321") or by popularity ("322"). Nothing is kept between calls: each
 * request reads the feed_posts table again, picks out posts by the topic inside their JSON body,
 * and cuts its page in memory. Both post lists go through postsOf, whose newest-first order latest
 * and hot rely on. Each returned post carries an "indexId", which the client sends back as
 * "topicIndexId" to get the next page, but its meaning differs between the two lists.
 */
#include "serving/TopicRequests.h"

#include <algorithm>
#include <cstdlib>

#include "serving/AppRequest.h"
#include "serving/FeedRequests.h"
#include "serving/FieldReader.h"
#include "serving/ServingStore.h"
#include "serving/WebPages.h"

namespace serving {

namespace {

using Json = base::Json;

constexpr int64_t kTopicDefaultPage = 20;
constexpr int64_t kTopicLargestPage = 100;

// Text that is empty or not a number reads as 0 and gets the default, as a negative number does:
// "" gives 20, "7" gives 7, "500" gives 100. The result is therefore from 1 to 100.
int64_t topicPageSize(const std::string& text) {
  const int64_t size = std::atoll(text.c_str());
  return size <= 0 ? kTopicDefaultPage : std::min(size, kTopicLargestPage);
}

}  // namespace

TopicRequests::TopicRequests(ServingStore& store, FeedRequests& feed) : store_(store), feed_(feed) {
  // The queries below name feed_posts directly, so its tables are made before a request can
  // arrive.
  FeedRequests::makeTables(store_);
}

// The handlers capture this object, so it must outlive their use by the table.
void TopicRequests::addTo(RequestTable& table) {
  table.add("321", RequestTable::Access::Session, [this](const AppRequest& request, const std::string& me) {
    const std::string topicId = request.param("dynamicTopicId");
    if (FeedRequests::topicOf(store_, topicId).is_null()) return RequestTable::refused("话题不存在");
    return RequestTable::ok(latest(me, topicId, request.param("topicIndexId"), topicPageSize(request.param("maxResult"))));
  });
  table.add("669", RequestTable::Access::Session, [this](const AppRequest& request, const std::string&) {
    // Links are built on the Host header, so they lead back to the address the client itself used.
    return RequestTable::ok(Json::array({Json{{"topicList", discoverTopics("http://" + request.header("Host"))}}}));
  });
  table.add("322", RequestTable::Access::Session, [this](const AppRequest& request, const std::string& me) {
    const std::string topicId = request.param("dynamicTopicId");
    if (FeedRequests::topicOf(store_, topicId).is_null()) return RequestTable::refused("话题不存在");
    return RequestTable::ok(hot(me, topicId, request.param("topicIndexId"), topicPageSize(request.param("maxResult"))));
  });
}

Json TopicRequests::discoverTopics(const std::string& origin) {
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) { rows = work.rows("SELECT created, body FROM feed_posts ORDER BY id DESC"); });
  Json topics = Json::array();
  std::vector<std::string> listed;
  for (const auto& row : rows) {
    const auto body = row[1].is_string() ? base::parseJson(row[1].get<std::string>(), false) : std::nullopt;
    if (!body || !body->is_object() || !body->contains("topic")) continue;
    const Json& topic = (*body)["topic"];
    const std::string id = FieldReader::anyField(topic, "id");
    // Rows come newest first and the first one with a topic wins. With posts 9 (topic A), 8 (B)
    // and 7 (A) the list is A, B, and A's title, gameid and createDate come from post 9.
    if (id.empty() || std::find(listed.begin(), listed.end(), id) != listed.end()) continue;
    listed.push_back(id);
    const Json known = FeedRequests::topicOf(store_, id);
    // Its details are the topic page, as "330" gives them.
    topics.push_back(Json{{"id", id},
                          {"title", FieldReader::anyField(topic, "title")},
                          {"img", FieldReader::anyField(known, "img")},
                          {"gameid", FieldReader::anyField(topic, "gameid")},
                          {"description", FieldReader::anyField(known, "description")},
                          {"createDate", row[0].is_number() ? std::to_string(row[0].get<int64_t>()) : ""},
                          {"messageId", ""},
                          {"urlLink", ""},
                          {"href", origin + WebPages::kTopicPath},
                          {"hide", "0"}});
  }
  return topics;
}

std::vector<Json> TopicRequests::postsOf(const std::string& viewer, const std::string& topicId) {
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    // The column order matters: the body is read as row[3], and the whole row is handed to postOf.
    rows = work.rows("SELECT id, userid, created, body, likes, comments FROM feed_posts ORDER BY id DESC");
  });
  std::vector<Json> posts;
  for (const auto& row : rows) {
    const auto body = row[3].is_string() ? base::parseJson(row[3].get<std::string>(), false) : std::nullopt;
    if (!body || !body->is_object() || !body->contains("topic")) continue;
    if (FieldReader::anyField((*body)["topic"], "id") != topicId) continue;
    posts.push_back(feed_.postOf(viewer, Json(row)));
  }
  return posts;
}

Json TopicRequests::latest(const std::string& viewer, const std::string& topicId, const std::string& cursor,
                           int64_t size) {
  const int64_t before = cursor.empty() ? INT64_MAX : std::atoll(cursor.c_str());
  Json page = Json::array();
  for (Json& post : postsOf(viewer, topicId)) {
    // The cursor is the id of the last post already shown, and that post is left out: after "40"
    // the page starts at the next lower id.
    if (std::atoll(FieldReader::anyField(post, "id").c_str()) >= before) continue;
    if (static_cast<int64_t>(page.size()) >= size) break;
    post["indexId"] = FieldReader::anyField(post, "id");
    page.push_back(std::move(post));
  }
  return page;
}

Json TopicRequests::hot(const std::string& viewer, const std::string& topicId, const std::string& cursor,
                        int64_t size) {
  std::vector<Json> posts = postsOf(viewer, topicId);
  auto weight = [](const Json& post) {
    return std::atoll(FieldReader::anyField(post, "zanNum").c_str()) +
           std::atoll(FieldReader::anyField(post, "commentNum").c_str());
  };
  // A stable sort keeps posts of equal weight newest first: 3 likes with 2 comments ties with 5
  // likes alone.
  std::stable_sort(posts.begin(), posts.end(), [&](const Json& a, const Json& b) { return weight(a) > weight(b); });
  // The mark of a hot post is its place in this order.
  const int64_t after = cursor.empty() ? 0 : std::atoll(cursor.c_str());
  Json page = Json::array();
  for (int64_t place = after; place < static_cast<int64_t>(posts.size()) && static_cast<int64_t>(page.size()) < size;
       ++place) {
    Json post = posts[static_cast<size_t>(place)];
    // Places count from 0 but the mark is one higher, so it is directly the next start: a first
    // page of 20 ends with mark "20", and the next begins at place 20. The order is worked out
    // anew per request, so new likes between pages can shift posts across the boundary.
    post["indexId"] = std::to_string(place + 1);
    page.push_back(std::move(post));
  }
  return page;
}

}  // namespace serving
