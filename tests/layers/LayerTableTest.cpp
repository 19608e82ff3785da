#include "layers/LayerTable.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace LayerTableTest {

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
    for (const auto& c : cases)
        EXPECT_EQ(table.mayInclude(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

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
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

} // namespace LayerTableTest
