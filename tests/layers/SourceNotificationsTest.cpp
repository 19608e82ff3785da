// Every notification of the program between its posters and its observers: each name observed is
// posted somewhere, and each key an observer reads from the user info is one its posters write.
// The scan reads src/, platform/ and shell/.

#include "layers/NotificationScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace SourceNotificationsTest {

namespace fs = std::filesystem;

// Names the program observes and nothing in it posts: the poster is outside the program, or the
// observer waits for a notification kept for a sender that is not built. Each with its reason.
const std::map<std::string, std::string> kHeardFromNobody = {
    {"meSendNormalChatMessage", "kept by the chat screen for one-to-one texts sent from elsewhere; only group texts are"},
};

const NotificationScanResult& tree()
{
    static const NotificationScanResult result =
        NotificationScan::scanTree(fs::path(ZORVI_SOURCE_DIR), {"src", "platform", "shell"});
    return result;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string places(const std::set<SourcePlace>& where)
{
    std::string text;
    for (const auto& place : where)
        text += (text.empty() ? "" : ", ") + place.text();
    return text;
}

TEST(SourceNotifications, TheScanReadsTheNameOfEveryPostAndObservation)
{
    std::string unreadable;
    for (const auto& [where, expression] : tree().unreadable)
        unreadable += "  " + where.text() + ": " + expression + "\n";
    EXPECT_TRUE(unreadable.empty()) << "names the scan cannot read (write them as texts, constants or tables):\n"
                                    << unreadable;
    // The scan sees the program: its well-known notifications are there.
    for (const char* name : {"my_normalchatmsg", "messageAck", "updateTeamMemberCount", "KeyboardWillShow"}) {
        const auto found = tree().names.find(name);
        ASSERT_NE(found, tree().names.end()) << name;
        EXPECT_FALSE(found->second.posters.empty()) << name;
        EXPECT_FALSE(found->second.observers.empty()) << name;
    }
}

TEST(SourceNotifications, EveryNameObservedIsPosted)
{
    std::set<std::string> posted;
    for (const auto& [name, use] : tree().names) {
        if (!use.posters.empty())
            posted.insert(name);
    }
    std::string silent;
    for (const auto& [name, use] : tree().names) {
        if (use.observers.empty() || !use.posters.empty() || kHeardFromNobody.count(name))
            continue;
        silent += "  \"" + name + "\" observed at " + places(use.observers);
        for (const auto& other : posted) {
            if (lower(other) == lower(name))
                silent += " (posted as \"" + other + "\")";
        }
        silent += "\n";
    }
    EXPECT_TRUE(silent.empty()) << "names observed that nothing posts:\n" << silent;

    for (const auto& [name, reason] : kHeardFromNobody) {
        const auto found = tree().names.find(name);
        EXPECT_TRUE(found != tree().names.end() && !found->second.observers.empty() && found->second.posters.empty())
            << "\"" << name << "\" is listed as heard from nobody, but it is posted now or no longer observed";
    }
}

TEST(SourceNotifications, EveryKeyAnObserverReadsIsOneItsPostersWrite)
{
    std::string unwritten;
    for (const auto& [name, use] : tree().names) {
        // Read and written in other cases ("gameid" for "gameId"), by any poster whose keys are known.
        for (const auto& [poster, keys] : use.posterKeys) {
            if (!keys)
                continue;
            for (const auto& [key, where] : use.readKeys) {
                if (keys->count(key))
                    continue;
                for (const auto& written : *keys) {
                    if (lower(written) == lower(key))
                        unwritten += "  \"" + name + "\": \"" + key + "\" read at " + where.text() + ", written as \"" +
                                     written + "\" at " + poster.text() + "\n";
                }
            }
        }
        // Written by none, where every poster's keys are known (a user info made elsewhere, a
        // server's answer or a stored message, is not checked).
        if (use.posters.empty() || !use.writtenKeys)
            continue;
        for (const auto& [key, where] : use.readKeys) {
            if (use.writtenKeys->count(key))
                continue;
            unwritten += "  \"" + name + "\": \"" + key + "\" read at " + where.text() + "; its posters (" +
                         places(use.posters) + ") write";
            for (const auto& written : *use.writtenKeys)
                unwritten += " \"" + written + "\"";
            unwritten += "\n";
        }
    }
    EXPECT_TRUE(unwritten.empty()) << "keys read from a notification's user info that its posters do not write:\n"
                                   << unwritten;
}

} // namespace SourceNotificationsTest
