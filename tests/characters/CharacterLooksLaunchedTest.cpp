// How the character screens look in the program launched on the stand-ins, for both demo users:
// the character menu shows "管理角色" whole under the characters, the heads in the list of the
// user's characters, in 创建队伍 and on the native character page are the portraits the stand-ins
// drew (not a placeholder), and
// a character's realm and figure show whole in its row.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CharacterGuideView2.h"
#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "base/Json.h"
#include "characters/CharacterListCell.h"
#include "characters/CharacterListController.h"
#include "characters/ViewController.h"
#include "characters/charts/BarChartsCell.h"
#include "characters/charts/FormulaView.h"
#include "characters/charts/PieChartCell.h"
#include "characters/charts/PieChartView.h"
#include "characters/charts/SpiderCell.h"
#include "characters/pages/HeadTableViewCell.h"
#include "characters/pages/ZVLOLCharacterView.h"
#include "characters/binding/AddCharacterViewController.h"
#include "characters/form/AddCharacterInputCell.h"
#include "characters/views/SelectCharacterMenu.h"
#include "channels/ChannelListViewController.h"
#include "serving/CloudStorage.h"
#include "serving/StandInServers.h"
#include "characters/NativeCharacterTab.h"
#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "teams/ATeamCharacterInfoView.h"
#include "teams/create/ATeamChatCreateTeamViewTwo.h"
#include "teams/create/ATeamCreateTeamController.h"
#include "render/Painter.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/SegmentedControl.h"
#include "ui/TableView.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

namespace character_looks_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

ui::Rect inWindow(const ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

// The text shows whole in its label: one line of it fits the label's width.
bool showsWhole(const ui::Label& label) {
  return ui::TextLayout::measure(label.text(), label.font()).width <= label.bounds().width() + 0.5;
}

// The picture the image view shows is the stand-ins' picture of the key: the same field colour
// in its corner, and a figure lighter than the field in its middle.
void expectDrawnPicture(LaunchedApp& app, const ui::ImageView& view, const std::string& key) {
  SCOPED_TRACE(key);
  const auto bytes = app.servers().cloud().file(key);
  ASSERT_TRUE(bytes.has_value()) << "the stand-ins drew no picture under the key";
  const auto drawn = ui::Image::fromBytes(*bytes);
  const auto shown = view.image();
  ASSERT_NE(shown, nullptr) << "no picture";
  ASSERT_NE(shown, ui::Image::named("clazz_icon.png")) << "the placeholder";
  const ui::Color field = drawn->pixelColor(2, 2);
  const ui::Color corner = shown->pixelColor(1, 1);
  EXPECT_NEAR(corner.red, field.red, 0.05);
  EXPECT_NEAR(corner.green, field.green, 0.05);
  EXPECT_NEAR(corner.blue, field.blue, 0.05);
  const ui::Color middle = shown->pixelColor(shown->pixelWidth() / 3, shown->pixelHeight() * 3 / 4);
  EXPECT_GT(middle.red + middle.green + middle.blue, corner.red + corner.green + corner.blue + 0.3)
      << "no figure on the field";
}

class CharacterLooksLaunchedTest : public ::testing::TestWithParam<bool> {
 protected:
  static LaunchedApp::Options as(bool second) {
    LaunchedApp::Options options;
    options.user = second ? test::demoUserB() : test::demoUserA();
    return options;
  }
};

TEST_P(CharacterLooksLaunchedTest, TheMenuShowsItsManageEntryWholeBelowTheCharacters) {
  LaunchedApp app(as(GetParam()));
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(2));
  app.tap(ui::Point{40, 42});
  const auto menus = test::visibleViewsOfKind<SelectCharacterMenu>(app);
  ASSERT_EQ(menus.size(), 1u) << "no character menu";
  ui::View* manage = LaunchedApp::visibleViewWithText(SelectCharacterMenu::kManagerTitle);
  ASSERT_NE(manage, nullptr);
  // The entry's whole row, the label's white strip, lies inside the list.
  ASSERT_NE(manage->superview(), nullptr);
  const ui::Rect list = inWindow(*menus.front()->roleTableView());
  const ui::Rect entry = inWindow(*manage->superview());
  EXPECT_LE(entry.maxY(), list.maxY()) << "\"管理角色\" is cut by the menu's edge";
  EXPECT_GE(entry.minY(), list.minY());
}

TEST_P(CharacterLooksLaunchedTest, TheListsHeadsAreTheCharactersDrawnPortraits) {
  LaunchedApp app(as(GetParam()));
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(2));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("管理角色"));
  auto* list = app.frontmostAs<CharacterListController>();
  ASSERT_NE(list, nullptr);
  const auto rows = test::visibleViewsOfKind<CharacterListCell>(app);
  ASSERT_EQ(rows.size(), 2u);
  for (CharacterListCell* row : rows) {
    const size_t at = static_cast<size_t>(row->tag());
    ASSERT_LT(at, list->m_characterArray.size());
    const std::string id = GameCommon::fieldText(list->m_characterArray[at], "id");
    EXPECT_EQ(GameCommon::fieldText(list->m_characterArray[at], "img"), "demo/character-" + id + ".png");
    expectDrawnPicture(app, *row->heardImg, "demo/character-" + id + ".png");
  }
}

// 夜雨星辰's own page on the character tab: the head of the native page is the character's portrait.
TEST(CharacterLooksLaunched, TheNativePagesHeadIsTheCharactersPortrait) {
  LaunchedApp app(test::nativeCharacterUser());
  auto* tab = test::openNativeCharacterTab(app);
  ASSERT_NE(tab, nullptr);
  auto head = std::dynamic_pointer_cast<HeadTableViewCell>(tab->lolView()->Tableview->cellForRow({0, 0}));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->NameLabel->text(), "夜雨星辰");
  expectDrawnPicture(app, *head->IconImageView, "demo/character-c1002.png");

  // Drawn round inside its tier ring: the square picture's corner does not show.
  auto context = ui::GraphicsContext::makeImageContext(head->bounds().size, 2);
  render::Painter().paint(*head->layer(), *context);
  const auto drawn = context->makeImage();
  const ui::Rect icon = head->IconImageView->frame();
  const ui::Color corner = drawn->pixelColor(static_cast<int>((icon.minX() + 1) * 2), static_cast<int>((icon.minY() + 1) * 2));
  const ui::Color field = head->IconImageView->image()->pixelColor(1, 1);
  EXPECT_FALSE(std::abs(corner.red - field.red) < 0.05 && std::abs(corner.green - field.green) < 0.05 &&
               std::abs(corner.blue - field.blue) < 0.05)
      << "the portrait's square corner shows outside the ring";
}

// 夜雨星辰's combat power explained: a tap on the line with it opens the formula, whose bonuses
// are points that add up with the base score to the combat power the head shows.
TEST(CharacterLooksLaunched, TheCombatPowerFormulaAddsUpToTheShownPower) {
  LaunchedApp app(test::nativeCharacterUser());
  auto* tab = test::openNativeCharacterTab(app);
  ASSERT_NE(tab, nullptr);
  auto head = std::dynamic_pointer_cast<HeadTableViewCell>(tab->lolView()->Tableview->cellForRow({0, 0}));
  ASSERT_NE(head, nullptr);
  const std::string line = head->LevelLabel->text();
  const size_t power = line.find("战力:");
  ASSERT_NE(power, std::string::npos) << line;
  const std::string shownPower = line.substr(power + std::string("战力:").size());
  ASSERT_TRUE(app.tap(*head->LevelLabel));

  const auto overlays = test::visibleViewsOfKind<FormulaView>(app);
  ASSERT_EQ(overlays.size(), 1u) << "the formula did not open";
  const FormulaView& formula = *overlays.front();
  std::vector<std::string> figures;
  for (const auto& figure : formula.figures) figures.push_back(figure->text());
  ASSERT_EQ(figures.size(), 4u);
  for (const auto& figure : figures) {
    ASSERT_FALSE(figure.empty());
    EXPECT_EQ(figure.find_first_not_of("0123456789"), std::string::npos) << "not a score: " << figure;
  }
  EXPECT_EQ(figures[3], shownPower);
  EXPECT_EQ(std::stoll(figures[0]) + std::stoll(figures[1]) + std::stoll(figures[2]), std::stoll(figures[3]))
      << figures[0] << " + " << figures[1] << " + " << figures[2] << " = " << figures[3];
}

// 夜雨星辰's tier is one: the centre of 状态评估's pies (当前实力预估) tells the tier her page's
// head shows.
TEST(CharacterLooksLaunched, TheChartsCentreTierIsTheTierOfThePagesHead) {
  LaunchedApp app(test::nativeCharacterUser());
  auto* tab = test::openNativeCharacterTab(app);
  ASSERT_NE(tab, nullptr);
  ZVLOLCharacterView& page = *tab->lolView();
  auto head = std::dynamic_pointer_cast<HeadTableViewCell>(page.Tableview->cellForRow({0, 0}));
  ASSERT_NE(head, nullptr);
  const std::string medal = head->MedalLabel->text();
  const std::string tier = medal.substr(0, medal.find(" ("));
  ASSERT_FALSE(tier.empty()) << medal;
  ASSERT_NE(page.vosegment, nullptr);
  const ui::Rect segments = inWindow(*page.vosegment);
  app.tap({segments.minX() + segments.width() * 3 / 4, segments.midY()});
  ASSERT_TRUE(app.waitUntil([&] { return page.m_pieChartCell != nullptr; })) << "the charts did not load";
  page.Tableview->scrollToRow({1, 0}, ui::TableViewScrollPosition::Top, false);
  app.settle();
  const ui::Label& centre = *page.m_pieChartCell->Pieview->DanLabel;
  ASSERT_TRUE(LaunchedApp::isVisible(centre));
  EXPECT_EQ(centre.text(), tier) << "the head shows " << medal;
}

// The question marks of the three charts of 状态评估 open their help bubbles, each bubble on top
// and its sentence whole in its label, over as many lines as it takes (none cut off with "…").
TEST(CharacterLooksLaunched, EachChartsHelpBubbleShowsItsWholeSentence) {
  LaunchedApp app(test::nativeCharacterUser());
  auto* tab = test::openNativeCharacterTab(app);
  ASSERT_NE(tab, nullptr);
  ZVLOLCharacterView& page = *tab->lolView();
  // 状态评估, the right segment.
  ASSERT_NE(page.vosegment, nullptr);
  const ui::Rect segments = inWindow(*page.vosegment);
  app.tap({segments.minX() + segments.width() * 3 / 4, segments.midY()});
  ASSERT_TRUE(app.waitUntil([&] { return page.m_pieChartCell != nullptr; })) << "the charts did not load";
  struct Chart {
    ui::Button* button;
    ui::View* bubble;
    ui::Label* label;
  };
  // The pies, the hero columns and the positions: the rows of the second section.
  const struct {
    const char* name;
    int64_t row;
    std::function<Chart()> parts;
  } charts[] = {
      {"pies", 0,
       [&] {
         auto& pies = *page.m_pieChartCell->Pieview;
         return Chart{pies.helpButton.get(), pies.helpview.get(), pies.helplabel.get()};
       }},
      {"hero columns", 1,
       [&] {
         auto& cell = *page.m_barChartsCell;
         return Chart{cell.helpButton.get(), cell.helpview.get(), cell.helplabel.get()};
       }},
      {"positions", 2,
       [&] {
         auto& cell = *page.m_spiderCell;
         return Chart{cell.helpButton.get(), cell.helpview.get(), cell.helplabel.get()};
       }},
  };
  for (const auto& entry : charts) {
    SCOPED_TRACE(entry.name);
    page.Tableview->scrollToRow({1, entry.row}, ui::TableViewScrollPosition::Top, false);
    app.settle();
    const Chart chart = entry.parts();
    ASSERT_TRUE(app.tap(*chart.button));
    ASSERT_TRUE(LaunchedApp::isVisible(*chart.bubble)) << "the bubble did not open";
    const ui::Label& label = *chart.label;
    ASSERT_TRUE(LaunchedApp::isVisible(label));
    // Laid out as the label draws it, in its own bounds.
    ui::TextLayout drawn(label.text(), label.font());
    drawn.setWidth(label.bounds().width());
    drawn.setHeight(label.bounds().height());
    drawn.setNumberOfLines(label.numberOfLines());
    EXPECT_FALSE(drawn.isTruncated()) << label.text();
    EXPECT_LE(inWindow(label).maxY(), inWindow(*chart.bubble).maxY() + 0.5) << "the sentence runs out of its bubble";
    ASSERT_TRUE(app.tap(*chart.button));
  }
}

INSTANTIATE_TEST_SUITE_P(BothDemoUsers, CharacterLooksLaunchedTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Yeyu" : "Chenfeng"; });

// 晨曦牧者 of 晨曦之地 added through the add screen: its realm and figure show whole in the list.
TEST(CharacterLooksLaunched, AnAddedCharactersRealmAndFigureShowWholeInItsRow) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(2));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("管理角色"));
  ASSERT_TRUE(app.tapText("添加角色"));
  auto* add = app.frontmostAs<AddCharacterViewController>();
  ASSERT_NE(add, nullptr);
  ASSERT_TRUE(app.tapText("远古征途"));
  ASSERT_TRUE(app.tapText("请选择服务器"));
  ASSERT_TRUE(app.tapText("晨曦之地"));
  AddCharacterInputCell* nameRow = nullptr;
  for (const auto& cell : add->m_myTableView->visibleCells())
    if (auto* input = dynamic_cast<AddCharacterInputCell*>(cell.get())) nameRow = input;
  ASSERT_NE(nameRow, nullptr);
  ASSERT_TRUE(app.tap(*nameRow->inputTextView()));
  ASSERT_TRUE(app.type("晨曦牧者"));
  ASSERT_TRUE(app.tapText(AddCharacterViewController::kAddTitle));
  auto* list = app.frontmostAs<CharacterListController>();
  ASSERT_NE(list, nullptr) << "the add screen stayed";

  CharacterListCell* added = nullptr;
  for (CharacterListCell* row : test::visibleViewsOfKind<CharacterListCell>(app))
    if (row->nameLabel->text() == "晨曦牧者") added = row;
  ASSERT_NE(added, nullptr) << "the list does not show 晨曦牧者";
  EXPECT_EQ(added->realmLabel->text(), "晨曦之地 战力 760");
  EXPECT_TRUE(showsWhole(*added->realmLabel)) << "the realm and figure are cut";
  EXPECT_TRUE(showsWhole(*added->nameLabel));
  expectDrawnPicture(app, *added->heardImg, "demo/character-c2003.png");

  // 创建队伍: the form's character is the current one, 晨风追光, with its portrait.
  app.tap(ui::Point{20, 42});  // back to the tab
  ASSERT_TRUE(app.selectTab(0));
  auto* channels = app.frontmostAs<ChannelListViewController>();
  ASSERT_NE(channels, nullptr);
  ASSERT_TRUE(app.tap(*channels->createButton()));
  auto* create = app.frontmostAs<ATeamCreateTeamController>();
  ASSERT_NE(create, nullptr) << "创建队伍 did not open";
  auto& character = *create->createView()->ateamCharacterInfoView();
  EXPECT_EQ(character.titleLable()->text(), "晨风追光");
  expectDrawnPicture(app, *character.characterImage(), "demo/character-c1003.png");
}

// 夜雨's first look at his game-2 character: the battle records' tags are explained over the
// native page, from the top bar down to the tab bar; the guide's button takes it away, and it
// does not come back when the page shows again.
TEST(CharacterLooksLaunchedTest, TheFirstLookAtAGame2CharacterExplainsTheRecordTagsOnce) {
  LaunchedApp::Options options = test::nativeCharacterUser();
  options.characterGuideSeen = false;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(2));
  ASSERT_NE(app.frontmostAs<ViewController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("您每一局表现如何?"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  for (const char* tag : {"CARRY", "躺枪", "躺赢", "坑货"}) EXPECT_TRUE(LaunchedApp::showsText(tag)) << tag;
  const auto guides = test::visibleViewsOfKind<CharacterGuideView2>(app);
  ASSERT_EQ(guides.size(), 1u);
  const ui::Rect frame = guides.front()->convertRectToView(guides.front()->bounds(), nullptr);
  const ui::Size screen = ui::Screen::main().size();
  EXPECT_EQ(frame, ui::Rect::make(0, 64, screen.width, screen.height - 64 - 50));
  EXPECT_TRUE(base::UserDefaults::standard().boolForKey(CharacterGuideView2::kHaveUsedKey));

  ASSERT_TRUE(app.tap(*guides.front()->lookButton()));
  EXPECT_TRUE(test::visibleViewsOfKind<CharacterGuideView2>(app).empty()) << "the guide stays after its button";
  auto* tab = app.frontmostAs<ViewController>();
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*tab->lolView())) << "the native page does not show under the guide";

  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.selectTab(2));
  app.settle();
  EXPECT_TRUE(test::visibleViewsOfKind<CharacterGuideView2>(app).empty()) << "the guide came back";
}

}  // namespace

}  // namespace character_looks_launched_test
