/*
 * Answers a fixed set of demo pages as HTML and adds the requests "330", "263" and "808" to the
 * request table. A path is cut at its question mark and compared with the known paths; page() then
 * picks the text, which webPagesDocument wraps in the shared head and style and webPagesHtml turns
 * into an answer with status 200. Nothing is kept between requests: a page depends on the record's
 * path and query alone. The handler of "330" holds a reference to the store, so the store must
 * outlive the table it was added to.
 */
#include "serving/WebPages.h"

#include <map>

#include "base/PercentEscape.h"
#include "serving/AppRequest.h"
#include "serving/FeedRequests.h"
#include "serving/GamePictures.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

// Text put into a page: markup characters written as entities.
std::string webPagesEscaped(const std::string& text) {
  // One pass over the input, so an ampersand written as part of an entity is not escaped again:
  // a<b & c becomes a&lt;b &amp; c. The five characters are ASCII, so the bytes of multi-byte
  // UTF-8 text go through the default case unchanged.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Splits what follows the question mark at each ampersand, and each pair at its first equals sign,
// so "a=b=c" gives a the value "b=c". A pair without an equals sign is left out, and of a repeated
// key the last value stays. Keys are kept as they were sent; only values are unescaped.
std::map<std::string, std::string> webPagesQuery(const std::string& path) {
  std::map<std::string, std::string> fields;
  const size_t question = path.find('?');
  if (question == std::string::npos) return fields;
  const std::string query = path.substr(question + 1);
  size_t from = 0;
  // Equality is allowed for a query that is empty or ends in an ampersand: the last round then
  // sees an empty pair and breaks. An ampersand is found at size - 1 at the latest, so `from`
  // cannot pass the size and substr cannot throw.
  while (from <= query.size()) {
    const size_t amp = query.find('&', from);
    const std::string pair = query.substr(from, amp == std::string::npos ? std::string::npos : amp - from);
    const size_t equals = pair.find('=');
    if (equals != std::string::npos) {
      const std::string value = pair.substr(equals + 1);
      // Unescaped only after the split, so an escaped ampersand stays inside its value:
      // "realm=a%26b" gives "a&b". A value that cannot be unescaped is kept as it was sent.
      fields[pair.substr(0, equals)] = base::percentUnescape(value).value_or(value);
    }
    if (amp == std::string::npos) break;
    from = amp + 1;
  }
  return fields;
}

// Only the title is escaped here. The body goes in as markup, so the caller must escape whatever
// it takes from a request before putting it there.
std::string webPagesDocument(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
         webPagesEscaped(title) +
         "</title><style>body{font-family:sans-serif;margin:16px;color:#333}a{display:block;margin:12px 0;"
         "padding:10px;background:#eef4fb;border-radius:6px;color:#2a78c8;text-decoration:none}</style></head><body>" +
         body + "</body></html>";
}

HttpAnswer webPagesHtml(const std::string& html) { return HttpAnswer{200, "text/html;charset=UTF-8", html}; }

}  // namespace

// Without a question mark, find answers npos and substr keeps the whole path. The match is exact.
// A new page needs its path here and a branch in page(); with the path alone it would show the
// help text, which is what page() falls back to.
bool WebPages::servesPage(const std::string& path) {
  const std::string bare = path.substr(0, path.find('?'));
  return bare == kActivityPath || bare == kRulesPath || bare == kNewcomerPath || bare == kTalentsPath ||
         bare == kCanyonGamePath || bare == kKeywordPath || bare == kTopicPath || bare == kPostPath ||
         bare == kHelpPath || bare == kDynamicPath || bare == kRecruitmentPath;
}

HttpAnswer WebPages::page(const HttpRequestRecord& record) {
  const std::string bare = record.path.substr(0, record.path.find('?'));
  const auto query = webPagesQuery(record.path);
  // A field missing from the query reads as empty text, so the pages below need no check of their
  // own.
  auto field = [&query](const char* key) {
    const auto found = query.find(key);
    return found == query.end() ? std::string() : found->second;
  };
  // The argument of most of these links is JSON in percent escapes, because a plain double quote
  // would end the href attribute: %7B%22content%22%3A%22ZORVI-2026%22%7D stands for
  // {"content":"ZORVI-2026"}. Keep the escapes when changing a value.
  if (bare == kActivityPath) {
    // The activity is 远古征途's (its channels and banners offer it): shared with words, the top
    // bar takes that game's colour.
    return webPagesHtml(webPagesDocument(
        "周末双倍经验",
        "<h2>周末双倍经验</h2><p>本周末所有对局经验翻倍，邀请好友一起来！</p>"
        "<a href=\"objc://onShareClick\">分享给好友</a>"
        "<a href=\"objc://onShareMsgAction/%7B%22title%22%3A%22%E5%91%A8%E6%9C%AB%E5%8F%8C%E5%80%8D%E7%BB%8F%E9%AA%8C%22%2C"
        "%22sharewords%22%3A%22%E4%B8%80%E8%B5%B7%E6%9D%A5%E5%8D%87%E7%BA%A7%22%2C%22color%22%3A%223B7DD8%22%2C"
        "%22directShare%22%3A%221%22%7D\">"
        "带文字分享</a>"
        "<a href=\"objc://onCopyClick/%7B%22content%22%3A%22ZORVI-2026%22%7D\">复制兑换码 ZORVI-2026</a>"
        "<a href=\"objc://onLableItemClick/%7B%22title%22%3A%22%E6%B4%BB%E5%8A%A8%E8%A7%84%E5%88%99%22%2C%22url%22%3A%22"
        "%2Fact%2Frules.html%22%7D\">活动规则</a>"
        "<a href=\"objc://actionToPurchaseOfGoods/%7B%22goodsId%22%3A%221001%22%2C%22sellerId%22%3A%22zorvi%22%7D\">"
        "购买战绩解说</a>"
        "<a href=\"objc://onPageFinish\">关闭页面</a>"));
  }
  if (bare == kRulesPath) {
    return webPagesHtml(webPagesDocument(
        "活动规则", "<h2>活动规则</h2><p>活动时间：本周六 00:00 至周日 24:00。</p>"
                    "<p>活动期间所有对局获得的经验翻倍，与其他经验加成叠加。</p>"));
  }
  if (bare == kNewcomerPath) {
    return webPagesHtml(webPagesDocument(
        "新人福利", "<h2>新人福利</h2><p>注册七天内每天登录，可领取新手礼包一份。</p>"));
  }
  if (bare == kTalentsPath) {
    return webPagesHtml(webPagesDocument(
        "天赋改动", "<h2>新版本天赋改动</h2><p>战士的“不屈”改为受到致命伤害时保留 1 点生命，冷却 180 秒。</p>"
                    "<p>法师的“奥术专精”法力消耗降低 10%，牧师的“神圣祷言”治疗量提高 8%。</p>"));
  }
  if (bare == kCanyonGamePath) {
    return webPagesHtml(webPagesDocument(
        "峡谷争锋", "<h2>峡谷争锋</h2><p>五对五的峡谷对决：推掉对方的水晶即获胜，一局约二十分钟。</p>"
                    "<p>双排、五排都可以，和群里的朋友一起开黑吧。</p>"));
  }
  if (bare == kKeywordPath) {
    // Joined unescaped and escaped once where it enters the body. With neither field in the query
    // the heading is just " - ".
    const std::string title = field("realm") + " - " + field("characterName");
    return webPagesHtml(webPagesDocument(
        "关键词查询", "<h2>" + webPagesEscaped(title) +
                          "</h2><p>常用关键词：打野、团战、节奏、carry</p><p>最近 20 场里出现最多的是“团战”。</p>"));
  }
  if (bare == kTopicPath) {
    return webPagesHtml(
        webPagesDocument("上分日记", "<h2>上分日记</h2><p>分享你今天的上分故事，和大家一起进步。</p>"));
  }
  if (bare == kDynamicPath) {
    // The guide of 青柠 (10004), posted in the demo world's topic 上分日记: its author link is hers.
    return webPagesHtml(webPagesDocument(
        "从白银到钻石的三十天",
        "<h2>从白银到钻石的三十天</h2><p>第一周：只练两个英雄。第二周：看小地图。第三周：开黑上分。</p>"
        "<a href=\"objc://hiddenDynMenuViewAction/%7B%22isHidden%22%3A%221%22%7D\">全屏阅读</a>"
        "<a href=\"objc://hiddenDynMenuViewAction/%7B%22isHidden%22%3A%220%22%7D\">退出全屏</a>"
        "<a href=\"objc://onClickUserListener/10004\">作者主页</a>"
        "<a href=\"objc://onCopyClick/%7B%22content%22%3A%22%E4%BB%8E%E7%99%BD%E9%93%B6%E5%88%B0%E9%92%BB%E7%9F%B3%22%7D\">"
        "复制标题</a>"
        "<a href=\"objc://onPageFinish\">关闭</a>"));
  }
  if (bare == kRecruitmentPath) {
    return webPagesHtml(webPagesDocument(
        "Zorvi招聘", "<h2>Zorvi招聘</h2><p>这份工作只给懂游戏的你。</p>"
                     "<p>我们在找游戏运营和社区编辑：每天和玩家聊游戏，把好玩的内容带到 Zorvi。</p>"
                     "<p>简历请在 Zorvi 里发给 Zorvi小助手。</p>"));
  }
  if (bare == kPostPath) {
    return webPagesHtml(webPagesDocument(
        "动态", "<h2>Zorvi 动态</h2><p>动态编号 " + webPagesEscaped(field("id")) + "，打开 Zorvi 查看全文。</p>"));
  }
  // Reached for kHelpPath, which has no branch of its own, and equally for a path that servesPage
  // refuses; page() itself never answers "not found".
  return webPagesHtml(webPagesDocument(
      "发表长动态", "<h2>如何使用网页发表长动态</h2><p>在网页上写好长文，复制链接后在 Zorvi 分享即可。</p>"));
}

void WebPages::addTo(RequestTable& table, ServingStore& store) {
  table.add("330", RequestTable::Access::Session, [&store](const AppRequest& request, const std::string&) {
    base::Json topic = FeedRequests::topicOf(store, request.param("dynamicTopicId"));
    // Anything but a JSON object means there is no topic to show, and the fields below can only be
    // set on an object.
    if (!topic.is_object()) return RequestTable::refused("话题不存在");
    // The description and the picture are filled in only when the topic lacks them, while the link
    // fields further down replace whatever the topic carried.
    if (!topic.contains("description")) topic["description"] = "";
    if (!topic.contains("img")) topic["img"] = "";
    // The details are the topic page on this server, at the address the program asked.
    topic["href"] = "http://" + request.header("Host") + kTopicPath;
    topic["urlLink"] = "";
    topic["messageId"] = "";
    return RequestTable::ok(topic);
  });
  // The launch picture of a demo game; any other game keeps the program's own picture.
  table.add("263", RequestTable::Access::Session, [](const AppRequest& request, const std::string&) {
    return RequestTable::ok(base::Json{{"adImg", GamePictures::launchKey(request.param("gameid"))}});
  });
  table.add("808", RequestTable::Access::Session, [](const AppRequest&, const std::string&) {
    // This object travels nested as "shareParams" in the answer below. Its paths are sent without
    // a host, unlike the href of "330".
    const base::Json description = {{"title", "周末双倍经验"},
                                    {"url", kActivityPath},
                                    {"hasShared", "1"},
                                    {"sharedUrl", kActivityPath},
                                    {"params", {{"id", "7"}}}};
    return RequestTable::ok(base::Json{{"id", "demo-activity-1"},
                                       {"type", "0"},
                                       {"img", "demo/channel-banner-1.png"},
                                       {"msg", "周末双倍经验，快来看看"},
                                       {"url", kActivityPath},
                                       {"shareParams", description}});
  });
}

}  // namespace serving
