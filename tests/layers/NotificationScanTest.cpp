/*
 * Runs the notification scan over small made-up sources and compares the posters, observers, keys
 * and unreadable names it finds with the expected ones. The sources are handed over as a map from
 * path to text, so nothing is read from disk and the paths and line numbers in the results come
 * from the texts alone. The first test varies the way a name is written, the second passes names
 * and user info through helper functions, and the last two cover what the scan can and cannot
 * know. Two helpers reduce a result to plain sets, so that a failing comparison prints the names
 * or keys themselves.
 */
#include "layers/NotificationScan.h"

#include <gtest/gtest.h>

namespace NotificationScanTest {

// Picks one side of the result: a name that has uses only on the other side is left out. In the
// class constants case "MenuDidHide" is posted and not observed, so it comes back for false and
// not for true.
std::set<std::string> names(const NotificationScanResult& result, bool observed)
{
    std::set<std::string> found;
    for (const auto& [name, use] : result.names) {
        if (!(observed ? use.observers : use.posters).empty())
            found.insert(name);
    }
    return found;
}

// Drops the places and keeps the keys. A name the scan did not find gives an empty set instead of
// an exception, so it shows up as a mismatch in the comparison.
std::set<std::string> keysRead(const NotificationScanResult& result, const std::string& name)
{
    std::set<std::string> keys;
    const auto found = result.names.find(name);
    if (found != result.names.end()) {
        for (const auto& [key, where] : found->second.readKeys)
            keys.insert(key);
    }
    return keys;
}

TEST(NotificationScan, ReadsNamesWrittenAsTextsConstantsLocalsChoicesAndTables)
{
    // The headers have a default value, so a case that needs none can end its braces after the
    // observed names.
    struct Case {
        std::string name;
        std::string code;
        std::set<std::string> posted;
        std::set<std::string> observed;
        // Headers beside the code.
        std::map<std::string, std::string> headers = {};
    };
    // In the class constants case two classes declare kWillShowNotification, and the qualifier
    // ui::Keyboard must select "KeyboardWillShow". The bare kDidHideNotification is used inside
    // B::f, so B's own "MenuDidHide" must win over the constant of the same name in Other. The
    // last case holds two calls named post that do not go to a notification center: they must give
    // no name and must not be listed as unreadable either.
    const std::vector<Case> cases = {
        {"texts", R"(void A::f() { base::NotificationCenter::defaultCenter().post("refresh", nullptr, {{"id", x}});
                      center.addObserver(this, "refresh", nullptr, [](const base::Notification& n) {}); })",
         {"refresh"}, {"refresh"}},
        {"constants of a class, told apart by their class",
         R"(void B::f() { center.addObserver(this, ui::Keyboard::kWillShowNotification, nullptr, [](const base::Notification&) {});
                          center.post(kDidHideNotification); })",
         {"MenuDidHide"}, {"KeyboardWillShow"},
         {{"platform/ui/Keyboard.h", R"(class Keyboard { static constexpr const char* kWillShowNotification = "KeyboardWillShow"; };)"},
          {"platform/ui/Menu.h", R"(class Menu { static constexpr const char* kWillShowNotification = "MenuWillShow"; };)"},
          {"src/x/File.h", R"(class B { static constexpr char kDidHideNotification[] = "MenuDidHide"; };)"},
          {"platform/ui/Other.h", R"(class Other { static constexpr char kDidHideNotification[] = "OtherDidHide"; };)"}}},
        {"a local and a choice",
         R"(void C::f(bool on) { const std::string name = on ? "soundsOn" : "soundsOff";
                                 base::NotificationCenter::defaultCenter().post(name); })",
         {"soundsOn", "soundsOff"}, {}},
        {"a loop over a braced list",
         R"(void D::f() { for (const char* name : {"one", "two"}) center.addObserver(this, name, nullptr, [](const base::Notification&) {}); })",
         {}, {"one", "two"}},
        {"a loop over a braced list, with a body",
         R"(void D::f() { for (const char* name : {"one", "two"}) { center.addObserver(this, name, nullptr, [](const base::Notification&) {}); } })",
         {}, {"one", "two"}},
        {"a table of entries, by field and by binding",
         R"(constexpr Entry kTable[] = {{"alpha", &E::a}, {"beta", &E::b}};
            const std::pair<const char*, H> kPairs[] = {{"gamma", &E::c}};
            void E::f() {
              for (const Entry& entry : kTable) { center.addObserver(this, entry.name, nullptr, [](const base::Notification&) {}); }
              for (const auto& [name, handler] : kPairs) { center.addObserver(this, name, nullptr, [](const base::Notification&) {}); }
            })",
         {}, {"alpha", "beta", "gamma"}},
        {"a function returning the name",
         R"(std::string nameFor(int mark) { if (mark == 1) return "toDynamic"; return "toCircle"; }
            void F::f() { const std::string name = nameFor(mark_); base::NotificationCenter::defaultCenter().post(name, nullptr, {}); })",
         {"toDynamic", "toCircle"}, {}},
        {"a queue's post and an HTTP post are no notifications",
         R"(void G::f() { base::RunLoop::main().post(std::move(task)); client.post(url, body); })", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, as the case is const. The code is added to it under src/x, the folder that also
        // holds the header of class B.
        auto files = c.headers;
        files["src/x/File.cpp"] = c.code;
        const auto result = NotificationScan::scan(files);
        EXPECT_EQ(names(result, false), c.posted);
        EXPECT_EQ(names(result, true), c.observed);
        // The message is built only when the expectation fails, which means the list has an entry,
        // so front() is not called on an empty list.
        EXPECT_TRUE(result.unreadable.empty()) << result.unreadable.front().second;
    }
}

TEST(NotificationScan, FollowsFunctionsThatPostOrObserveForTheirCallers)
{
    // The names take several steps between the text and the center. In TeamHandler "teamAgain"
    // goes through announceTwice and then announce, where it is moved into the capture of a queued
    // lambda before the post. In Chat the observing function is a local lambda that takes the name
    // and a member pointer, so the keys have to be looked for in the member function each call
    // passes.
    const std::map<std::string, std::string> files = {
        {"src/dispatch/BaseHandler.cpp",
         R"(void BaseHandler::announce(std::string name, base::Json userInfo, bool signal) {
              base::Queue::main().async([name = std::move(name), userInfo = std::move(userInfo)] {
                base::NotificationCenter::defaultCenter().post(name, nullptr, userInfo);
              });
            }
            void BaseHandler::announceTwice(const std::string& label, base::Json info) { announce(label, info, false); })"},
        {"src/dispatch/TeamHandler.cpp",
         R"(void TeamHandler::handle(const base::Json& dict) { announce("teamMessage", base::Json{{"roomId", r}}, true);
                                                              announceTwice("teamAgain", {{"gameId", g}}); })"},
        {"src/screen/Chat.cpp",
         R"(void Chat::viewDidLoad() {
              auto observe = [&](const char* name, void (Chat::*handler)(const base::Notification&)) {
                center.addObserver(this, name, nullptr, [this, handler](const base::Notification& note) { (this->*handler)(note); });
              };
              observe("teamMessage", &Chat::teamMessage);
              observe("teamAgain", &Chat::teamAgain);
            }
            void Chat::teamMessage(const base::Notification& note) {
              if (GameCommon::fieldText(note.userInfo, "roomId") != roomId) return;
              refresh(note.userInfo);
            }
            void Chat::refresh(const base::Json& info) { title = info.value("title", ""); }
            void Chat::teamAgain(const base::Notification& note) { const base::Json& info = note.userInfo; use(info["gameid"]); })"},
    };
    const auto result = NotificationScan::scan(files);
    EXPECT_TRUE(result.unreadable.empty());
    EXPECT_EQ(names(result, false), (std::set<std::string>{"teamMessage", "teamAgain"}));
    EXPECT_EQ(names(result, true), (std::set<std::string>{"teamMessage", "teamAgain"}));
    const auto& message = result.names.at("teamMessage");
    // The poster is the call that writes the text, not the post inside announce. It is on the
    // first line of its source, and lines count from 1.
    EXPECT_EQ(message.posters, (std::set<SourcePlace>{{"src/dispatch/TeamHandler.cpp", 1}}));
    EXPECT_EQ(message.writtenKeys, (std::set<std::string>{"roomId"}));
    // "roomId" is read in the handler itself, "title" in refresh, which receives the whole user
    // info. No poster writes "title": the scan reports both sides and leaves comparing them to its
    // callers.
    EXPECT_EQ(keysRead(result, "teamMessage"), (std::set<std::string>{"roomId", "title"}));
    EXPECT_EQ(result.names.at("teamAgain").writtenKeys, (std::set<std::string>{"gameId"}));
    // The key keeps the spelling of the reader, "gameid", though the poster writes "gameId".
    // Folding the case here would hide such a difference from a caller that looks for it.
    EXPECT_EQ(keysRead(result, "teamAgain"), (std::set<std::string>{"gameid"}));
}

TEST(NotificationScan, KnowsTheKeysOfUserInfoWrittenInPlaceAndNotOfOneMadeElsewhere)
{
    const auto result = NotificationScan::scan({
        {"src/a/Poster.cpp",
         R"(void P::one() { base::NotificationCenter::defaultCenter().post("built", nullptr, base::Json{{"gameId", g}, {"roomId", r}}); }
            void P::two() { base::Json info = {{"type", "add"}}; info["userid"] = u;
                            base::NotificationCenter::defaultCenter().post("built", nullptr, info); }
            void P::three() { base::NotificationCenter::defaultCenter().post("answered", nullptr, entity); })"},
    });
    // The keys of both posters together: "gameId" and "roomId" come from the braces in the call of
    // P::one, "type" from the braces of the local in P::two and "userid" from the assignment to it
    // before the post.
    EXPECT_EQ(result.names.at("built").writtenKeys, (std::set<std::string>{"gameId", "roomId", "type", "userid"}));
    // Nothing in the source shows how entity is made, so its keys are unknown. That differs from
    // an empty set, which would say that the poster writes no keys.
    EXPECT_EQ(result.names.at("answered").writtenKeys, std::nullopt);
}

TEST(NotificationScan, ANameItCannotReadIsListedWithItsPlace)
{
    const auto result = NotificationScan::scan({
        {"src/a/Odd.cpp", "void O::f() {\n  base::NotificationCenter::defaultCenter().post(names_[index], nullptr);\n}\n"},
    });
    // Must stop the test when it fails, as the next lines index the first entry.
    ASSERT_EQ(result.unreadable.size(), 1u);
    EXPECT_EQ(result.unreadable[0].first, (SourcePlace{"src/a/Odd.cpp", 2}));
    // The expression comes back as its tokens with a space between them, not as it was typed.
    EXPECT_EQ(result.unreadable[0].second, "names_ [ index ]");
}

} // namespace NotificationScanTest
