#pragma once
// The demo web pages of the application stand-in: an activity page whose links send the script
// bridge's commands, a character's keyword page, a topic page, the public page of a friend-circle
// post, the help page of the share composer, the recruitment notice and a game's page; the current
// activity ("808") that opens the activity page, the launch picture of a game ("263", none in the
// demo world), and the topics of the friend-circle posts ("330") whose details are the topic page.

#include <string>

#include "serving/LoopbackHttpServer.h"
#include "serving/RequestTable.h"

namespace serving {

class ServingStore;

class WebPages {
 public:
  static constexpr const char* kActivityPath = "/act/demo.html";
  // The activity's rules, and the newcomers' welfare page of the newcomers' channel.
  static constexpr const char* kRulesPath = "/act/rules.html";
  static constexpr const char* kNewcomerPath = "/act/newcomer.html";
  // The new version's talent changes, which a post of the text channel links to.
  static constexpr const char* kTalentsPath = "/act/talents.html";
  // The page of the canyon game, which the games a group plays link to.
  static constexpr const char* kCanyonGamePath = "/game/xiagu.html";
  static constexpr const char* kKeywordPath = "/mobile/searchkey/default.html";
  static constexpr const char* kTopicPath = "/topic/demo.html";
  static constexpr const char* kPostPath = "/zorvi/releasemsg.html";
  static constexpr const char* kHelpPath = "/release.html";
  // A long post of the friend circle: its links send the post page's script commands.
  static constexpr const char* kDynamicPath = "/zorvi/dynamic.html";
  // The recruitment notice that the personal settings' "Zorvi招聘" opens.
  static constexpr const char* kRecruitmentPath = "/releasemsg/message/3382";

  static bool servesPage(const std::string& path);
  static HttpAnswer page(const HttpRequestRecord& record);
  // "808": the demo activity, whose page description opens the activity page. "330": the topic
  // of that id as the friend circle's posts carry it, with the topic page as its details.
  static void addTo(RequestTable& table, ServingStore& store);
};

}  // namespace serving
