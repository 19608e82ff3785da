#include "gallery/ScreenWalk.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "app/screen/ActivityView.h"
#include "app/Custom_tabbar.h"
#include "channels/ChannelDetailTableViewCell.h"
#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/Random.h"
#include "desktop/Compositor.h"
#include "serving/ChannelContentRequests.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/PublicAccountRequests.h"
#include "serving/StandInServers.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "support/app/OtherUser.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/LinkTextLabel.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace screen_walk {

namespace {

namespace fs = std::filesystem;
using test::LaunchedApp;

// The tabs, as the tab bar orders them.
constexpr int kChannelsTab = 0;
constexpr int kDiscoveryTab = 1;
constexpr int kCharacterTab = 2;
constexpr int kMessagesTab = 3;
constexpr int kOwnTab = 4;

// The application server's address under ./run.
constexpr const char* kPicturedAppServer = "http://127.0.0.1:18830";

// The pop-up card of the current activity, when it shows over the window.
ActivityView* activityCard(LaunchedApp& app) {
  std::function<ActivityView*(ui::View&)> find = [&](ui::View& view) -> ActivityView* {
    if (auto* card = dynamic_cast<ActivityView*>(&view)) return card;
    for (const auto& sub : view.subviews()) {
      if (auto* card = find(*sub)) return card;
    }
    return nullptr;
  };
  return find(app.window());
}

// Back to the tab bar as a user leaves it: the activity card closed, whatever is presented gone,
// every tab's stack back to its first screen, then the tab selected.
bool toTab(LaunchedApp& app, int tab, std::string* why) {
  if (ActivityView* card = activityCard(app); card != nullptr && card->closeButton() != nullptr) {
    app.tap(*card->closeButton());
  }
  ui::ViewController* root = app.window().rootViewController().get();
  if (root != nullptr && root->presentedViewController() != nullptr) {
    root->dismissViewController(false);
    app.settle();
  }
  if (auto* tabs = dynamic_cast<ui::TabBarController*>(root)) {
    for (const auto& stack : tabs->viewControllers()) {
      if (auto* navigation = dynamic_cast<ui::NavigationController*>(stack.get()))
        navigation->popToRootViewController(false);
    }
  }
  app.settle();
  if (!app.selectTab(tab)) {
    *why = "the tab bar is not showing";
    return false;
  }
  return true;
}

// Taps the texts one after another, each on the screen the tap before opened.
bool tapThrough(LaunchedApp& app, std::initializer_list<const char*> texts, std::string* why) {
  for (const char* text : texts) {
    if (!app.tapText(text)) {
      *why = std::string("nothing shows \"") + text + "\"";
      return false;
    }
  }
  return true;
}

using Step = std::function<bool(LaunchedApp&, std::string*)>;

Step tab(int index) {
  return [index](LaunchedApp& app, std::string* why) { return toTab(app, index, why); };
}

Step tap(const char* text) {
  return [text](LaunchedApp& app, std::string* why) { return tapThrough(app, {text}, why); };
}

// The right-hand button of a screen's top bar.
Step tapTopRight() {
  return [](LaunchedApp& app, std::string*) {
    const ui::Size screen = ui::Screen::main().bounds().size;
    app.tap(ui::Point{screen.width - 30, 42});
    return true;
  };
}

// The character menu of the top bar's left side, and the character picked in it (what the tabs
// show follows the selected character's game).
Step character(const char* name) {
  return [name](LaunchedApp& app, std::string* why) {
    app.tap(ui::Point{40, 42});
    return tapThrough(app, {name}, why);
  };
}

// Taps the text when it shows (a first-run guide's button), else does nothing.
Step tapIfShown(const char* text) {
  return [text](LaunchedApp& app, std::string*) {
    if (LaunchedApp::showsText(text)) app.tapText(text);
    return true;
  };
}

// A turn of the wheel down over the middle of the screen.
Step scrollDown() {
  return [](LaunchedApp& app, std::string*) {
    const ui::Size screen = ui::Screen::main().bounds().size;
    app.wheel(ui::Point{screen.width / 2, screen.height / 2}, 0, screen.height);
    return true;
  };
}

// Turns the list to its top, then the wheel down half a screen at a time until the text shows (a
// whole screen would jump over the rows just below a list that is shorter than the screen); a
// list may still be filling when its tab opens, and a row that came in since may stand anywhere.
Step scrollToText(const char* text) {
  return [text](LaunchedApp& app, std::string* why) {
    const ui::Size screen = ui::Screen::main().bounds().size;
    const ui::Point middle{screen.width / 2, screen.height / 2};
    for (int turn = 0; turn < 12 && !LaunchedApp::showsText(text); ++turn) {
      app.wait(1);
      if (turn % 6 == 0) {
        app.wheel(middle, 0, -10 * screen.height);
        if (LaunchedApp::showsText(text)) break;
      }
      app.wheel(middle, 0, screen.height / 2);
    }
    if (LaunchedApp::showsText(text)) return true;
    *why = std::string("scrolling shows no \"") + text + "\"; the screen shows";
    for (const std::string& each : LaunchedApp::visibleTexts()) *why += " \"" + each + "\"";
    return false;
  };
}

// A turn of the wheel up over the middle of the screen.
Step scrollUp() {
  return [](LaunchedApp& app, std::string*) {
    const ui::Size screen = ui::Screen::main().bounds().size;
    app.wheel(ui::Point{screen.width / 2, screen.height / 2}, 0, -screen.height);
    return true;
  };
}

// A tap at a point of the screen (a row whose text lies under a button of its own).
Step tapAt(double x, double y) {
  return [x, y](LaunchedApp& app, std::string*) {
    app.tap(ui::Point{x, y});
    return true;
  };
}

// The activity card that shows at the first start of a user.
Step cardShowing() {
  return [](LaunchedApp& app, std::string* why) {
    if (activityCard(app) != nullptr) return true;
    *why = "no activity card";
    return false;
  };
}

// The back button at the left of a screen's top bar.
Step tapTopLeft() {
  return [](LaunchedApp& app, std::string*) {
    app.tap(ui::Point{20, 42});
    return true;
  };
}

// The comment button of the channel item that shows this text.
Step commentsOfItem(const char* text) {
  return [text](LaunchedApp& app, std::string* why) {
    std::function<ChannelDetailTableViewCell*(ui::View&)> find = [&](ui::View& view) -> ChannelDetailTableViewCell* {
      if (auto* cell = dynamic_cast<ChannelDetailTableViewCell*>(&view);
          cell != nullptr && cell->contentLable() != nullptr && cell->contentLable()->text() == text)
        return cell;
      for (const auto& sub : view.subviews()) {
        if (auto* cell = find(*sub)) return cell;
      }
      return nullptr;
    };
    ChannelDetailTableViewCell* cell = find(app.window());
    if (cell == nullptr || cell->commemtButton() == nullptr) {
      *why = std::string("no channel item shows \"") + text + "\"";
      return false;
    }
    app.tap(*cell->commemtButton());
    return true;
  };
}

// Waits until the program has stored what the stand-ins sent the user of these kinds (a notice
// an action of the other user brought, or one handed over at sign-in): the chat server keeps
// each message until the program's receipt, which it sends once the message is in its store.
// The conversation row follows on the program's next refresh, a moment of its clock later.
Step stored(std::vector<std::string> kinds) {
  return [kinds](LaunchedApp& app, std::string* why) {
    const auto pending = [&] {
      for (const auto& message : app.servers().keeper().kept(app.user().userId)) {
        if (std::find(kinds.begin(), kinds.end(), message.text(serving::msg::kMsgType)) != kinds.end()) return true;
      }
      return false;
    };
    if (!app.waitUntil([&] { return !pending(); })) {
      *why = "the program never stored the " + kinds.front() + " the stand-ins sent";
      return false;
    }
    app.wait(1);
    return true;
  };
}

// Waits until the signed-in user's whole own record is in the program's store: the personal
// settings show what the stored record holds, his latest post beside 我的动态 among it. An answer
// that names no post (an empty one) may have been stored last; the record is then asked for, as
// the settings ask for it when none is stored, and its answer names the post.
Step ownRecordStored() {
  return [](LaunchedApp& app, std::string* why) {
    const auto record = [] { return DataStoreManager::getUserInfoFromDbByUserid(GameCommon::myUserId()); };
    const auto stored = [&] {
      const base::Json own = record();
      return own.is_object() && !GameCommon::isEmtity(GameCommon::fieldText(own, "createTime")) &&
             !GameCommon::isEmtity(GameCommon::fieldText(own.value("latestDynamicMsg", base::Json::object()), "msg"));
    };
    if (app.waitUntil(stored, std::chrono::milliseconds(2000))) return true;
    UserManager::singleton().requestUserFromNet(base::Json(GameCommon::myUserId()));
    if (app.waitUntil(stored)) return true;
    *why = "the user's own record was never stored: " + record().dump();
    return false;
  };
}

// The other demo user does something through the application server as himself (what brings
// the signed-in user a notice).
Step otherCalls(const char* code, base::Json params) {
  return [code, params](LaunchedApp& app, std::string* why) {
    const auto reply = app.other().call(code, params);
    if (reply.ok) return true;
    *why = std::string("the other user's request ") + code + " was refused: " + reply.error.dump();
    return false;
  };
}

// A screen the guide shows (its picture is docs/pictures/<file>.png).
Screen screen(std::string file, std::string shows, bool second, std::vector<Step> steps) {
  return {std::move(file), std::move(shows), second,
          [steps](LaunchedApp& app, std::string* why) {
            for (const Step& step : steps) {
              if (!step(app, why)) return false;
            }
            return true;
          },
          true};
}

// A further screen of the walk, pictured for looking at only.
Screen extra(std::string file, std::string shows, bool second, std::vector<Step> steps) {
  Screen made = screen(std::move(file), std::move(shows), second, std::move(steps));
  made.inGuide = false;
  return made;
}

constexpr bool kChenfeng = false;  // 晨风, a character of game 1
constexpr bool kYeyu = true;       // 夜雨, a character of game 2

// The files number the screens in the order of the tour; this list orders the walk, where a step
// may leave a trace the next one meets (the board scrolled, the user signed out at the end).
std::vector<Screen> makeScreens() {
  return {
      screen("04-messages", "the messages tab", kChenfeng, {tab(kMessagesTab)}),
      screen("05-chat", "a chat with 北辰", kChenfeng, {tab(kMessagesTab), tap("北辰")}),
      screen("06-group-chat", "the chat of the group 周末开黑群", kChenfeng, {tab(kMessagesTab), tap("周末开黑群")}),
      screen("07-add-friends", "adding friends", kChenfeng, {tab(kMessagesTab), tapTopRight()}),
      screen("08-team-assistant", "the team assistant", kChenfeng,
             {tab(kMessagesTab), stored({"teamHelper"}), scrollToText("组队助手"), tap("组队助手")}),
      extra("08a-team-push", "the team-push preferences", kChenfeng,
             {tab(kMessagesTab), stored({"teamHelper"}), scrollToText("组队助手"), tap("组队助手"), tapTopRight()}),
      extra("08b-team-push-add", "adding a team-push preference", kChenfeng,
             {tab(kMessagesTab), stored({"teamHelper"}), scrollToText("组队助手"), tap("组队助手"), tapTopRight(), tapTopRight()}),
      extra("08c-push-time", "the push time window", kChenfeng,
             {tab(kMessagesTab), stored({"teamHelper"}), scrollToText("组队助手"), tap("组队助手"), tap("推送组队时间")}),
      extra("08d-team-push-edit", "editing a team-push preference, its keywords open", kChenfeng,
             {tab(kMessagesTab), stored({"teamHelper"}), scrollToText("组队助手"), tap("组队助手"), tapTopRight(), tap("排位"), tap("包含关键字")}),
      extra("08e-team-push-categories", "the categories of a team-push preference", kChenfeng,
             {tab(kMessagesTab), stored({"teamHelper"}), scrollToText("组队助手"), tap("组队助手"), tapTopRight(), tap("排位"), tap("选择分类")}),
      screen("09-teams", "the teams of game 1", kChenfeng, {tab(kDiscoveryTab), character("晨风剑客"), tap("组队")}),
      screen("34-activity-card", "the current activity's card", kYeyu, {cardShowing()}),
      screen("10-teams-of-game-2", "the first tab of a game-2 character: its game's teams", kYeyu,
             {tab(kChannelsTab)}),
      screen("12-team-chat", "the chat room of 晨风's team", kChenfeng,
             {tab(kDiscoveryTab), character("晨风剑客"), tap("组队"), tap("周末排位来人，上分为主")}),
      screen("12-team", "晨风's team: its members and places", kChenfeng,
             {tab(kDiscoveryTab), character("晨风剑客"), tap("组队"), tap("周末排位来人，上分为主"), tapTopRight()}),
      extra("12a-team-settings", "the settings of 晨风's team", kChenfeng,
             {tab(kDiscoveryTab), character("晨风剑客"), tap("组队"), tap("周末排位来人，上分为主"), tapTopRight(),
              tap("设置")}),
      screen("11-groups", "the groups page", kChenfeng, {tab(kOwnTab), tap("群组")}),
      // 夜雨 applies to join 晨风's realm group: its notice brings the row of the group notices.
      screen("13-group-notices", "the group notices", kChenfeng,
             {tab(kMessagesTab), otherCalls("232", {{"groupId", "510"}, {"msg", "带我上分"}, {"gameid", "1"}}),
              stored({"joinGroupApplication"}), scrollToText("群通知"), tap("群通知")}),
      screen("14-friend-circle", "the friend circle", kChenfeng, {tab(kOwnTab), tap("朋友圈")}),
      screen("15-channels", "the channels tab", kChenfeng, {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定")}),
      screen("16-channel", "a channel", kChenfeng, {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), tap("艾泽拉斯茶馆")}),
      extra("16a-channel-info", "a channel's information", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), tap("艾泽拉斯茶馆"), tapTopRight()}),
      extra("16a2-channel-info-no-tags", "the information of a followed channel without tags", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), tap("我关注的频道"), tap("公会招募"), tapTopRight()}),
      extra("16b-channel-edit", "editing one's own channel", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), tap("艾泽拉斯茶馆"), tapTopRight(),
              tapTopRight()}),
      extra("16c-channel-members", "a channel's members", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), tap("艾泽拉斯茶馆"), tapTopRight(),
              tap("全部")}),
      extra("16d-channel-publish", "publishing into a channel", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), tap("艾泽拉斯茶馆"), tap("发表")}),
      extra("16e-channel-comments", "the comments of a channel post", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), tap("艾泽拉斯茶馆"),
              commentsOfItem("周末有人一起刷副本吗？晚上八点集合。")}),
      extra("16f-channel-vote", "a vote channel", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), tap("本周最强职业投票")}),
      extra("16g-channel-pictures", "a picture channel", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), tap("截图分享站")}),
      extra("16h-followed-channels", "the followed channels", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), tap("我关注的频道")}),
      extra("16j-channel-create", "creating a channel: the conditions", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), tapTopRight()}),
      extra("16k-channel-collection", "a collection of channels", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), scrollDown(), tap("新手合辑")}),
      extra("16l-channel-catalogue", "a picture catalogue channel", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), scrollDown(), tap("坐骑图鉴")}),
      extra("16m-channel-articles", "an articles channel", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), scrollDown(), tap("副本攻略资讯")}),
      extra("16n-channel-name", "naming a new channel", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), tapTopRight(), tap("创建频道"), tap("文字")}),
      extra("14a-my-circle", "the own posts (我的动态)", kChenfeng, {tab(kOwnTab), tapTopRight(), tap("我的动态")}),
      extra("14b-post", "an own post", kChenfeng,
             {tab(kOwnTab), tapTopRight(), tap("我的动态"), tapAt(160, 420)}),
      extra("14c-about-me", "the notices about me", kChenfeng,
             {tab(kOwnTab), tapTopRight(), tap("与我相关")}),
      extra("14d-other-circle", "夜雨's posts", kChenfeng,
             {tab(kOwnTab), tap("好友"), scrollDown(), tap("夜雨"), tapAt(160, 300)}),
      extra("14e-post-comments", "the comments of a post", kYeyu,
             {tab(kOwnTab), tapTopRight(), tap("我的动态"), tapAt(160, 420), tapAt(240, 550)}),
      extra("14f-friend-circle", "the friend circle of 夜雨", kYeyu, {tab(kOwnTab), tap("朋友圈")}),
      extra("14g-likers", "the likers of a post", kYeyu,
             {tab(kOwnTab), tapTopRight(), tap("我的动态"), tapAt(160, 420), tapAt(80, 550)}),
      screen("17-channel-notices", "the channel notices", kChenfeng,
             {tab(kMessagesTab), otherCalls("766", {{"contentId", "ct1002"}, {"body", "说得对"}}),
              stored({"ravezivodAboutMe"}), scrollToText("频道通知"), tap("频道通知")}),
      screen("18-public-accounts", "the subscribed public accounts", kChenfeng,
             {tab(kMessagesTab), scrollToText("订阅游戏公众号"), tap("订阅游戏公众号")}),
      screen("19-own", "the own tab", kChenfeng, {tab(kOwnTab)}),
      screen("20-user-page", "夜雨's user page", kChenfeng,
             {tab(kOwnTab), tap("好友"), scrollDown(), tap("夜雨")}),
      screen("21-personal-settings", "the personal settings", kChenfeng, {tab(kOwnTab), ownRecordStored(), tapTopRight()}),
      screen("22-edit-profile", "editing the profile", kChenfeng, {tab(kOwnTab), tapTopRight(), tap("编辑资料")}),
      screen("23-daily-tasks", "the daily tasks", kChenfeng, {tab(kOwnTab), tap("每日任务")}),
      screen("24-titles", "the titles", kChenfeng, {tab(kOwnTab), tapTopRight(), tap("管理头衔")}),
      screen("25-character", "the character tab of a game-2 character", kChenfeng,
             {tab(kCharacterTab), character("晨风追光")}),
      screen("26-characters", "the user's characters", kChenfeng, {tab(kOwnTab), tapTopRight(), tap("游戏角色")}),
      screen("27-discovery", "the discovery tab", kChenfeng, {tab(kDiscoveryTab)}),
      screen("28-nearby", "the nearby check-in", kChenfeng, {tab(kDiscoveryTab), tap("全民偶遇")}),
      screen("29-same-realm", "the same-realm cards", kChenfeng, {tab(kDiscoveryTab), tap("同服")}),
      screen("31-gag-wall", "the gag wall", kYeyu, {tab(kDiscoveryTab), tap("吐槽墙")}),
      screen("30-board", "the board of players' photos", kYeyu, {tab(kDiscoveryTab), scrollDown()}),
      screen("32-system-settings", "the system settings", kChenfeng, {tab(kOwnTab), tapTopRight(), tap("系统设置")}),
      screen("33-feedback", "feedback", kChenfeng, {tab(kOwnTab), tapTopRight(), tap("意见反馈")}),
      // The search panel keeps the tab bar hidden while it is open: the last of 晨风's screens.
      extra("16i-channel-search", "the channel search", kChenfeng,
             {tab(kChannelsTab), character("晨风剑客"), tapIfShown("确定"), scrollUp(), tapAt(160, 86)}),
      extra("12b-team-applied", "晨风's team as 夜雨, who applied to join it", kYeyu,
             {tab(kDiscoveryTab), character("夜雨法师"), tap("组队"), tap("周末排位来人，上分为主")}),
      // 夜雨's character of game 1 stays selected after it: the last of 夜雨's screens before he signs out.
      extra("16a3-channel-info-follower", "the information of a followed channel", kYeyu,
             {tab(kChannelsTab), character("夜雨法师"), tapIfShown("确定"), tap("我关注的频道"), tap("艾泽拉斯茶馆"),
              tapTopRight()}),
      // Signing out ends the walk of a user: the introduction and the sign-in come after it.
      screen("01-introduction", "the introduction after signing out", kYeyu,
             {tab(kOwnTab), tapTopRight(), scrollDown(), tap("退出登录"), tap("确定")}),
      screen("02-sign-in", "signing in", kYeyu, {tap("登录")}),
      screen("03-register", "registering", kYeyu, {tapTopLeft(), tap("注册")}),
  };
}

// A picture of every window as the program's screen shows it, at the screen's scale.
std::string writePicture(const fs::path& path) {
  const ui::Screen& screen = ui::Screen::main();
  desktop::Compositor compositor(screen.bounds().size, screen.scale());
  compositor.invalidateAll();
  compositor.renderFrame();
  if (!compositor.writePng(path)) return "cannot write " + path.string();
  return {};
}

}  // namespace

const std::vector<Screen>& screens() {
  static const std::vector<Screen> all = makeScreens();
  return all;
}

// What the screens draw at random (the board's cards' colour before their picture comes, which
// shows at a card's edge) comes the same on every walk: the source starts from this seed as each
// screen is reached.
constexpr uint64_t kWalkRandomSeed = 20261225;

std::vector<Shot> walk(const fs::path& folder, const std::vector<std::string>& only) {
  std::vector<Shot> shots;
  for (const bool second : {false, true}) {
    std::vector<const Screen*> mine;
    for (const Screen& screen : screens()) {
      if (screen.asSecondUser != second) continue;
      if (!only.empty() && std::find(only.begin(), only.end(), screen.file) == only.end()) continue;
      mine.push_back(&screen);
    }
    if (mine.empty()) continue;
    LaunchedApp::Options options;
    options.user = second ? test::demoUserB() : test::demoUserA();
    // The walk pictures the first start's activity card, and closes it on its way to a tab.
    options.closeActivityAtStart = false;
    // The stand-ins of the walk listen on ports the system chooses; the links to their own pages
    // that posts show read as under ./run, on the application server's usual port, so that
    // making the pictures again gives the same pictures.
    options.beforeLaunch = [](serving::StandInServers& servers) {
      servers.channelContent().setPageBase(kPicturedAppServer);
      servers.publicAccounts().setPageBase(kPicturedAppServer);
    };
    LaunchedApp app(options);
    for (const Screen* screen : mine) {
      Shot shot{screen->file, folder / (screen->file + ".png"), {}};
      std::string why;
      base::seedRandom(kWalkRandomSeed);
      if (!app.launched()) {
        shot.failure = "the program did not launch";
      } else if (!screen->open(app, &why)) {
        shot.failure = why.empty() ? "the screen did not open" : why;
      } else {
        // A moment on the screen, as a person looks at it: what refreshes a second after a
        // change (the conversation list's rows) has come in.
        app.wait(2.0);
        app.settle();
        shot.failure = writePicture(shot.path);
      }
      shots.push_back(std::move(shot));
    }
  }
  base::reseedRandom();
  // In the order of the tour.
  std::stable_sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) { return a.file < b.file; });
  return shots;
}

fs::path guideFolder() { return fs::path(ZORVI_SOURCE_DIR) / "docs" / "pictures"; }

bool remakeRequested() {
  const auto& arguments = ::testing::internal::GetArgvs();
  return std::find(arguments.begin(), arguments.end(), "--remake") != arguments.end();
}

fs::path requestedFolder() {
  for (const std::string& argument : ::testing::internal::GetArgvs()) {
    static const std::string kOut = "--out=";
    if (argument.rfind(kOut, 0) == 0) return argument.substr(kOut.size());
  }
  const auto& arguments = ::testing::internal::GetArgvs();
  for (size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == "--out") return arguments[i + 1];
  }
  const char* folder = std::getenv("ZORVI_GALLERY_OUT");
  return folder != nullptr && *folder != '\0' ? fs::path(folder) : fs::path();
}

}  // namespace screen_walk
