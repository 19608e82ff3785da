/*
 * Answers the settings, feedback and report requests from tables in the shared store, and serves
 * the help pages from a fixed map in memory. addTo() ties each request code to a handler, which
 * checks the parameters, refuses bad ones before touching the store, and then writes under the
 * session's user id. Quiet window and alert switches keep one row per user and are overwritten,
 * while feedback and reports add a row each time. The constructor makes the tables, so it has to
 * run before a handler does. page() is static and needs neither the store nor a session.
 */
#include "serving/SettingsRequests.h"

#include <chrono>
#include <map>

#include "base/Clock.h"
#include "serving/AppRequest.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

int64_t settingsRequestsNowMs() {
  return static_cast<int64_t>(base::nowMs());
}

// "H:mm" or "HH:mm" of a time of day; the stored form has two digits for the hour.
std::optional<std::string> timeOfDay(const std::string& text) {
  // The colon may stand at index 1 or 2 with exactly two characters after it. "7:05" has its colon
  // at 1 and length 4 = 1 + 3, and comes back as "07:05"; "7:5" fails on its length and "24:00" on
  // the hour.
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() != colon + 3) return std::nullopt;
  int hour = 0;
  for (size_t i = 0; i < colon; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    hour = hour * 10 + (text[i] - '0');
  }
  const char tens = text[colon + 1];
  const char ones = text[colon + 2];
  if (tens < '0' || tens > '5' || ones < '0' || ones > '9' || hour > 23) return std::nullopt;
  return (hour < 10 ? "0" : "") + std::to_string(hour) + ":" + tens + ones;
}

// The rules page offers the goods of the demo purchase; the others explain the program.
const std::map<std::string, std::pair<std::string, std::string>>& faqPages() {
  // Keyed by what follows the help folder in the request, query included, so "content.html?1" and
  // "content.html?2" are separate entries. The map is built on the first call and then only read,
  // and C++ makes that first initialization thread-safe, so callers may keep references into it.
  static const std::map<std::string, std::pair<std::string, std::string>> pages = {
      {"help.html",
       {"帮助", "<h2>帮助列表</h2><ul><li><a href=\"content.html?1\">角色详情</a></li>"
                "<li><a href=\"content.html?2\">个人主页</a></li><li><a href=\"content.html?3\">公会成员</a></li>"
                "<li><a href=\"content.html?4\">注册与查找角色</a></li>"
                // The rules offer a purchase, which the help screen does not answer: they open
                // in a page of their own.
                "<li><a href=\"objc://onLableItemClick/"
                "%7B%22title%22%3A%22Zorvi%E7%AE%A1%E7%90%86%E8%A7%84%E5%AE%9A%22%2C%22url%22%3A%22%2Ffaq%2Fcontent.html%3F10%22%7D"
                "\">Zorvi管理规定</a></li></ul>"}},
      {"content.html?1", {"角色详情", "<h2>角色详情</h2><p>绑定角色后可以查看战绩、段位和常用英雄。</p>"}},
      {"content.html?2", {"个人主页", "<h2>个人主页</h2><p>在个人主页可以编辑资料、查看动态和管理好友。</p>"}},
      {"content.html?3", {"公会成员", "<h2>公会成员</h2><p>同一公会的玩家会列在这里，轻触可查看资料。</p>"}},
      {"content.html?4", {"注册与查找角色", "<h2>注册与查找角色</h2><p>用手机号注册后，输入服务器和角色名即可找到你的角色。</p>"}},
      {"content.html?5", {"查找角色", "<h2>查找角色</h2><p>选择大区并输入角色名，区分大小写。</p>"}},
      {"content.html?8", {"查找角色", "<h2>查找角色</h2><p>选择服务器并输入角色名。</p>"}},
      {"content.html?10",
       {"Zorvi管理规定",
        "<h2>Zorvi管理规定</h2><p>请文明交流，不发布广告、辱骂或违法内容。违反规定的账号会被封停。</p>"
        "<p>想提高水平？<a href=\"objc://actionToPurchaseOfGoods/%7B%22goodsId%22%3A%221002%22%2C%22sellerId%22%3A%22zorvi%22%7D\">"
        "购买新手上分指导</a></p>"}},
      {"groupskill.html", {"群技能", "<h2>群技能</h2><p>群等级越高，可以使用的技能越多。</p>"}},
      {"channelmgr.html", {"发表帖子", "<h2>发表帖子</h2><p>帖子可以带图片和话题，发表后所有人可见。</p>"}},
      {"release.html", {"发表长动态", "<h2>如何使用网页发表长动态</h2><p>在网页上写好长文，复制链接后在 Zorvi 分享即可。</p>"}},
  };
  return pages;
}

}  // namespace

SettingsRequests::SettingsRequests(ServingStore& store) : store_(store) {
  // Both alert columns need their defaults, because setAlertState() inserts just one of them: a
  // user whose first request turns "content_state" to '0' gets a row with "sound_state" '0' from
  // the default.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS settings_quiet (userid TEXT PRIMARY KEY, is_open TEXT NOT NULL, "
      "begin_time TEXT NOT NULL, end_time TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS settings_alerts (userid TEXT PRIMARY KEY, sound_state TEXT NOT NULL DEFAULT '0', "
      "content_state TEXT NOT NULL DEFAULT '1');"
      "CREATE TABLE IF NOT EXISTS settings_feedback (id INTEGER PRIMARY KEY AUTOINCREMENT, userid TEXT NOT NULL, "
      "msg TEXT NOT NULL, detail TEXT NOT NULL, phone TEXT NOT NULL, created INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS settings_reports (id INTEGER PRIMARY KEY AUTOINCREMENT, userid TEXT NOT NULL, "
      "type TEXT NOT NULL, type_info TEXT NOT NULL, content TEXT NOT NULL, img TEXT NOT NULL, created INTEGER NOT NULL);");
}

void SettingsRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  // The handlers capture `this`, so this object has to outlive the table they are added to.
  table.add("523", Access::Session, [this](const AppRequest&, const std::string& me) { return quietWindow(me); });
  table.add("522", Access::Session,
            [this](const AppRequest& request, const std::string& me) { return setQuietWindow(me, request); });
  table.add("178", Access::Session, [this](const AppRequest& request, const std::string& me) {
    return setAlertState(me, request, "sound_state");
  });
  table.add("179", Access::Session, [this](const AppRequest& request, const std::string& me) {
    return setAlertState(me, request, "content_state");
  });
  table.add("139", Access::Session,
            [this](const AppRequest& request, const std::string& me) { return keepFeedback(me, request); });
  table.add("313", Access::Session,
            [this](const AppRequest& request, const std::string& me) { return keepReport(me, request); });
}

base::Json SettingsRequests::quietWindow(const std::string& me) {
  // The window of a user who has saved none: switched on, from 22:00 to 08:00. It is replaced only
  // when a row is found.
  base::Json window = {{"isOpen", "1"}, {"beginTime", "22:00"}, {"endTime", "08:00"}};
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows("SELECT is_open, begin_time, end_time FROM settings_quiet WHERE userid = ?", {me});
    if (rows.empty()) return;
    window = {{"isOpen", FieldReader::integerText(rows[0][0])},
              {"beginTime", FieldReader::integerText(rows[0][1])},
              {"endTime", FieldReader::integerText(rows[0][2])}};
  });
  return RequestTable::ok(window);
}

base::Json SettingsRequests::setQuietWindow(const std::string& me, const AppRequest& request) {
  const std::string isOpen = request.param("isOpen");
  const auto begin = timeOfDay(request.param("beginTime"));
  const auto end = timeOfDay(request.param("endTime"));
  // All three values are checked before the write, so a bad one leaves the stored window as it
  // was. Begin and end are not compared, since a window may run past midnight, as 22:00 to 08:00
  // does.
  if ((isOpen != "0" && isOpen != "1") || !begin || !end) return RequestTable::refused("时间格式不正确");
  const bool saved = store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO settings_quiet (userid, is_open, begin_time, end_time) VALUES (?, ?, ?, ?) "
             "ON CONFLICT(userid) DO UPDATE SET is_open = excluded.is_open, begin_time = excluded.begin_time, "
             "end_time = excluded.end_time",
             {me, isOpen, *begin, *end});
    return true;
  });
  if (!saved) return RequestTable::refused("保存失败");
  // Reads the window back instead of echoing the request, so the answer has the stored form: a
  // "7:05" that was sent returns as "07:05".
  return quietWindow(me);
}

base::Json SettingsRequests::setAlertState(const std::string& me, const AppRequest& request, const char* column) {
  // A column name cannot be bound as an SQL parameter, so the name is joined into the statement
  // while user and state stay bound. On conflict only that column is updated, and the user's other
  // switch keeps its value.
  const std::string state = request.param("state");
  if (state != "0" && state != "1") return RequestTable::refused("参数错误");
  // The column is one of the two fixed names above, never from the request.
  const std::string sql = std::string("INSERT INTO settings_alerts (userid, ") + column +
                          ") VALUES (?, ?) ON CONFLICT(userid) DO UPDATE SET " + column + " = excluded." + column;
  store_.write([&](ServingStore::Work& work) {
    work.run(sql, {me, state});
    return true;
  });
  return RequestTable::ok("");
}

base::Json SettingsRequests::keepFeedback(const std::string& me, const AppRequest& request) {
  const base::Json params = request.params();
  const std::string msg = request.param("msg");
  // Finds no position for an empty text as well as for one of blanks and line breaks only, so both
  // are refused. An accepted text is stored untrimmed.
  if (msg.find_first_not_of(" \t\r\n") == std::string::npos) return RequestTable::refused("请输入您的反馈意见");
  // A missing detail, or one that is a string, number or array, becomes an empty object, so the
  // column holds the JSON text of an object for each row.
  const base::Json detail = params.contains("detail") && params["detail"].is_object() ? params["detail"] : base::Json::object();
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO settings_feedback (userid, msg, detail, phone, created) VALUES (?, ?, ?, ?, ?)",
             {me, msg, detail.dump(), request.param("phoneNum"), settingsRequestsNowMs()});
    return true;
  });
  return RequestTable::ok("");
}

base::Json SettingsRequests::keepReport(const std::string& me, const AppRequest& request) {
  static const char* const kTypes[] = {"user", "group", "dynamicMsg", "channel", "ravezivodMsg"};
  const std::string type = request.param("type");
  bool known = false;
  // The comparison is exact and case-sensitive; a new kind of report has to be added to the list
  // above or it is refused here.
  for (const char* kind : kTypes) known |= type == kind;
  if (!known) return RequestTable::refused("举报类型错误");
  if (request.param("typeInfo").empty()) return RequestTable::refused("举报对象不存在");
  const std::string image = request.param("img");
  // The picture is compulsory, unlike the free text in "content", which may be empty. The row
  // keeps the picture's storage key, not the picture.
  if (image.empty() || !CloudStorage::isSafeKey(image)) return RequestTable::refused("需要添加一张举报证据截图");
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO settings_reports (userid, type, type_info, content, img, created) VALUES (?, ?, ?, ?, ?, ?)",
             {me, type, request.param("typeInfo"), request.param("content"), image, settingsRequestsNowMs()});
    return true;
  });
  return RequestTable::ok("");
}

std::optional<HttpAnswer> SettingsRequests::page(const HttpRequestRecord& record) {
  if (record.method != "GET" || record.path.rfind(kFaqFolder, 0) != 0) return std::nullopt;
  // "/faq/content.html?1&x=2" leaves "content.html?1&x=2" here, and the next step cuts it at the
  // "&" to "content.html?1", a key of the map. An "&" with no "?" before it is left alone.
  std::string name = record.path.substr(std::string(kFaqFolder).size());
  // A page opened in a web page of the program carries the asker's identity after its own query.
  if (const size_t more = name.find('&'); more != std::string::npos && name.find('?') < more) name.resize(more);
  // The binding help is one page for every game.
  if (name.rfind("contentBygameid.html", 0) == 0) name = "content.html?4";
  const auto found = faqPages().find(name);
  // A path outside the folder returned nothing above, so the caller can go on with it; an unknown
  // page inside the folder is answered here with a 404.
  if (found == faqPages().end()) return HttpAnswer{404, "text/plain;charset=UTF-8", "not found"};
  // Title and body go into the page unescaped because the bodies are markup. Both come from the
  // fixed map, and no text of the request is put into the page.
  const auto& [title, body] = found->second;
  return HttpAnswer{200, "text/html;charset=UTF-8",
                    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                    "content=\"width=device-width\"><title>" + title + "</title></head><body>" + body +
                        "</body></html>"};
}

}  // namespace serving
