/*
 * Checks two message classifiers against tables of expected numbers. One takes a payload's type
 * value alone and gives a kind number; the other takes a whole message row, reads the payload
 * inside it and sorts the row into class 0, 1 or 2. The tests share no state, so a new case is one
 * more table line.
 */
#include "app/MsgTypeManager.h"

#include <gtest/gtest.h>

namespace msg_type_manager_test {

using base::Json;

TEST(MsgTypeManagerTest, PayloadKindNumbers) {
  struct Case {
    Json type;
    int64_t kind;
  };
  // Matching is exact: a change of case or a leading space falls to 100, the number that null and
  // unlisted values also get.
  const std::vector<Case> cases = {
      {"3", 1},
      {3, 1},  // a number matches by its text
      {"img", 2},
      {"historyMsg", 3},
      {"inGroupSystemMsg", 4},
      {"teamAddType", 6},
      {"teamKickType", 7},
      {"teamQuitType", 8},
      {"inTeamSystemMsg", 9},
      {"teamInvite", 10},
      {"teamInviteInGroup", 11},
      {"teamRecommend", 21},
      {"newTeamInviteInGroup", 22},
      {"IMG", 100},
      {" img", 100},
      {"", 100},
      {nullptr, 100},
      {5, 100},
      {3.5, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(MsgTypeManager::getTPayloadType(c.type), c.kind) << c.type.dump();
}

TEST(MsgTypeManagerTest, MessageClassOfRows) {
  struct Case {
    const char* name;
    Json row;
    int64_t messageClass;
  };
  const auto row = [](Json payload) { return Json{{"msgType", "groupchat"}, {"payload", std::move(payload)}}; };
  // The four team notice types give 1 with or without a team. The other types here give 2 when
  // team is a non-empty string, except inGroupSystemMsg: img with "teamchat" gives 2, img with ""
  // or null gives 0. The list case wraps a row that would give 1 by itself, so its 0 comes from
  // the outer shape.
  const std::vector<Case> cases = {
      {"no payload", Json{{"msgType", "groupchat"}}, 0},
      {"null payload", row(nullptr), 0},
      {"empty payload", row(""), 0},
      {"payload \"null\"", row("null"), 0},
      {"payload not JSON", row("{not json"), 0},
      {"payload a JSON list", row(R"(["team"])"), 0},
      {"not a dictionary", Json::array({row(R"({"type":"teamKickType"})")}), 0},
      {"team notice", row(R"({"type":"teamKickType"})"), 1},
      {"team notice with team", row(R"({"type":"teamKickType","team":"teamchat"})"), 1},
      {"team add", row(R"({"type":"teamAddType"})"), 1},
      {"team quit", row(R"({"type":"teamQuitType"})"), 1},
      {"team system", row(R"({"type":"inTeamSystemMsg"})"), 1},
      {"picture in team", row(R"({"type":"img","team":"teamchat"})"), 2},
      {"picture", row(R"({"type":"img"})"), 0},
      {"picture with empty team", row(R"({"type":"img","team":""})"), 0},
      {"picture with null team", row(R"({"type":"img","team":null})"), 0},
      {"group system in team", row(R"({"type":"inGroupSystemMsg","team":"teamchat"})"), 0},
      {"invite in team", row(R"({"type":"teamInvite","team":"teamchat"})"), 2},
      {"invite", row(R"({"type":"teamInvite"})"), 0},
      {"recommend in team", row(R"({"type":"teamRecommend","team":"t"})"), 2},
      {"unknown kind in team", row(R"({"type":"voice","team":"t"})"), 2},
      {"number type", row(R"({"type":3,"team":"t"})"), 2},
      {"no type in team", row(R"({"team":"t"})"), 2},
      {"payload already a dictionary", row(Json{{"type", "teamKickType"}}), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(MsgTypeManager::payloadType(c.row), c.messageClass) << c.name;
}

}  // namespace msg_type_manager_test
