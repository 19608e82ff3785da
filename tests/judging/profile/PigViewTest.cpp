// The teammate profile page: the weight bar and number, the tags, the bottom buttons and their
// taps.

#include <optional>

#include "ProfileFixture.h"
#include "judging/profile/BarView.h"
#include "judging/profile/PigView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/ZVRoundButton.h"

namespace profile_fixture::pig_view_test {

namespace {

class Taps : public PigViewDelegate {
 public:
  void didShareBtn(PigView&) override { heard.push_back("share"); }
  void didToukuiBtn(PigView&) override { heard.push_back("toukui"); }
  void didTalkBtn(PigView&) override { heard.push_back("talk"); }
  void didLookCurrentGame(PigView&) override { heard.push_back("look"); }
  std::vector<std::string> heard;
};

std::shared_ptr<PigView> makePage(bool isMe = true) {
  return std::make_shared<PigView>(ui::Rect::make(0, 0, ui::Screen::main().size().width, 454), isMe);
}

double filledWidth(const PigView& page) { return page.barView()->colorView()->frame().width(); }

std::vector<std::string> tagTexts(const PigView& page) {
  std::vector<std::string> texts;
  for (const auto& label : page.tagViews()) texts.push_back(label->text());
  return texts;
}

Json tags(int count) {
  Json list = Json::array();
  for (int i = 1; i <= count; ++i) list.push_back({{"id", std::to_string(i)}, {"name", "标签" + std::to_string(i)}});
  return list;
}

}  // namespace

using PigViewTest = ProfileTest;

TEST_F(PigViewTest, WeightFillsTheBarAgainstTheMaximum) {
  struct Case {
    Json profile;
    double filled;  // of the 105-point bar
    std::string shown;
  };
  const Case cases[] = {
      {{{"weight", "30"}, {"maxWeight", "100"}}, 31.5, "30"},
      // A maximum of 0 counts as 1: the bar runs three widths long.
      {{{"weight", "3"}, {"maxWeight", "0"}}, 315, "3"},
      // Without a maximum the bar stays empty whatever the weight.
      {{{"weight", "80"}}, 0, "80"},
      {{{"weight", "80"}, {"maxWeight", nullptr}}, 0, "80"},
      {{{"weight", "12.7"}, {"maxWeight", "127"}}, 10.5, "12.7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile.dump());
    auto page = makePage();
    page->setPigPageInfo(c.profile);
    EXPECT_NEAR(filledWidth(*page), c.filled, 1e-3);
    EXPECT_EQ(page->heightNum()->text(), c.shown);
  }
}

TEST_F(PigViewTest, AWeightChangeAddsWholeNumbersAndRefillsTheBar) {
  auto page = makePage();
  page->setPigPageInfo({{"weight", "12.7"}, {"maxWeight", "20"}});
  page->setNewHeight("1");
  EXPECT_EQ(page->heightNum()->text(), "13");
  EXPECT_NEAR(filledWidth(*page), 105 * 13 / 20.0, 1e-3);
  page->setNewHeight("-3");
  EXPECT_EQ(page->heightNum()->text(), "10");
  EXPECT_NEAR(filledWidth(*page), 52.5, 1e-3);

  // Before any profile the maximum counts as 1.
  auto fresh = makePage();
  fresh->setNewHeight("1");
  EXPECT_EQ(fresh->heightNum()->text(), "1");
  EXPECT_NEAR(filledWidth(*fresh), 105, 1e-3);
}

TEST_F(PigViewTest, TagsFillTopLeftBottomLeftTopRightBottomRight) {
  auto page = makePage();
  page->setPigPageInfo({{"charactername", "坑王"}, {"judgeContent", "又送了"}, {"tags", tags(5)}});
  EXPECT_EQ(tagTexts(*page), (std::vector<std::string>{"标签1", "标签2", "标签3", "标签4"}));
  // Top left, bottom left, top right, bottom right by where they lie on the picture.
  const auto& labels = page->tagViews();
  EXPECT_LT(labels[0]->frame().x(), 0);
  EXPECT_LT(labels[0]->frame().y(), labels[1]->frame().y());
  EXPECT_GT(labels[2]->frame().x(), 100);
  EXPECT_LT(labels[2]->frame().y(), labels[3]->frame().y());
  EXPECT_EQ(page->nameLB()->text(), "坑王");
  EXPECT_EQ(page->titleLB()->text(), "又送了");

  page->setPigPageInfo({{"tags", tags(2)}});
  EXPECT_EQ(tagTexts(*page), (std::vector<std::string>{"标签1", "标签2", "", ""}));
  // A tag that is no dictionary leaves its place empty; tags that are no list clear all.
  page->setPigPageInfo({{"tags", Json::array({"x", {{"name", "second"}}})}});
  EXPECT_EQ(tagTexts(*page), (std::vector<std::string>{"", "second", "", ""}));
  page->setPigPageInfo({{"tags", "标签"}});
  EXPECT_EQ(tagTexts(*page), (std::vector<std::string>{"", "", "", ""}));
  page->setPigPageInfo("not a profile");
  EXPECT_EQ(page->nameLB()->text(), "");
  EXPECT_EQ(page->heightNum()->text(), "");
}

TEST_F(PigViewTest, BottomButtonFormsAndTheirTaps) {
  struct Case {
    bool isMine;
    bool middleShown;
    std::string middleText;
    std::string leftText;
    std::string heard;
  };
  const Case cases[] = {{true, true, "查他人", "怒评\n猪队友", "look"}, {false, false, "吐槽", "换一只", "talk"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.middleText);
    Taps taps;
    auto page = makePage(!c.isMine);
    page->setDelegate(&taps);
    page->setButtomBtn(c.isMine);
    EXPECT_EQ(!page->talkBtn()->isHidden(), c.middleShown);
    EXPECT_TRUE(page->toukuiBtn()->isHidden());
    EXPECT_EQ(page->talkBtnLB()->text(), c.middleText);
    EXPECT_EQ(page->toukuiIMageBtnLB()->text(), c.leftText);
    // The share button is built but lies on no view.
    EXPECT_EQ(page->shareBtn()->superview(), nullptr);
    // A tap turns the button first and then runs its action.
    page->talkBtn()->btnOnCLick();
    EXPECT_TRUE(taps.heard.empty());
    driver_.wait(1);
    EXPECT_EQ(taps.heard, std::vector<std::string>{c.heard});
  }
}

TEST_F(PigViewTest, ATapEndingAfterThePageHasGoneDoesNothing) {
  Taps taps;
  auto page = makePage();
  page->setDelegate(&taps);
  std::shared_ptr<ZVRoundButton> button = page->talkBtn();
  button->btnOnCLick();
  page.reset();
  driver_.wait(1);
  EXPECT_TRUE(taps.heard.empty());
}

}  // namespace profile_fixture::pig_view_test
