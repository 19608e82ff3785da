/*
 * Checks the layer table in two halves, each with one test table that parses and a list of texts
 * that must be refused. The first half covers plain rooms, their reach and the search for a path's
 * room; the second adds features, their order and their public headers. Tests walk arrays of
 * cases, so a new rule usually needs just a new row. Refusals are checked by the text of the
 * exception, which makes the wording and line numbers in parse part of what is tested.
 */
#include "layers/LayerTable.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace LayerTableTest {

// The raw string opens with a line break, so the table starts with a blank line and a remark, both
// of which parse must skip. No room here has a "public:" line, so none is a feature and top may
// name chat and teams outright.
const char* const kTable = R"(
# bottom
app:
store: app     # services
net: store
chat/transport: net
widgets: chat/transport
chat: widgets
teams: widgets
top: chat teams
)";

// Reach adds up along the lines: net names store and store names app, so net reaches net, store
// and app. chat and teams both stand on widgets, yet neither names the other, so both directions
// are refused.
TEST(LayerTable, ARoomReachesWhatItsLowerRoomsReachButNothingAboveOrBeside)
{
    const auto table = LayerTable::parse(kTable);
    EXPECT_EQ(table.rooms(), (std::vector<std::string>{"app", "store", "net", "chat/transport", "widgets", "chat", "teams", "top"}));
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    } const cases[] = {
        {"net", "net", true},
        {"net", "store", true},
        {"net", "app", true},                // through store
        {"widgets", "app", true},            // four rooms down
        {"store", "net", false},             // upward
        {"app", "store", false},
        {"chat", "teams", false},            // beside
        {"teams", "chat", false},
        {"chat/transport", "chat", false},   // a sub-room under its own folder's room
        {"chat", "chat/transport", true},
        {"top", "app", true},
        {"top", "chat/transport", true},
        {"net", "", false},                  // a file in no room
        {"nowhere", "app", false},
    };
    // The pair is printed with a failure, since one expectation serves the whole list.
    for (const auto& c : cases)
        EXPECT_EQ(table.mayInclude(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

// Covers both ends of the prefix rule: a longer room beats a shorter one, and a room must be
// followed by a slash. The bare path "app" equals a room but lies in none, as no file name
// follows.
TEST(LayerTable, AFileBelongsToTheLongestRoomItsPathStartsWith)
{
    const auto table = LayerTable::parse(kTable);
    struct Case {
        const char* path;
        const char* room;
    } const cases[] = {
        {"chat/transport/ChatStream.h", "chat/transport"},
        {"chat/screen/ChatViewController.h", "chat"},
        {"chat/ChatTop.h", "chat"},
        {"chatter/Thing.h", ""},             // a prefix of a name is not its folder
        {"teams/info/TeamInfo.cpp", "teams"},
        {"settings/Settings.h", ""},
        {"app", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.roomOf(c.path), c.room) << c.path;
}

TEST(LayerTable, ATableThatCouldMakeACycleOrIsMalformedIsRefused)
{
    struct Case {
        const char* text;
        const char* message;
    } const cases[] = {
        {"app:\nnet: store\nstore: app\n", "line 2: net names store, which is not listed above it"},
        {"app: app\n", "line 1: app names app"},
        {"app:\nnet: app\nnet: app\n", "line 3: room net is listed twice"},
        {"app:\n\n# note\nnet app\n", "line 4: expected"},
        {"/net:\n", "line 1: a room is a folder"},
        {"chat/: \n", "line 1: a room is a folder"},
    };
    for (const auto& c : cases) {
        try {
            LayerTable::parse(c.text);
            // Reached only when parse did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& error) {
            // A search for a part, so a case may give just the start of a long message or leave
            // out the line number.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// Below the features a room of services; the features in an order (discover under groups under
// teams, judging beside them) and a top that reaches every feature whole.
const char* const kFeatureTable = R"(
app:
web: app
chat/transport: web
discover: web
    public: location/LocationManager.h
groups: web uses discover
    public: GroupManager.h
    public: GroupMemberInfoManager.h
teams: web uses groups
    public: TeamManager.h
judging: web
    public:
chat: chat/transport uses teams judging
    public: dispatch/ChatRoomTimer.h
top: chat discover groups teams judging
)";

// What a feature uses is passed upwards: groups uses discover and teams uses groups, so teams may
// include the public headers of both. Rooms a line names before "uses" are open whole, which is
// why top gets at headers that no feature has made public.
TEST(LayerTable, AFeatureIncludesOnlyThePublicHeadersOfTheFeaturesBelowItInTheOrder)
{
    const auto table = LayerTable::parse(kFeatureTable);
    for (const char* feature : {"discover", "groups", "teams", "judging", "chat"})
        EXPECT_TRUE(table.isFeature(feature)) << feature;
    for (const char* room : {"app", "web", "chat/transport", "top"})
        EXPECT_FALSE(table.isFeature(room)) << room;
    // Features come in table order. judging adds nothing, because its "public:" line is empty.
    EXPECT_EQ(table.publicHeaders(),
        (std::vector<std::string>{"discover/location/LocationManager.h", "groups/GroupManager.h",
            "groups/GroupMemberInfoManager.h", "teams/TeamManager.h", "chat/dispatch/ChatRoomTimer.h"}));

    struct Case {
        const char* from;
        const char* path;
        bool allowed;
    } const cases[] = {
        {"teams", "groups/GroupManager.h", true},                     // a feature it uses
        {"teams", "groups/GroupMemberInfoManager.h", true},           // from a second public line
        {"teams", "discover/location/LocationManager.h", true},       // used by the feature it uses
        {"teams", "groups/GroupListViewController.h", false},         // not public
        {"teams", "groups/location/GroupManager.h", false},           // the name in another folder
        {"groups", "teams/TeamManager.h", false},                     // up the order
        {"judging", "teams/TeamManager.h", false},                    // beside it
        {"chat", "judging/Anything.h", false},                        // uses it, but nothing is public
        {"chat", "discover/location/LocationManager.h", true},        // three features down
        {"chat", "chat/screen/KKChatController.h", true},             // its own room
        {"chat", "chat/transport/ChatStream.h", true},                // a room below, whole
        {"teams", "web/WebHost.h", true},
        {"chat/transport", "chat/dispatch/ChatRoomTimer.h", false},   // a service room under the features
        {"web", "groups/GroupManager.h", false},
        {"top", "groups/GroupListViewController.h", true},            // the top reaches every feature whole
        {"top", "chat/screen/KKChatController.h", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.mayIncludeFile(c.from, c.path), c.allowed) << c.from << " -> " << c.path;
}

TEST(LayerTable, AFeatureOrderWithACycleOrAPublicScreenIsRefused)
{
    const std::string base = "web:\ndiscover: web\n    public: Location.h\n";
    struct Case {
        std::string text;
        const char* message;
    } const cases[] = {
        // The order: a feature uses only features listed above it, so no cycle can be written.
        {base + "groups: web uses teams\n    public:\nteams: web uses groups\n    public:\n",
            "line 4: groups uses teams, which is not listed above it"},
        {base + "groups: web uses groups\n    public:\n", "line 4: groups uses groups, which is not listed above it"},
        {base + "groups: web uses web\n    public:\n", "line 4: groups uses web, which names no public headers"},
        {base + "groups: web discover\n    public:\n", "line 4: feature groups names feature discover among the rooms below it"},
        {base + "top: web uses discover\n", "line 4: top uses features but names no public headers of its own"},
        {base + "groups: web uses\n    public:\n", "line 4: groups names no feature after \"uses\""},
        // What a public header may be.
        {base + "groups: web\n    public: GroupManager.h GroupListViewController.h\n",
            "line 5: GroupListViewController.h: a screen is no public header"},
        {base + "groups: web\n    public: screens/GroupInfoController.h\n", "a screen is no public header"},
        {base + "groups: web\n    public: ../net/AppServer.h\n", "line 5: ../net/AppServer.h: a public header is a .h file"},
        {base + "groups: web\n    public: /GroupManager.h\n", "a public header is a .h file"},
        {base + "groups: web\n    public: GroupManager.cpp\n", "a public header is a .h file"},
        {base + "groups: web\n    public: GroupManager.h\n    public: GroupManager.h\n",
            "line 6: public header groups/GroupManager.h is listed twice"},
        {"public: Location.h\nweb:\n", "line 1: a \"public:\" line stands under the line of its room"},
        {base + "groups: web\n    public: live/Feed.h\ngroups/live: web\n",
            "line 5: public header groups/live/Feed.h lies in room groups/live, not in groups"},
    };
    for (const auto& c : cases) {
        try {
            // The result is dropped, as only the exception matters. One of a type not derived from
            // std::runtime_error would leave the loop and fail the test.
            LayerTable::parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

} // namespace LayerTableTest
