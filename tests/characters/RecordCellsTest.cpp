// The battle-record rows: a match with its players' rows and the taps it reports, the list's
// head and foot buttons, and the entry row above a character's recent battles.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "characters/records/MiddleTableViewCell.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextLayout.h"
#include "ui/Font.h"
#include "ui/TouchDriver.h"
#include "characters/views/RecordCell2.h"
#include "characters/views/RecordFootCell.h"
#include "characters/views/RecordHeadCell.h"
#include "characters/views/RecordInfoCell2.h"

namespace record_cells_test {

namespace {

using base::Json;

// Builds one player object as setInfoList takes it. The three flags are Json rather than strings,
// so a test can pass "1", the number 1 or null for the same key.
Json player(const std::string& name, const std::string& standings, Json superStar, Json blame, Json isMe) {
  return {{"heroImg", ""}, {"charactername", name}, {"standings", standings},
          {"superStar", superStar}, {"blame", blame}, {"isMe", isMe}};
}

// Keeps both kinds of tap in one list, each with a prefix and the player's name, so a single
// comparison checks which callback ran, for whom and in what order.
struct Reports : RecordCellDelegate2 {
  std::vector<std::string> calls;
  void selectIndex2(RecordCell2&, const Json& info) override { calls.push_back("row " + info.value("charactername", "")); }
  void headOnClick2(RecordCell2&, const Json& info) override { calls.push_back("head " + info.value("charactername", "")); }
};

// Fetches a row of the match's inner table, which has its rows in section 0. The cast to a
// reference throws std::bad_cast if the table hands out another kind of cell.
RecordInfoCell2& row(RecordCell2& match, int64_t index) {
  auto cell = match.m_myTableView->cellForRow(ui::IndexPath{0, index});
  EXPECT_NE(cell, nullptr) << index;
  return dynamic_cast<RecordInfoCell2&>(*cell);
}

TEST(RecordCell2Test, TheMarkFollowsTheBestThenTheWorstFlag) {
  struct Case {
    const char* superStar;
    const char* blame;
    const char* mark;
  };
  // A superStar of 1 or 2 decides the mark whatever the blame is: "1" with "2" gives nupen_carry,
  // not nupen_kenghuo. Blame counts in the cases where superStar is "0", and values such as "3" or
  // an empty string give no mark.
  const std::vector<Case> cases = {
      {"1", "2", "nupen_carry"},     {"2", "1", "nupen_tangqiang"}, {"0", "1", "nupen_tangying"},
      {"0", "2", "nupen_kenghuo"},   {"0", "0", ""},                {"", "", ""},
      {"3", "3", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RecordCell2::getRightImageName(c.superStar, c.blame), c.mark) << c.superStar << "," << c.blame;
}

TEST(RecordCell2Test, EachPlayerRowShowsItsNameSelfMarkCountersAndMark) {
  auto match = std::make_shared<RecordCell2>(ui::TableViewCellStyle::Default, "cell");
  // The rows differ in form on purpose: standings of four, two and three parts, flags as strings
  // and as numbers, and a null isMe.
  match->setInfoList(Json::array({
      player("晨风", "20/1/5/9", "1", "2", "0"),
      player("夜雨", "3/4", 0, 2, 1),
      player("路人", "1/2/3", "0", "0", nullptr),
      player("甲", "0/0/0", "2", "0", "0"),
      player("乙", "5/5/5", "0", "1", "1"),
  }));
  // Five rows of 60.5 points make 302.5. The table and the view around it both take the full
  // height, which is why the table itself need not scroll.
  EXPECT_EQ(match->tabView->frame().height(), 302.5);
  EXPECT_EQ(match->m_myTableView->frame().height(), 302.5);
  EXPECT_FALSE(match->m_myTableView->isScrollEnabled());

  struct Expect {
    const char* name;
    // The first three parts of the standings. "20/1/5/9" drops its 9, and "3/4" leaves the third
    // label empty.
    std::vector<std::string> counters;
    // True where isMe is "0". The values "1", the number 1 and null all leave the self mark
    // hidden.
    bool self;
    const char* mark;
  };
  const std::vector<Expect> rows = {
      {"晨风", {"20", "1", "5"}, true, "nupen_carry"},
      {"夜雨", {"3", "4", ""}, false, "nupen_kenghuo"},
      {"路人", {"1", "2", "3"}, false, ""},
      {"甲", {"0", "0", "0"}, true, "nupen_tangqiang"},
      {"乙", {"5", "5", "5"}, false, "nupen_tangying"},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& expect = rows[i];
    RecordInfoCell2& cell = row(*match, static_cast<int64_t>(i));
    EXPECT_EQ(cell.tag(), static_cast<int64_t>(i));
    EXPECT_EQ(cell.nameView->text(), expect.name);
    EXPECT_EQ((std::vector<std::string>{cell.label1->text(), cell.label2->text(), cell.label3->text()}), expect.counters)
        << expect.name;
    EXPECT_EQ(!cell.isMeLable->isHidden(), expect.self) << expect.name;
    EXPECT_EQ(cell.rightImage->isHidden(), std::string(expect.mark).empty()) << expect.name;
    if (*expect.mark) {
      // The picture has to have content of its own, since the comparison below looks up the same
      // name and would not prove that by itself.
      ASSERT_FALSE(ui::Image::named(expect.mark)->isEmpty()) << expect.mark;
      EXPECT_EQ(cell.rightImage->imageForState(ui::ControlState::Normal), ui::Image::named(expect.mark)) << expect.name;
    }
    // "自己" stands right after the name, the standings after it.
    const double nameWidth = ui::TextLayout::measure(expect.name, ui::Font::boldSystemFont(16), {150, 15}).width;
    // The width is compared exactly, so the font and the 150 by 15 box measured with here must
    // stay the same as those the cell uses.
    EXPECT_EQ(cell.nameView->frame().width(), nameWidth);
    EXPECT_EQ(cell.isMeLable->frame().x(), cell.nameView->frame().maxX());
    EXPECT_EQ(cell.isMeLable->frame().y(), 13);
    // The gap of 5 is counted from the self mark's right edge in every row, also in those where
    // the mark is hidden.
    EXPECT_EQ(cell.infoView->frame().x(), cell.isMeLable->frame().maxX() + 5);
  }
}

TEST(RecordCell2Test, AnEmptyListEmptiesTheRowsAndOtherValuesChangeNothing) {
  auto shared = std::make_shared<RecordCell2>(ui::TableViewCellStyle::Default, "cell");
  RecordCell2& match = *shared;
  match.setInfoList(Json::array({player("甲", "1/1/1", "0", "0", "1"), player("乙", "2/2/2", "0", "0", "1")}));
  // Null, an object and a string are not lists, so the two earlier players stay and the height
  // remains 2 × 60.5 = 121.
  for (const Json& ignored : {Json(), Json::object(), Json("甲")}) {
    match.setInfoList(ignored);
    EXPECT_EQ(match.data_array.size(), 2u) << ignored.dump();
    EXPECT_EQ(match.tabView->frame().height(), 121);
  }
  // An empty array is a list, unlike the values above, so it clears the rows and brings the height
  // down to 0.
  match.setInfoList(Json::array());
  EXPECT_TRUE(match.data_array.empty());
  EXPECT_EQ(match.m_myTableView->numberOfRows(int64_t{0}), 0);
  EXPECT_EQ(match.tabView->frame().height(), 0);
}

TEST(RecordCell2Test, ARowTapReportsTheRowAndAHeadTapTheHead) {
  auto match = std::make_shared<RecordCell2>(ui::TableViewCellStyle::Default, "cell");
  // The rows begin 20 points down, so three of them end at 20 + 181.5 = 201.5. The content view is
  // sized by hand because no outer table lays this cell out.
  match->setFrame(ui::Rect::make(0, 0, 320, 20 + 3 * 60.5));
  match->contentView()->setFrame(match->bounds());
  match->setInfoList(Json::array({player("甲", "1/1/1", "0", "0", "1"), player("乙", "2/2/2", "0", "0", "1"),
                                  player("丙", "3/3/3", "0", "0", "1")}));
  // The inner table is laid out before the first touch, so that its rows are in place to be hit.
  match->m_myTableView->layoutIfNeeded();
  Reports reports;
  ui::TouchDriver fingers(match);
  // No delegate: nothing to report to.
  fingers.tap(ui::Point{200, 20 + 60.5 + 30});
  match->delegate = &reports;
  // The y of 110.5 falls in the second row, which spans 80.5 to 141, and x 200 is clear of the
  // head.
  fingers.tap(ui::Point{200, 20 + 60.5 + 30});
  // The point (30, 161) is on the head in the third row, which spans 141 to 201.5. The head takes
  // the tap alone: no "row 丙" is reported beside "head 丙".
  fingers.tap(ui::Point{10 + 20, 20 + 2 * 60.5 + 20});
  EXPECT_EQ(reports.calls, (std::vector<std::string>{"row 乙", "head 丙"}));
  EXPECT_FALSE(match->m_myTableView->indexPathForSelectedRow().has_value()) << "the row is deselected";
}

TEST(RecordListButtonsTest, TheHeadAndFootButtonsReportTheirCell) {
  struct Taps : RecordHeadCellDelegate, RecordFootCellDelegate {
    int head = 0;
    int foot = 0;
    void headBtnOnClick(RecordHeadCell&) override { ++head; }
    void footBtnOnClick(RecordFootCell&) override { ++foot; }
  } taps;
  auto head = std::make_shared<RecordHeadCell>(ui::TableViewCellStyle::Default, "head");
  auto foot = std::make_shared<RecordFootCell>(ui::TableViewCellStyle::Default, "foot");
  head->setFrame(ui::Rect::make(0, 0, 320, 100));
  head->contentView()->setFrame(head->bounds());
  EXPECT_EQ(head->headBtn->titleForState(ui::ControlState::Normal).value_or(""), "通过召唤师姓名查找");
  EXPECT_EQ(foot->teamBtn->titleForState(ui::ControlState::Normal).value_or(""), "查看更多战绩");
  ui::TouchDriver headFinger(head);
  ui::TouchDriver footFinger(foot);
  // These first taps come before the delegates are set and must pass without effect. The counts of
  // 1 below therefore belong to the second pair of taps.
  headFinger.tap(*head->headBtn);
  footFinger.tap(*foot->teamBtn);
  head->delegate = &taps;
  foot->delegate = &taps;
  headFinger.tap(*head->headBtn);
  footFinger.tap(*foot->teamBtn);
  EXPECT_EQ(taps.head, 1);
  EXPECT_EQ(taps.foot, 1);
}

TEST(MiddleTableViewCellTest, TheLeftHalfReportsTheKeywordQueryAndTheRightHalfTheCurrentMatch) {
  struct Nav : lookviewdelegate {
    std::vector<int64_t> tags;
    void nav(int64_t tag) override { tags.push_back(tag); }
  } nav;
  auto cell = std::make_shared<MiddleTableViewCell>(ui::TableViewCellStyle::Default, "cell2");
  cell->setFrame(ui::Rect::make(0, 0, 320, 103));
  cell->contentView()->setFrame(cell->bounds());
  cell->Ldelegate = &nav;
  ui::TouchDriver fingers(cell);
  // The halves meet at 160 of the 320 points: x 20 and 150 report 100, x 170 and 300 report 200.
  // The last point, at y 85 of 103, lies below both areas and reports nothing, so five taps leave
  // four tags.
  const std::vector<ui::Point> points = {{20, 40}, {150, 60}, {170, 40}, {300, 25}, {60, 85}};
  for (const auto& point : points) fingers.tap(point);
  EXPECT_EQ(nav.tags, (std::vector<int64_t>{100, 100, 200, 200}));
  EXPECT_EQ(cell->QueryLabel->text(), "关键词查询");
  EXPECT_EQ(cell->InformationLabel->text(), "偷看对战信息");
  EXPECT_EQ(cell->RecordLabel->text(), "最近战绩");
}

}  // namespace

}  // namespace record_cells_test
