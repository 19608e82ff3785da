// The title cards in the program launched on the stand-ins, as 晨风 opens them from 管理头衔: each
// card shows its title's own large picture, the one the stand-ins keep for it, not the
// placeholder.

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
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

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
