// A channel made, edited and joined in the program launched on the stand-ins, as its users meet
// it: 晨风 makes one through the five steps and finds in its 频道详情 the tags its introduction
// named; he edits his tea house and comes back to a whole 频道详情 (members, owner, delete); his
// members' list says when each began to follow and what he plays, and a post names its author's
// character under his name.

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelsTabRoute.h"
#include "channels/ChannelAbstractViewController.h"
#include "channels/ChannelCreateNameViewController.h"
#include "channels/ChannelDetailTableViewCell.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/ChannelEditControler.h"
#include "serving/StandInServers.h"
#include "serving/CloudStorage.h"
#include "app/GameCommon.h"
#include "channels/ChannelEditHeadCell.h"
#include "channels/EditChannelOtherController.h"
#include "channels/ChannelInfoCell.h"
#include "channels/ChannelInfoController.h"
#include "channels/ChannelIntroduceViewController.h"
#include "channels/ChannelListViewController.h"
#include "channels/ChannelMakeNickName.h"
#include "channels/MyTextFiled.h"
#include "channels/ChannelMakeNicknameViewController.h"
#include "channels/ChannelMemberViewController.h"
#include "channels/ChannelNewView.h"
#include "base/UserDefaults.h"
#include "channels/ChannelMembersTableViewCell.h"
#include "device/ImagePicker.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/VisibleViews.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "widgets/MTextView.h"

namespace channel_making_launched_test {

namespace {

using test::LaunchedApp;
using channels_tab_route::openChannels;
using channels_tab_route::collect;

// The top bar's right button of the screen shown.
void tapTopRight(LaunchedApp& app) { app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42}); }

// 晨风's tea house's 频道详情, opened from the channels tab and the channel's top bar.
ChannelInfoController* openTeaHouseInfo(LaunchedApp& app) {
  if (openChannels(app) == nullptr || !app.tapText("艾泽拉斯茶馆")) return nullptr;
  tapTopRight(app);
  return app.frontmostAs<ChannelInfoController>();
}

// The value of the 频道详情 row titled so, or nullptr when none shows.
ChannelInfoCell* infoRow(ChannelInfoController& info, const std::string& title) {
  std::vector<ChannelInfoCell*> cells;
  collect(*info.view(), cells);
  for (auto* cell : cells)
    if (cell->nameLable()->text() == title && LaunchedApp::isVisible(*cell->nameLable())) return cell;
  return nullptr;
}

// The album hands the icon step a picture of its own.
void pickAnAlbumPicture() {
  const auto picture = test::temporaryHome() / "icon.png";
  std::ofstream(picture, std::ios::binary)
      << ui::Image::solidColor(ui::Color::rgb255(60, 140, 220), {120, 120})->pngData();
  device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                 [picture](device::ImagePicker::Answer answer) { answer(picture); });
}

// From the channel list: + → 创建频道 → the kind, which opens the name and icon step.
void startMaking(LaunchedApp& app, const char* kind) {
  tapTopRight(app);
  auto* conditions = app.frontmostAs<ChannelAbstractViewController>();
  ASSERT_NE(conditions, nullptr);
  std::vector<ui::Button*> buttons;
  collect(*conditions->view(), buttons);
  ui::Button* create = nullptr;
  for (auto* button : buttons)
    if (button->titleForState(ui::ControlState::Normal).value_or("") == "创建频道") create = button;
  ASSERT_NE(create, nullptr);
  ASSERT_TRUE(app.tap(*create));
  ASSERT_TRUE(app.tapText(kind));
}

// + → 创建频道 → 投票 → a name and an album picture → 下一步 → an introduction naming 副本 → 下一步,
// and the dialog that names 副本 → 下一步: the nickname step, or nullptr (with the failure) when a
// step fails on the way.
ChannelMakeNicknameViewController* walkToTheNicknameStep(LaunchedApp& app) {
  ChannelMakeNicknameViewController* reached = nullptr;
  [&] {
    ASSERT_NE(openChannels(app), nullptr);
    pickAnAlbumPicture();
    ASSERT_NO_FATAL_FAILURE(startMaking(app, "投票"));

    auto* name = app.frontmostAs<ChannelCreateNameViewController>();
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(app.tap(*name->nameField()));
    ASSERT_TRUE(app.type("晨风的投票站"));
    ASSERT_TRUE(app.tap(*name->iconButton()));
    ASSERT_TRUE(app.tapText("相册"));
    ASSERT_FALSE(name->iconPath().empty());
    tapTopRight(app);

    auto* intro = app.frontmostAs<ChannelIntroduceViewController>();
    ASSERT_NE(intro, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    ASSERT_TRUE(app.tap(*intro->textView()->textView()));
    ASSERT_TRUE(app.type("大家来投票选出本周最想玩的副本和职业吧"));
    tapTopRight(app);
    ASSERT_NE(intro->dialog(), nullptr) << "the dialog naming the tags";
    ASSERT_TRUE(app.tapText("下一步"));

    reached = app.frontmostAs<ChannelMakeNicknameViewController>();
    ASSERT_NE(reached, nullptr);
  }();
  return reached;
}

class ChannelMakingLaunchedTest : public ::testing::Test {
 protected:
  void TearDown() override { device::ImagePicker::resetForTesting(); }
};

// + → 创建频道 → 投票 → a name and an album picture → 下一步 → an introduction naming 副本 → 下一步,
// and the dialog that names 副本 → 下一步 → 完成: the new channel's 频道详情 shows #副本.
TEST_F(ChannelMakingLaunchedTest, AChannelMadeThroughTheStepsShowsTheTagsItsIntroductionNamed) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(walkToTheNicknameStep(app), nullptr);
  if (LaunchedApp::showsText("确定")) app.tapText("确定");
  tapTopRight(app);
  auto* channel = app.frontmostAs<ChannelDetailViewController>();
  ASSERT_NE(channel, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  tapTopRight(app);
  auto* info = app.frontmostAs<ChannelInfoController>();
  ASSERT_NE(info, nullptr);
  ChannelInfoCell* tags = infoRow(*info, "标签");
  ASSERT_NE(tags, nullptr);
  EXPECT_EQ(tags->contentLable()->text(), "#副本") << "the tags 776 named when the channel was made";
}

// A member nickname composed with the Chinese keyboard past the row's three and left by a tap on
// another row is cut to three as it is kept: the row, its count and the preview read the same.
TEST_F(ChannelMakingLaunchedTest, ACompositionLeftByATapElsewhereIsCutToTheRowsLimit) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* step = walkToTheNicknameStep(app);
  ASSERT_NE(step, nullptr);
  if (LaunchedApp::showsText("确定")) app.tapText("确定");
  // The phone's Chinese keyboard, for this case only.
  struct ChineseKeyboard {
    ChineseKeyboard() { ui::Keyboard::shared().setPrimaryLanguage("zh-Hans"); }
    ~ChineseKeyboard() { ui::Keyboard::shared().setPrimaryLanguage(""); }
  } chinese;
  ChannelMakeNickName& member = *step->memberRow();
  ASSERT_TRUE(app.tap(*member.textFiled()));
  // The input method's pre-edit, as the window hands it over.
  ASSERT_TRUE(ui::Keyboard::shared().setMarkedText("chengyuan", {9, 0}));
  app.settle();
  EXPECT_EQ(member.textFiled()->text(), "chengyuan") << "a composition is cut while it goes on";
  ASSERT_TRUE(app.tap(*step->quantifierRow()->textFiled()));
  EXPECT_FALSE(member.textFiled()->hasMarkedText());
  EXPECT_EQ(member.textFiled()->text(), "che") << "the kept composition passed the row's limit";
  EXPECT_EQ(member.textCountLabel()->text(), "0/3");
  EXPECT_NE(step->titleLabel()->attributedText()->string().find("[che]正在等着您的频道成立"), std::string::npos)
      << step->titleLabel()->attributedText()->string();
}

// The notice laid over the nickname step the first time goes with a back key as with its 确定, and
// the step stays; only the next back key leaves it.
TEST_F(ChannelMakingLaunchedTest, EscapeTakesTheNicknameStepsNoticeAwayBeforeLeavingTheStep) {
  base::UserDefaults::standard().removeObjectForKey(ChannelMakeNicknameViewController::kNoticeShownKey);
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* step = walkToTheNicknameStep(app);
  ASSERT_NE(step, nullptr);
  ASSERT_EQ(test::visibleViewsOfKind<ChannelNewView>(app).size(), 1u) << "no notice over the first nickname step";
  EXPECT_TRUE(app.pressEscape());
  EXPECT_TRUE(test::visibleViewsOfKind<ChannelNewView>(app).empty()) << "the notice stays";
  EXPECT_EQ(app.frontmostAs<ChannelMakeNicknameViewController>(), step) << "Escape left the step under its notice";
  EXPECT_TRUE(app.pressEscape());
  EXPECT_NE(app.frontmostAs<ChannelIntroduceViewController>(), nullptr) << "the second Escape does not go back";
  base::UserDefaults::standard().removeObjectForKey(ChannelMakeNicknameViewController::kNoticeShownKey);
}

// The introduction step: what 晨风 writes, and the placeholder before it, stand in from the box's
// left edge as far as the hint under the box does.
TEST_F(ChannelMakingLaunchedTest, TheIntroductionStandsInFromTheEdgeOfItsBox) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChannels(app), nullptr);
  ASSERT_NO_FATAL_FAILURE(startMaking(app, "文字"));
  auto* name = app.frontmostAs<ChannelCreateNameViewController>();
  ASSERT_NE(name, nullptr);
  ASSERT_TRUE(app.tap(*name->nameField()));
  ASSERT_TRUE(app.type("晨风的茶话会"));
  pickAnAlbumPicture();
  ASSERT_TRUE(app.tap(*name->iconButton()));
  ASSERT_TRUE(app.tapText("相册"));
  tapTopRight(app);
  auto* intro = app.frontmostAs<ChannelIntroduceViewController>();
  ASSERT_NE(intro, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  MTextView& box = *intro->textView();
  const double boxLeft = box.convertRectToView(box.bounds(), nullptr).x();
  const ui::Label* hint = dynamic_cast<const ui::Label*>(LaunchedApp::visibleViewWithText(
      "请输入你的频道描述,出现游戏中的关键词会更加容易找到志同道合的朋友一起建设频道"));
  ASSERT_NE(hint, nullptr);
  const double inset = hint->convertRectToView(hint->bounds(), nullptr).x() - boxLeft;
  ASSERT_GE(inset, 10);

  ui::Label& placeholder = *box.pLabel();
  ASSERT_EQ(placeholder.text(), "请输入频道描述,不少于10个字");
  EXPECT_GE(placeholder.convertRectToView(placeholder.bounds(), nullptr).x() - boxLeft, inset)
      << "the placeholder starts nearer the edge than the hint";

  ui::TextView& input = *box.textView();
  ASSERT_TRUE(app.tap(input));
  ASSERT_TRUE(app.type("周末一起喝茶聊天的频道"));
  const ui::Rect first = input.convertRectToView(input.rectForRange({0, 1}), nullptr);
  EXPECT_GE(first.x() - boxLeft, inset) << "the text starts " << first.x() - boxLeft << " from the box's edge";
}

// 晨风 edits his tea house's introduction and saves: 频道详情, which he comes back to, still shows
// its members, its owner's name and the delete of its owner, and its tags follow the new text.
TEST_F(ChannelMakingLaunchedTest, SavingAnEditComesBackToAWholeChannelInformation) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChannels(app), nullptr);
  ASSERT_TRUE(app.tapText("艾泽拉斯茶馆"));
  ASSERT_NE(app.frontmostAs<ChannelDetailViewController>(), nullptr);
  tapTopRight(app);
  auto* info = app.frontmostAs<ChannelInfoController>();
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(LaunchedApp::showsText("删除频道"));
  ASSERT_TRUE(LaunchedApp::showsText("夜雨")) << "夜雨 follows the tea house";

  ASSERT_TRUE(app.tap(*info->editButton()));
  ASSERT_NE(app.frontmostAs<ChannelEditControler>(), nullptr);
  ASSERT_TRUE(app.tapText("简介"));
  auto* intro = app.frontmostAs<ChannelIntroduceViewController>();
  ASSERT_NE(intro, nullptr);
  ASSERT_TRUE(app.tap(*intro->textView()->textView()));
  ASSERT_TRUE(app.type("，也聊副本攻略"));
  tapTopRight(app);
  ASSERT_NE(app.frontmostAs<ChannelEditControler>(), nullptr);
  tapTopRight(app);
  ASSERT_TRUE(app.tapText("确定"));
  ASSERT_EQ(app.frontmost(), info) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  EXPECT_TRUE(LaunchedApp::showsText("删除频道")) << "the owner is offered 取消关注, which deletes at once";
  EXPECT_FALSE(LaunchedApp::showsText("取消关注"));
  EXPECT_TRUE(LaunchedApp::isVisible(*info->editButton()));
  EXPECT_TRUE(LaunchedApp::showsText("夜雨")) << "the members are gone";
  EXPECT_TRUE(LaunchedApp::showsText("全部"));
  ChannelInfoCell* owner = infoRow(*info, "频主");
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->contentLable()->text(), "晨风");
  ChannelInfoCell* tags = infoRow(*info, "标签");
  ASSERT_NE(tags, nullptr);
  EXPECT_EQ(tags->contentLable()->text(), "#攻略 #副本");
}

// 夜雨 follows the tea house now: 晨风's list of its members says so, and names what each plays.
TEST_F(ChannelMakingLaunchedTest, TheMembersListTellsWhenEachBeganToFollowAndWhatHePlays) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChannels(app), nullptr);
  ASSERT_TRUE(app.other().call("757", {{"channelId", "cg1001"}}).ok);
  ASSERT_TRUE(app.other().call("779", {{"channelId", "cg1001"}}).ok);
  ASSERT_TRUE(app.tapText("艾泽拉斯茶馆"));
  tapTopRight(app);
  ASSERT_NE(app.frontmostAs<ChannelInfoController>(), nullptr);
  ASSERT_TRUE(app.tapText("全部"));
  auto* members = app.frontmostAs<ChannelMemberViewController>();
  ASSERT_NE(members, nullptr);
  std::vector<ChannelMembersTableViewCell*> rows;
  collect(*members->view(), rows);
  ChannelMembersTableViewCell* rain = nullptr;
  ChannelMembersTableViewCell* wind = nullptr;
  for (auto* row : rows) {
    if (!LaunchedApp::isVisible(*row)) continue;
    if (row->nameLable()->text() == "夜雨") rain = row;
    if (row->nameLable()->text() == "晨风") wind = row;
  }
  ASSERT_NE(rain, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_NE(wind, nullptr) << "the owner's row";
  EXPECT_EQ(rain->timeLable()->text(), "1分钟前") << "夜雨 followed a moment ago";
  EXPECT_TRUE(LaunchedApp::isVisible(*rain->titleLable()));
  EXPECT_EQ(rain->titleLable()->text(), "艾欧尼亚-夜雨法师");
  EXPECT_EQ(wind->titleLable()->text(), "艾欧尼亚-晨风剑客");
}

// A post of the tea house names under its author's name the character he plays in its game.
TEST_F(ChannelMakingLaunchedTest, APostNamesItsAuthorsCharacterUnderHisName) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChannels(app), nullptr);
  ASSERT_TRUE(app.tapText("艾泽拉斯茶馆"));
  auto* channel = app.frontmostAs<ChannelDetailViewController>();
  ASSERT_NE(channel, nullptr);
  std::vector<ChannelDetailTableViewCell*> cells;
  collect(*channel->view(), cells);
  const std::map<std::string, std::string> plays{{"晨风", "艾欧尼亚-晨风剑客"}, {"夜雨", "艾欧尼亚-夜雨法师"}};
  std::set<std::string> authors;
  for (auto* cell : cells) {
    if (!LaunchedApp::isVisible(*cell->nameLable())) continue;
    const std::string author = cell->nameLable()->text();
    SCOPED_TRACE(author);
    ASSERT_EQ(plays.count(author), 1u);
    authors.insert(author);
    EXPECT_TRUE(LaunchedApp::isVisible(*cell->titleLable()));
    EXPECT_EQ(cell->titleLable()->text(), plays.at(author)) << "a blank line under the author's name";
  }
  EXPECT_EQ(authors.size(), 2u) << "both demo users' posts show";
}


// 晨风 calls himself 掌柜 in his tea house and counts its members by 个: the edit saved, 夜雨 reads
// both in the tea house's information, and the edit screen opened again shows them.
TEST_F(ChannelMakingLaunchedTest, TheOwnersNameAndQuantifierSavedAreWhatBothUsersSeeAfterwards) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* info = openTeaHouseInfo(app);
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(app.tap(*info->editButton()));
  ASSERT_NE(app.frontmostAs<ChannelEditControler>(), nullptr);
  for (const auto& [row, value] : std::vector<std::pair<std::string, std::string>>{{"频道主", "掌柜"}, {"量词", "个"}}) {
    ASSERT_TRUE(app.tapText(row));
    auto* editor = app.frontmostAs<EditChannelOtherController>();
    ASSERT_NE(editor, nullptr) << row;
    std::vector<ui::TextField*> fields;
    collect(*editor->view(), fields);
    ASSERT_FALSE(fields.empty());
    fields.front()->setText("");
    ASSERT_TRUE(app.tap(*fields.front()));
    ASSERT_TRUE(app.type(value));
    tapTopRight(app);
    ASSERT_NE(app.frontmostAs<ChannelEditControler>(), nullptr) << row;
    EXPECT_TRUE(LaunchedApp::showsText(value)) << row;
  }
  tapTopRight(app);
  ASSERT_TRUE(app.tapText("确定"));
  ASSERT_EQ(app.frontmost(), info) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  const auto seen = app.other().call("789", {{"channelId", "cg1001"}});
  ASSERT_TRUE(seen.ok);
  EXPECT_EQ(seen.entity.value("masterNickName", ""), "掌柜");
  EXPECT_EQ(seen.entity.value("comparison", ""), "个");

  app.wait(ChannelEditControler::kNoticeDuration);  // the "修改成功" notice over the rows goes
  ASSERT_TRUE(app.tap(*info->editButton()));
  ASSERT_NE(app.frontmostAs<ChannelEditControler>(), nullptr);
  EXPECT_TRUE(LaunchedApp::showsText("艾泽拉斯茶馆"));
  EXPECT_TRUE(LaunchedApp::showsText("掌柜")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText("个"));
}

// The edit screen's top-bar buttons take a tap anywhere inside them: above and below y 44, where
// the nickname row begins under the bar, 完成 saves what was typed and the back arrow leaves it.
TEST_F(ChannelMakingLaunchedTest, TheEditScreensTopBarButtonsTakeATapAnywhereInside) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* info = openTeaHouseInfo(app);
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(app.tap(*info->editButton()));
  auto* edit = app.frontmostAs<ChannelEditControler>();
  ASSERT_NE(edit, nullptr);
  const double right = ui::Screen::main().bounds().width() - 30;
  struct Tap {
    const char* what;
    ui::Point at;
    const char* typed;
    bool saves;
  };
  const Tap taps[] = {
      {"完成 above y 44", {right, 32}, "甲掌柜", true},
      {"完成 below y 44", {right, 58}, "乙掌柜", true},
      {"the back arrow above y 44", {20, 32}, "丙掌柜", false},
      {"the back arrow below y 44", {20, 58}, "丁掌柜", false},
  };
  for (const auto& tap : taps) {
    SCOPED_TRACE(tap.what);
    ASSERT_TRUE(app.tapText("频道主"));
    auto* editor = app.frontmostAs<EditChannelOtherController>();
    ASSERT_NE(editor, nullptr);
    std::vector<ui::TextField*> fields;
    collect(*editor->view(), fields);
    ASSERT_FALSE(fields.empty());
    fields.front()->setText("");
    ASSERT_TRUE(app.tap(*fields.front()));
    ASSERT_TRUE(app.type(tap.typed));
    app.tap(tap.at);
    ASSERT_EQ(app.frontmostAs<ChannelEditControler>(), edit) << "the tap stayed on the edit screen";
    EXPECT_EQ(LaunchedApp::showsText(tap.typed), tap.saves);
  }
}

}  // namespace


// 晨风 gives his tea house a new icon from the album: saved, the picture is in the cloud under
// the key the channel now names, for 夜雨 as for him.
TEST_F(ChannelMakingLaunchedTest, ANewIconSavedIsTheOneTheOtherUserIsGiven) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChannels(app), nullptr);
  ASSERT_TRUE(app.tapText("艾泽拉斯茶馆"));
  tapTopRight(app);
  auto* info = app.frontmostAs<ChannelInfoController>();
  ASSERT_NE(info, nullptr);
  const std::string before = GameCommon::fieldText(info->m_dic(), "channelIcon");
  ASSERT_TRUE(app.tap(*info->editButton()));
  auto* edit = app.frontmostAs<ChannelEditControler>();
  ASSERT_NE(edit, nullptr);
  const auto picture = test::temporaryHome() / "new-icon.png";
  std::ofstream(picture, std::ios::binary) << ui::Image::solidColor(ui::Color::rgb255(200, 90, 40), {160, 160})->pngData();
  device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                 [picture](device::ImagePicker::Answer answer) { answer(picture); });
  std::vector<ChannelEditHeadCell*> heads;
  collect(*edit->view(), heads);
  ASSERT_EQ(heads.size(), 1u);
  ASSERT_TRUE(app.tap(*heads.front()->headImageView()));
  ASSERT_TRUE(app.tapText("相册"));
  tapTopRight(app);
  ASSERT_TRUE(app.tapText("确定"));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmost() == info; })) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  const auto seen = app.other().call("789", {{"channelId", "cg1001"}});
  ASSERT_TRUE(seen.ok);
  const std::string key = seen.entity.value("channelIcon", "");
  EXPECT_FALSE(key.empty());
  EXPECT_NE(key, before) << "the old icon is still the channel's";
  EXPECT_EQ(GameCommon::fieldText(info->m_dic(), "channelIcon"), key);
  EXPECT_TRUE(app.servers().cloud().file(key).has_value()) << "no picture under " << key;
}

}  // namespace channel_making_launched_test
