/*
 * Builds an HTML introduction page for one game from a catalogue held as JSON. The request's path
 * yields a game id, the "gamelist" array is searched for it from the front, and the matching
 * entry's fields are set into a fixed template. Catalogue text goes through the escaping helper
 * before it enters the markup. Requests change nothing here, so answers depend only on the path
 * and on what the constructor was given.
 */
#include "serving/GameIntroPages.h"

#include <string_view>

#include "serving/FieldReader.h"

namespace serving {

namespace {

// Works in one pass over the input, so the ampersand of a replacement is not escaped again: "<b>"
// becomes "&lt;b&gt;". Quotes are replaced too, because the result also lands inside a quoted src
// attribute.
std::string introPageEscaped(const std::string& text) {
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

}  // namespace

GameIntroPages::GameIntroPages(base::Json games, std::string pictureBase)
    : games_(std::move(games)), pictureBase_(std::move(pictureBase)) {}

std::optional<HttpAnswer> GameIntroPages::page(const HttpRequestRecord& record) const {
  // Without a '?' find gives npos, and substr then keeps the whole path.
  const std::string bare = record.path.substr(0, record.path.find('?'));
  const std::string_view prefix = kPathPrefix;
  // The 5 is the length of ".html". The size test demands at least one character of id:
  // "/newgameintrox/newgame_7.html" gives "7", while an empty id is turned away.
  if (!bare.starts_with(prefix) || !bare.ends_with(".html") || bare.size() <= prefix.size() + 5) return std::nullopt;
  const std::string gameId = bare.substr(prefix.size(), bare.size() - prefix.size() - 5);
  // A catalogue that is no object, or has no "gamelist", counts as an empty list, so no page is
  // found.
  const base::Json list = games_.is_object() ? games_.value("gamelist", base::Json::array()) : base::Json::array();
  for (const auto& game : list) {
    // The first entry with the id wins; a later duplicate is not reached.
    if (FieldReader::field(game, "id") != gameId) continue;
    const std::string name = FieldReader::field(game, "name");
    const std::string icon = FieldReader::field(game, "img");
    // The icon's address is the base and the icon joined with no separator, so any slash between
    // them must come from one of the two. An empty icon leaves out the image.
    std::string body =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
        "content=\"width=device-width,initial-scale=1\"><title>" +
        introPageEscaped(name) +
        "</title><style>body{font-family:sans-serif;margin:0;background:#f3f3f3;color:#333}"
        ".head{background:#2f4860;color:#fff;padding:24px 16px;text-align:center}"
        ".head img{width:72px;height:72px;border-radius:14px;background:#fff}"
        ".name{font-size:22px;font-weight:bold;margin-top:10px}.new{display:inline-block;margin-top:8px;"
        "font-size:12px;background:#00bcfb;border-radius:3px;padding:2px 6px}"
        ".card{background:#fff;margin:16px;padding:16px;border-radius:6px;font-size:15px;line-height:24px}"
        "a.bind{display:block;margin:0 16px;height:44px;line-height:44px;text-align:center;border-radius:5px;"
        "background:#00bcfb;color:#fff;font-size:16px;text-decoration:none}"
        "a.more{display:block;margin:12px 16px;padding:10px;background:#fff;border-radius:6px;color:#2a78c8;"
        "text-decoration:none}"
        "</style></head><body><div class=\"head\">" +
        (icon.empty() ? std::string() : "<img src=\"" + introPageEscaped(pictureBase_ + icon) + "\" alt=\"\">") +
        "<div class=\"name\" id=\"name\">" + introPageEscaped(name) + "</div>" +
        (FieldReader::field(game, "isNew") == "1" ? std::string("<div class=\"new\">新游戏</div>") : std::string()) +
        "</div><div class=\"card\" id=\"introduction\">" +
        introPageEscaped(FieldReader::field(game, "introduction")) +
        "</div><a class=\"bind\" id=\"bind\" href=\"objc://onBindBtnClick\">绑定角色</a>"
        "<a class=\"more\" href=\"objc://onCopyClick/%7B%22content%22%3A%22ZORVI-NEW%22%7D\">复制新手礼包码 ZORVI-NEW</a>"
        "<a class=\"more\" href=\"objc://onLableItemClick/%7B%22title%22%3A%22%E6%96%B0%E4%BA%BA%E7%A6%8F%E5%88%A9%22%2C"
        "%22url%22%3A%22%2Fact%2Fnewcomer.html%22%7D\">新人福利</a>"
        "<a class=\"more\" href=\"objc://onPageFinish\">关闭</a></body></html>";
    return HttpAnswer{200, "text/html;charset=UTF-8", std::move(body)};
  }
  return std::nullopt;
}

}  // namespace serving
