#include "serving/DemoWorld.h"

#include <cstdlib>

#include "base/Clock.h"
#include "base/Digest.h"
#include "base/Log.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/CloudPictures.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/GroupBook.h"
#include "serving/MessageKeeper.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"

namespace serving {

namespace {

constexpr const char* kDemoWorldMark = "demo world";
constexpr int kDemoPictureSide = 200;

const base::Json& demoWorldList(const base::Json& world, const char* key) {
  static const base::Json empty = base::Json::array();
  return world.is_object() && world.contains(key) && world[key].is_array() ? world[key] : empty;
}

}  // namespace

bool DemoWorld::makeOnce(const Parts& parts, const base::Json& world) {
  // Taken first, so that two processes starting at once do not both make it.
  if (!parts.store.takeMark(kDemoWorldMark)) return true;

  bool whole = true;
  for (const auto& picture : demoWorldList(world, "pictures")) {
    const unsigned color =
        static_cast<unsigned>(std::strtoul(FieldReader::field(picture, "color").c_str(), nullptr, 16));
    // A character's portrait, a badge (the welcome card's level picture) or a head.
    const std::string figure = FieldReader::field(picture, "figure");
    const auto bytes = figure == "character" ? cloudDrawnCharacter(kDemoPictureSide, color)
                       : figure == "icon"    ? cloudDrawnIcon(kDemoPictureSide, color, false)
                                             : cloudDrawnPicture(kDemoPictureSide, color);
    whole &= bytes && parts.cloud.put(FieldReader::field(picture, "key"), *bytes);
  }
  // Further users: added like the demo accounts, so an account already there stays as it is.
  parts.accounts.addAccounts(demoWorldList(world, "users"));
  for (const auto& demo : demoWorldList(world, "demoUsers")) {
    const std::string userId = FieldReader::field(demo, "userid");
    if (demo.contains("user") && demo["user"].is_object())
      whole &= parts.accounts.mergeUser(userId, demo["user"]);
    if (demo.contains("characters") && demo["characters"].is_array())
      whole &= parts.accounts.setCharacters(userId, demo["characters"]);
  }
  for (const auto& group : demoWorldList(world, "groups")) {
    const std::string groupId = FieldReader::field(group, "groupId");
    whole &= parts.groups.save(groupId, FieldReader::field(group, "name"), FieldReader::field(group, "owner"),
                               group.value("record", base::Json::object()));
    std::vector<std::string> members;
    for (const auto& member : demoWorldList(group, "members"))
      if (member.is_string()) members.push_back(member.get<std::string>());
    whole &= parts.groups.setMembers(groupId, members);
  }

  // First messages, kept for their recipients as if just relayed.
  const std::string now = std::to_string(base::nowMs());
  for (const auto& entry : demoWorldList(world, "messages")) {
    const std::string from = FieldReader::field(entry, "from");
    const std::string groupId = FieldReader::field(entry, "group");
    // A body given as an object travels as its JSON text (the server's news of a character).
    const base::Json bodyValue = entry.is_object() ? entry.value("body", base::Json("")) : base::Json("");
    const std::string body = bodyValue.is_object() ? base::toJsonText(bodyValue) : FieldReader::field(entry, "body");
    WireTexts message;
    message.set(msg::kFrom, from + "@" + parts.chatDomain);
    message.set(msg::kMsgTime, now);
    message.set(msg::kBody, body);
    if (groupId.empty()) {
      const std::string to = FieldReader::field(entry, "to");
      const std::string msgType = FieldReader::field(entry, "msgType");
      // A world made anew keeps the ids of its first messages: a home that holds them already
      // does not count them twice.
      message.set(msg::kMsgId, base::md5Hex("demo|" + from + "|" + to + "|" + body));
      message.set(msg::kServerId, parts.keeper.nextServerId());
      message.set(msg::kToUser, to + "@" + parts.chatDomain);
      message.set(msg::kMsgType, msgType.empty() ? "normalchat" : msgType);
      if (entry.contains("payload") && entry["payload"].is_object())
        message.set(msg::kPayload, base::toJsonText(entry["payload"]));
      whole &= parts.keeper.keep(to, message) != 0;
      continue;
    }
    // A group text's body names its sender as the program writes it.
    const auto sender = parts.accounts.findByUserId(from);
    message.set(msg::kBody, base::toJsonText(
                                base::Json{{"userNickName", sender ? FieldReader::field(sender->user, "nickname") : ""},
                                           {"content", FieldReader::field(entry, "body")}}));
    const int64_t serial = parts.keeper.nextGroupSerial(groupId);
    const std::string serverId = StandInChatServer::groupServerId(groupId, serial);
    message.set(msg::kMsgId, serverId);
    message.set(msg::kServerId, serverId);
    message.set(msg::kToUser, groupId + "@group." + parts.chatDomain);
    message.set(msg::kMsgType, "groupchat");
    message.set(msg::kGroupId, groupId);
    message.set(msg::kSerialNum, std::to_string(serial));
    parts.keeper.keepGroupHistory(groupId, serial, message);
    for (const std::string& member : parts.groups.members(groupId))
      if (member != from) whole &= parts.keeper.keep(member, message) != 0;
  }
  if (whole) {
    base::log::info("stand-in store: the demo world was made");
  } else {
    base::log::error("stand-in store: the demo world was made only in part");
  }
  return whole;
}

}  // namespace serving
