/*
 * Each test parses a small layer table from text, writes a matching source tree into a temporary
 * folder and compares the scan's result with a full list of expected breaks. Since whole lists are
 * compared, an include that is wrongly reported fails a test just as a missed one does. The
 * expected lists must be in sorted order, by file and then by include.
 */
#include "layers/IncludeScan.h"

#include "layers/LayerTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace IncludeScanTest {

namespace fs = std::filesystem;

// A small src/ tree of its own in a temporary folder, removed again at the end of the test.
class IncludeScanFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number keeps test runs going on at the same time out of each other's trees.
        root_ = fs::temp_directory_path() / ("layers-" + std::to_string(std::random_device{}()));
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& path, const std::string& text)
    {
        fs::create_directories((root_ / path).parent_path());
        // The stream is a temporary and closes at the end of this statement, so the text is fully
        // on disk before the scan reads it.
        std::ofstream(root_ / path) << text;
    }

    fs::path root_;
};

TEST_F(IncludeScanFixture, FindsEveryIncludeOfATreeFileThatGoesUpOrAside)
{
    // chat/transport is a room of its own inside chat, so chat/screen falls to chat. Permission
    // passes down the chain: teams names only net, yet may include app because net may.
    const auto table = LayerTable::parse("app:\nnet: app\nchat/transport: net\nchat: chat/transport\nteams: net\n");
    write("app/GameCommon.h", "#pragma once\n");
    write("app/BaseViewController.h", "#pragma once\n#include \"app/GameCommon.h\"\n#include \"net/AppServer.h\"\n");
    // base/Json.h names no file of this tree and is skipped, as is the include in angle brackets.
    write("net/AppServer.h", "#pragma once\n#include \"app/GameCommon.h\"\n#include \"base/Json.h\"\n#include <vector>\n");
    write("net/AppServer.cpp",
        "#include \"net/AppServer.h\"\n"
        "  #  include \"teams/TeamManager.h\"  // aside and up\n"
        "#include \"ZorviRoot.pb.h\"\n"
        "#include \"media/AudioDevice.h\"\n");  // the platform's, not a file of the tree
    write("chat/transport/ChatStream.h", "#pragma once\n#include \"chat/screen/ChatScreen.h\"\n#include \"net/AppServer.h\"\n");
    write("chat/screen/ChatScreen.h", "#pragma once\n#include \"chat/transport/ChatStream.h\"\n#include \"teams/TeamManager.h\"\n");
    write("teams/TeamManager.h", "#pragma once\n#include \"app/GameCommon.h\"\n// #include \"chat/screen/ChatScreen.h\" is a comment here\n");
    // Would be a break in a header, but a .txt file is not scanned.
    write("teams/TeamManager.txt", "#include \"chat/screen/ChatScreen.h\"\n");

    const std::vector<IncludeBreak> expected{
        {"app/BaseViewController.h", "net/AppServer.h"},
        {"chat/screen/ChatScreen.h", "teams/TeamManager.h"},
        {"chat/transport/ChatStream.h", "chat/screen/ChatScreen.h"},
        {"net/AppServer.cpp", "teams/TeamManager.h"},
    };
    EXPECT_EQ(IncludeScan::breaks(root_, table), expected);
}

TEST_F(IncludeScanFixture, AFileOfAFolderTheTableDoesNotListIsABreakOfItsOwn)
{
    const auto table = LayerTable::parse("app:\nnet: app\n");
    write("app/GameCommon.h", "#pragma once\n");
    write("signin/LoginViewController.cpp", "#include \"app/GameCommon.h\"\n");
    // Is reported although the included file has no room itself: net may include only what the
    // table grants it.
    write("net/AppServer.cpp", "#include \"signin/LoginViewController.h\"\n");
    write("signin/LoginViewController.h", "#pragma once\n");

    // The .cpp file's include of app/GameCommon.h doesn't appear, because a file without a room is
    // listed once with "-" and not read further.
    const std::vector<IncludeBreak> expected{
        {"net/AppServer.cpp", "signin/LoginViewController.h"},
        {"signin/LoginViewController.cpp", "-"},
        {"signin/LoginViewController.h", "-"},
    };
    EXPECT_EQ(IncludeScan::breaks(root_, table), expected);
}

TEST_F(IncludeScanFixture, AFeatureIncludesAnotherOnlyThroughThePublicHeadersOfAFeatureBelowIt)
{
    // teams reaches groups through "uses", which opens only the public headers. top lists groups
    // and teams as plain layers, which opens all their files.
    const auto table = LayerTable::parse(
        "app:\n"
        "groups: app\n    public: GroupManager.h\n"
        "teams: app uses groups\n    public: TeamManager.h\n"
        "top: groups teams\n");
    write("app/GameCommon.h", "#pragma once\n");
    write("groups/GroupManager.h", "#pragma once\n#include \"app/GameCommon.h\"\n");
    // A header that is not public may still be used and written freely inside its own room.
    write("groups/GroupListViewController.h", "#pragma once\n#include \"groups/GroupManager.h\"\n");
    write("groups/GroupManager.cpp", "#include \"groups/GroupManager.h\"\n#include \"teams/TeamManager.h\"\n");
    write("teams/TeamManager.h", "#pragma once\n");
    write("teams/TeamManager.cpp",
        "#include \"teams/TeamManager.h\"\n"
        "#include \"groups/GroupManager.h\"\n"
        "#include \"groups/GroupListViewController.h\"\n");
    // Includes the same header that is a break for teams, but top has groups as a layer below it,
    // so nothing is expected for this file.
    write("top/Launch.cpp", "#include \"groups/GroupListViewController.h\"\n#include \"teams/TeamManager.h\"\n");

    const std::vector<IncludeBreak> expected{
        {"groups/GroupManager.cpp", "teams/TeamManager.h"},                // up the order
        {"teams/TeamManager.cpp", "groups/GroupListViewController.h"},     // below, but not public
    };
    EXPECT_EQ(IncludeScan::breaks(root_, table), expected);
}

TEST_F(IncludeScanFixture, APublicHeaderTheTreeDoesNotHoldStopsTheScan)
{
    const auto table = LayerTable::parse("app:\ngroups: app\n    public: GroupManager.h GroupNames.h\n");
    // Only one of the two public headers is written, so the message must name the other one alone.
    write("groups/GroupManager.h", "#pragma once\n");
    try {
        IncludeScan::breaks(root_, table);
        // Reached only when nothing was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "scanned a tree without groups/GroupNames.h";
    } catch (const std::runtime_error& error) {
        // The table gives the bare name GroupNames.h, while the message has the path with the
        // room's folder in front.
        EXPECT_STREQ(error.what(), "the layer table names public headers that do not exist: groups/GroupNames.h");
    }
}

} // namespace IncludeScanTest
