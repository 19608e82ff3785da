// The title cards in the program launched on the stand-ins, as 晨风 opens them from 管理头衔: each
// card shows its title's own large picture, the one the stand-ins keep for it, not the
// placeholder, and writes how rare its title is in the gap of its sentence, clear of its words.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "characters/MyTitleObjViewController.h"
#include "characters/TitleObjDetailViewController.h"
#include "characters/TitleObjUpView.h"
#include "serving/CloudStorage.h"
#include "serving/GamePictures.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextLayout.h"

namespace title_cards_launched_test {

namespace {

using test::LaunchedApp;

bool sameColour(const ui::Color& a, const ui::Color& b) {
  return std::abs(a.red - b.red) < 0.03 && std::abs(a.green - b.green) < 0.03 && std::abs(a.blue - b.blue) < 0.03;
}

// The picture shown is the stand-ins' picture of the key: the same colours at its left edge's
// middle and at its crest in the right third.
bool showsPicture(LaunchedApp& app, const ui::ImageView& view, const std::string& key) {
  const auto shown = view.image();
  const auto bytes = app.servers().cloud().file(key);
  if (!shown || !bytes) return false;
  const auto kept = ui::Image::fromBytes(*bytes);
  if (!kept) return false;
  for (const double x : {0.02, 0.84}) {
    const ui::Color a = shown->pixelColor(static_cast<int>(shown->pixelWidth() * x), shown->pixelHeight() / 2);
    const ui::Color b = kept->pixelColor(static_cast<int>(kept->pixelWidth() * x), kept->pixelHeight() / 2);
    if (!sameColour(a, b)) return false;
  }
  return true;
}

// The cards of 晨风's titles, opened from the second row of 管理头衔.
std::vector<TitleObjUpView*> openTheCards(LaunchedApp& app) {
  app.closeActivityPopUp();
  if (!app.selectTab(4)) return {};
  const ui::Size screen = ui::Screen::main().bounds().size;
  app.tap(ui::Point{screen.width - 30, 42});
  if (!app.tapText("管理头衔")) return {};
  auto* titles = app.frontmostAs<MyTitleObjViewController>();
  if (titles == nullptr || !app.waitUntil([&] { return titles->m_showDataArray.size() == 3; })) return {};
  app.tap(ui::Point{160, titles->m_showTitleObjTable->convertPointToView({160, 60.5 + 30}, nullptr).y});
  auto* cards = app.frontmostAs<TitleObjDetailViewController>();
  if (cards == nullptr) return {};
  std::vector<TitleObjUpView*> shown;
  for (const auto& view : cards->upScroll->subviews())
    if (auto* card = dynamic_cast<TitleObjUpView*>(view.get())) shown.push_back(card);
  return shown;
}

// "击败全国 96.50% 的玩家" for a share, "全国仅有 1024 位玩家拥有此头衔" for a count: the number stands
// between the words before the sentence's gap and the words after it, and the sentence shows whole.
TEST(TitleCardsLaunchedTest, EachCardWritesItsRarityInTheGapOfItsSentence) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const auto cards = openTheCards(app);
  ASSERT_EQ(cards.size(), 3u) << "the title cards did not open";
  for (TitleObjUpView* card : cards) {
    const ui::Label& sentence = *card->rareSentence;
    const ui::Label& number = *card->rareNumber;
    SCOPED_TRACE(sentence.text() + " / " + number.text());
    const std::string& text = sentence.text();
    const size_t gap = text.find(' ');
    const size_t words = text.find_last_of(' ');
    ASSERT_NE(gap, std::string::npos) << "the sentence has no gap";
    const ui::Font& font = sentence.font();
    const double before = ui::TextLayout::measure(text.substr(0, gap), font).width;
    const double after = ui::TextLayout::measure(text.substr(0, words + 1), font).width;
    EXPECT_LE(ui::TextLayout::measure(text, font).width, sentence.frame().width()) << "the sentence is cut";
    const double written = ui::TextLayout::measure(number.text(), number.font()).width;
    const double left = number.frame().minX() + (number.frame().width() - written) / 2 - sentence.frame().minX();
    EXPECT_GE(left, before) << "the number runs into the words before it";
    EXPECT_LE(left + written, after) << "the number runs into the words after it";
  }
}

TEST(TitleCardsLaunchedTest, EachCardShowsItsTitlesOwnPicture) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(4));
  const ui::Size screen = ui::Screen::main().bounds().size;
  app.tap(ui::Point{screen.width - 30, 42});
  ASSERT_TRUE(app.tapText("管理头衔"));
  auto* titles = app.frontmostAs<MyTitleObjViewController>();
  ASSERT_NE(titles, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return titles->m_showDataArray.size() == 3; }));
  // The second row: 五杀达人.
  app.tap(ui::Point{160, titles->m_showTitleObjTable->convertPointToView({160, 60.5 + 30}, nullptr).y});
  auto* cards = app.frontmostAs<TitleObjDetailViewController>();
  ASSERT_NE(cards, nullptr) << "the title's card did not open";
  EXPECT_EQ(cards->showIndex, 1);

  std::vector<TitleObjUpView*> shown;
  for (const auto& view : cards->upScroll->subviews())
    if (auto* card = dynamic_cast<TitleObjUpView*>(view.get())) shown.push_back(card);
  ASSERT_EQ(shown.size(), 3u);
  for (size_t i = 0; i < shown.size(); ++i) {
    const std::string key = GameCommon::fieldText(cards->titleObjArray[i]["titleObj"], "img");
    SCOPED_TRACE(GameCommon::fieldText(cards->titleObjArray[i]["titleObj"], "title"));
    ASSERT_FALSE(key.empty()) << "the title names no picture";
    EXPECT_TRUE(app.servers().cloud().file(key).has_value()) << key << " is not kept";
    EXPECT_TRUE(app.waitUntil([&] { return showsPicture(app, *shown[i]->rightBgImage, key); }))
        << "the card shows no picture of its own";
    EXPECT_FALSE(shown[i]->waitImageView->isAnimating()) << "still loading";
  }
  // Each title has a picture of its own.
  EXPECT_NE(GameCommon::fieldText(cards->titleObjArray[0]["titleObj"], "img"),
            GameCommon::fieldText(cards->titleObjArray[1]["titleObj"], "img"));
}

}  // namespace

}  // namespace title_cards_launched_test
