#pragma once
// What the application stand-in tells the program about its world: the first-open settings,
// the game list, and where the chat server and cloud storage are.

#include <string>

#include "base/Json.h"

namespace serving {

struct AppSettings {
  // The first-open fields: "registerNeedMsg", "clientUpdate", "clientUpdateUrl",
  // "clientMustUpdate", "sayhellolist".
  base::Json firstOpen = base::Json::object();
  // {"gamelist_millis": ..., "gamelist": [...]}
  base::Json games = base::Json::object();
  // The games' characters and realm lists (characters.json): {"characters", "realms"}.
  base::Json characters = base::Json::object();
  // The chat server: "127.0.0.1:<port>" and its domain without "@".
  std::string chatAddress;
  std::string chatDomain;
  // The cloud-storage download address keys are appended to ("http://127.0.0.1:<port>/").
  std::string cloudDownloadUrl;
};

}  // namespace serving
