// The same-realm screens: the tag cloud and the row geometry, the page's list with its paging,
// the list of one tag, and the editor of the own card.

#include "DiscoverFixture.h"
#include "discover/samerealm/CreateSameRealmController.h"
#include "discover/samerealm/MSameRealmView.h"
#include "discover/samerealm/SameRealmByTagController.h"
#include "discover/samerealm/SameRealmCell.h"
#include "discover/samerealm/SameRealmTagVIew.h"
#include "discover/samerealm/TabCloudView.h"
#include "discover/samerealm/ZVSameRealmController.h"
#include "profile/page/NewUserInfoController.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "widgets/FriendlyLoadingView.h"

namespace discover_fixture::same_realm_test {

namespace {

// Builds one tag as the tag lists carry it. The id is a string, so the ids that views and editor
// hand back compare directly with string literals.
Json tag(const std::string& id, const std::string& name) { return Json{{"tagId", id}, {"tagName", name}, {"tagImg", ""}}; }

// Builds one row of the list. entry("1", 2) has sameRealmId "s1", characterId "c1" and the tags
// "1" and "2"; with no tag count tagList is an empty array, not null. The character id never
// equals the selected "c1001" by itself, so a test that needs an own card has to overwrite it.
Json entry(const std::string& userId, int tags = 0) {
  Json list = Json::array();
  for (int i = 0; i < tags; ++i) list.push_back(tag(std::to_string(i + 1), "标签" + std::to_string(i + 1)));
  return Json{{"sameRealmId", "s" + userId}, {"gameid", "1"}, {"characterId", "c" + userId},
              {"user", {{"userid", userId}, {"img", ""}, {"gender", "1"}}},
              {"tagList", list}, {"msg", "一起玩"}, {"characterName", "角色" + userId},
              {"characterDetail", "远古征途 艾欧尼亚"}, {"activeTime", "1781488000000"},
              {"extraInfo", ""}, {"extraInfoColor", ""}};
}

// User ids count up from 30000 + first, so pages can be told apart: entries(20) ends at 30019 and
// entries(7, 20) runs from 30020 to 30026.
Json entries(int count, int first = 0) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back(entry(std::to_string(30000 + first + i)));
  return list;
}

class SameRealmTest : public DiscoverTest {
 protected:
  // Undoes what lives in process-wide singletons and would reach the next test. The observer
  // matters most: the block registered in the tag order test captures a local by reference and
  // must not be called after that test has returned.
  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::UserDefaults::standard().removeObjectForKey("SameRealmTag_1");
    base::UserDefaults::standard().removeObjectForKey("SameRealmTag__updateTime_1");
    base::UserDefaults::standard().removeObjectForKey(ZVSameRealmController::kPromptKey);
    ui::Keyboard::shared().setPrimaryLanguage("");
    DiscoverTest::TearDown();
  }
  // Fills the shared character that the page takes its request from: id becomes characterId and
  // simpleRealm becomes realm. WithoutACharacterNothingIsSent depends on this not having been
  // called.
  static void selectCharacter() {
    TempData::sharedInstance().setCharacterInfo(
        base::makeJsonRef(Json{{"id", "c1001"}, {"gameid", "1"}, {"simpleRealm", "艾欧尼亚"}, {"name", "晨风剑客"}}));
  }
  // Measures in the 12-point system font with no width limit, so the text stays on one line.
  // Expected widths are computed this way because fixed numbers would depend on the installed
  // font.
  static double textWidth(const std::string& text, double height) {
    return ui::TextLayout::measure(text, ui::Font::systemFont(12), {ui::TextLayout::kUnlimited, height}).width;
  }
};

// ---- Tags and rows ----

TEST_F(SameRealmTest, TheCloudWrapsTagsAsWideAsTheirTextAndRowsMeasureTheirStrip) {
  auto cloud = std::make_shared<TabCloudView>(ui::Rect::make(0, 0, 200, 0));
  // The arguments are the tag height, the gap between rows and the largest number of tags. Even
  // without tags the cloud keeps the height of one row.
  cloud->setTags(Json::array(), 20, 2, 3);
  EXPECT_TRUE(cloud->subviews().empty());
  EXPECT_EQ(cloud->frame().height(), 20) << "no tags: one empty row";
  // Null counts as no tags, and without a height argument the empty row takes the default height.
  cloud->setTags(nullptr);
  EXPECT_EQ(cloud->frame().height(), TabCloudView::kDefaultTagHeight);

  const Json five = Json::array({tag("1", "求带飞"), tag("2", "夜猫子"), tag("3", "语音开黑"), tag("4", "新手"), tag("5", "休闲")});
  cloud->setTags(five, 20, 2, 3);
  ASSERT_EQ(cloud->subviews().size(), 3u) << "at most maxSize";
  auto* first = dynamic_cast<SameRealmTagVIew*>(cloud->subviews()[0].get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->tagId(), "1");
  // A tag is 10 points wider than its text. A tag without text is therefore exactly 10 wide, as
  // checked below.
  EXPECT_DOUBLE_EQ(first->frame().width(), textWidth("求带飞", 20) + 10);
  EXPECT_EQ(first->backgroundColor(), ui::Color::rgb255(237, 237, 237));
  // Not a dictionary, or no name: 10 wide, no text.
  cloud->setTags(Json::array({"x", Json{{"tagId", "9"}}}), 20, 2, 2);
  // Two views, not five: each setTags replaces the views of the call before. The bare string "x"
  // still gets a view.
  ASSERT_EQ(cloud->subviews().size(), 2u);
  EXPECT_EQ(cloud->subviews()[0]->frame().width(), 10);
  EXPECT_EQ(dynamic_cast<SameRealmTagVIew*>(cloud->subviews()[1].get())->tagId(), "9");
  // Wrapping: a tag that would not fit with its reserve starts the next row.
  auto narrow = std::make_shared<TabCloudView>(ui::Rect::make(0, 0, 60, 0));
  // Four full-width characters at 12 points take about 48, so each tag is about 58 wide with the
  // extra 10. A cloud of 60 holds one per row.
  narrow->setTags(Json::array({tag("1", "语音开黑"), tag("2", "语音开黑")}), 20, 2, 2);
  EXPECT_EQ(narrow->subviews()[1]->frame().x(), 0);
  // The second row starts one tag height and one gap down: 20 + 2 = 22.
  EXPECT_EQ(narrow->subviews()[1]->frame().y(), 22);

  // shown is the number of tag views the row should end up with. Null, an empty array and a plain
  // string all count as no tags, and five tags are cut to three.
  struct Case {
    const char* name;
    Json tagList;
    size_t shown;
  };
  for (const Case& c : {Case{"none", nullptr, 0}, Case{"empty", Json::array(), 0}, Case{"text", "1,2", 0},
                        Case{"one", Json::array({tag("1", "新手")}), 1}, Case{"five", five, 3}}) {
    SCOPED_TRACE(c.name);
    Json row = entry("1");
    row["tagList"] = c.tagList;
    // Serves as the reference for the row's own strip. Its width of 320 - 75 = 245 decides where
    // tags wrap and so how high the strip gets; another width could give another row height.
    auto strip = std::make_shared<TabCloudView>(ui::Rect::make(70, 0, 320 - 75, 0));
    strip->setTags(c.tagList, 20, 2, 3);
    // A row without tags has a fixed height of 69.5. With tags the strip's height is added to
    // 89.5, so a strip 20 high gives a row of 109.5 and a background of 105.5.
    const double expected = c.shown == 0 ? 69.5 : strip->frame().height() + 89.5;
    EXPECT_DOUBLE_EQ(SameRealmCell::rowHeight(row), expected);
    auto cell = std::make_shared<SameRealmCell>(SameRealmCell::kIdentifier);
    cell->fill(row);
    EXPECT_EQ(cell->tempView->subviews().size(), c.shown);
    EXPECT_EQ(cell->lineLabel1->isHidden(), c.shown == 0);
    EXPECT_DOUBLE_EQ(cell->backgroudImageV->frame().height(), expected - 4);
  }
}

TEST_F(SameRealmTest, ARowReportsTheTappedTagsIdToItsDelegate) {
  // Declared before the cell, so it is destroyed after it and the cell's delegate pointer stays
  // valid for the cell's whole life.
  struct Recorder : SameRealmCellDelegate {
    void tagOnClick(SameRealmCell&, SameRealmTagVIew&, const std::string& id) override { ids.push_back(id); }
    std::vector<std::string> ids;
  } recorder;
  auto cell = std::make_shared<SameRealmCell>(SameRealmCell::kIdentifier);
  Json row = entry("1");
  // The second tag has no tagId. Its tap is still reported, with an empty id, so a delegate has to
  // expect "".
  row["tagList"] = Json::array({tag("7", "语音开黑"), Json{{"tagName", "无号"}}});
  cell->fill(row);
  cell->delegate = &recorder;
  // Calls the strip's click handler directly, without a touch. The cell turns the tapped view into
  // the id it passes to its delegate.
  for (const auto& view : cell->tempView->subviews()) cell->tempView->onClick(*dynamic_cast<SameRealmTagVIew*>(view.get()));
  EXPECT_EQ(recorder.ids, (std::vector<std::string>{"7", ""}));
}

// ---- The page and its list ----

TEST_F(SameRealmTest, ThePageAsksTwentyFromTheStartAndLoadsMoreFromTheRowCount) {
  selectCharacter();
  // The answer is queued before the push because showing the page already sends the first request.
  server_.answerOnce("383", Answer::entity(entries(20)));
  auto page = push(std::make_shared<ZVSameRealmController>());
  ASSERT_TRUE(server_.waitForRequests("383", 1));
  settle();
  EXPECT_EQ(page->baseTitleLabel->text(), "同服");
  EXPECT_EQ(sent("383")[0], (Json{{"gameid", "1"}, {"characterId", "c1001"}, {"realm", "艾欧尼亚"},
                                  {"firstResult", "0"}, {"maxSize", "20"}}));
  auto& list = *page->sameServerView();
  ASSERT_EQ(list.m_tabelData().size(), 20u);
  // The offset comes from the rows held, not from a page number: 20 rows ask from 20, and after a
  // short page of 7 the next request asks from 27, not 40.
  server_.answerOnce("383", Answer::entity(entries(7, 20)));
  list.footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("383", 2));
  settle();
  EXPECT_EQ(sent("383")[1]["firstResult"], "20");
  EXPECT_EQ(list.m_tabelData().size(), 27u);
  server_.answerOnce("383", Answer::httpError(500));
  list.footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("383", 3));
  settle();
  EXPECT_EQ(sent("383")[2]["firstResult"], "27");
  EXPECT_EQ(list.m_tabelData().size(), 27u) << "a failed load-more keeps the rows";

  // A refresh answered empty empties the list and shows the prompt.
  server_.answerOnce("383", Answer::entity(Json::array()));
  list.headerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("383", 4));
  settle();
  EXPECT_EQ(sent("383")[3]["firstResult"], "0");
  EXPECT_TRUE(list.m_tabelData().empty());
  // The overlay left with the first rows; it comes back over the list with the prompt.
  driver_.wait(1);
  auto& overlay = *list.friendlyLoadingView();
  EXPECT_EQ(overlay.superview(), &list);
  EXPECT_EQ(overlay.alpha(), 1);
  EXPECT_EQ(overlay.textLabel()->text(), "暂无数据!");
  EXPECT_EQ(overlay.textLabel()->alpha(), 1);
  // An empty result is not a failure, so the overlay offers no tap to reload.
  EXPECT_FALSE(overlay.isTappable());
  EXPECT_EQ(overlay.frame(), list.mTableView()->frame());
}

TEST_F(SameRealmTest, TheOwnCardShowsNoTimeAndOpensTheEditorWithIt) {
  selectCharacter();
  // The own card is made to match in both the user id and the selected character's id.
  Json mine = entry(kMe, 2);
  mine["characterId"] = "c1001";
  // Set with answer, not answerOnce, because the list by tag asks 383 again at the end of this
  // test.
  server_.answer("383", Answer::entity(Json::array({entry("30001"), mine})));
  auto page = push(std::make_shared<ZVSameRealmController>());
  ASSERT_TRUE(server_.waitForRequests("383", 1));
  settle();
  auto& list = *page->sameServerView();
  auto& table = *list.mTableView();
  auto other = std::dynamic_pointer_cast<SameRealmCell>(list.cellForRow(table, ui::IndexPath{0, 0}));
  auto own = std::dynamic_pointer_cast<SameRealmCell>(list.cellForRow(table, ui::IndexPath{0, 1}));
  EXPECT_FALSE(other->timeLabel->isHidden());
  EXPECT_TRUE(own->timeLabel->isHidden());
  EXPECT_EQ(list.getMySameRealm(), mine);
  snapshot("same-realm");

  // Set before the click, since the editor asks for the tag list as soon as it opens.
  server_.answer("385", Answer::entity(Json::array({tag("1", "求带飞"), tag("2", "夜猫子")})));
  page->rightButtonClick(nullptr);
  driver_.finishTransitions();
  auto* editor = dynamic_cast<CreateSameRealmController*>(top());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->sameRealmInfo(), mine);
  ASSERT_TRUE(server_.waitForRequests("385", 1));
  settle();
  EXPECT_EQ(editor->m_miaoshuTV()->text(), "一起玩");
  // The card's tags are matched to the server's list by id: the card names its tag 1 "标签1" while
  // the list calls it "求带飞", and it is chosen all the same.
  EXPECT_EQ(editor->tempTagIds(), (std::vector<std::string>{"1", "2"}));

  // A tag of a row opens the players with that tag.
  list.tagOnClick(*own, *dynamic_cast<SameRealmTagVIew*>(own->tempView->subviews()[0].get()), "2");
  driver_.finishTransitions();
  auto* byTag = dynamic_cast<SameRealmByTagController*>(top());
  ASSERT_NE(byTag, nullptr);
  // The id passed as the last argument decides. The view handed over is the row's first tag, whose
  // own id is "1".
  EXPECT_EQ(byTag->tagId, "2");
  ASSERT_TRUE(server_.waitForRequests("383", 2));
  settle();
  // This list asks for ten rows at a time, where the page asks for twenty.
  EXPECT_EQ(sent("383").back(), (Json{{"gameid", "1"}, {"characterId", "c1001"}, {"realm", "艾欧尼亚"},
                                      {"tagId", "2"}, {"firstResult", "0"}, {"maxSize", "10"}}));
}

TEST_F(SameRealmTest, AnEmptyFirstPageLeavesThePromptOverTheList) {
  selectCharacter();
  server_.answer("383", Answer::entity(Json::array()));
  auto page = push(std::make_shared<ZVSameRealmController>());
  ASSERT_TRUE(server_.waitForRequests("383", 1));
  settle();
  auto& overlay = *page->sameServerView()->friendlyLoadingView();
  EXPECT_NE(overlay.superview(), nullptr);
  EXPECT_EQ(overlay.textLabel()->text(), "暂无数据!");
  EXPECT_FALSE(overlay.isTappable());
}

TEST_F(SameRealmTest, WithoutACharacterNothingIsSent) {
  auto page = push(std::make_shared<ZVSameRealmController>());
  // Settling first gives a request the chance to go out; without it the check for none would prove
  // little.
  settle();
  EXPECT_TRUE(server_.requests("383").empty());
  page->sameServerView()->headerRefreshing();
  settle();
  EXPECT_TRUE(server_.requests("383").empty());
}

TEST_F(SameRealmTest, ATagSwitchReplacesTheRowsAlsoWhenTheNewTagHasNone) {
  server_.answerOnce("383", Answer::entity(entries(3)));
  auto list = std::make_shared<SameRealmByTagController>();
  // These fields go into the first request, so they must be set before the push.
  list->gameid = "1";
  list->characterId = "c1001";
  list->realm = "艾欧尼亚";
  list->tagId = "1";
  push(list);
  ASSERT_TRUE(server_.waitForRequests("383", 1));
  settle();
  ASSERT_EQ(list->m_tabelData().size(), 3u);
  server_.answerOnce("383", Answer::entity(Json::array()));
  auto cell = std::dynamic_pointer_cast<SameRealmCell>(list->cellForRow(*list->mTableView(), ui::IndexPath{0, 0}));
  auto tagView = std::make_shared<SameRealmTagVIew>(ui::Rect::make(0, 0, 10, 10));
  // Switching the tag starts again from the first page, so its empty answer clears the three rows.
  // An empty answer to a load-more means just that there is nothing further.
  list->tagOnClick(*cell, *tagView, "5");
  ASSERT_TRUE(server_.waitForRequests("383", 2));
  settle();
  EXPECT_EQ(sent("383").back()["tagId"], "5");
  EXPECT_TRUE(list->m_tabelData().empty());
  // An empty load-more keeps the rows.
  server_.answerOnce("383", Answer::entity(entries(2)));
  list->headerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("383", 3));
  settle();
  server_.answerOnce("383", Answer::entity(Json::array()));
  list->footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("383", 4));
  settle();
  EXPECT_EQ(sent("383").back()["firstResult"], "2");
  EXPECT_EQ(list->m_tabelData().size(), 2u);
}

// ---- The card editor ----

class CardEditorTest : public SameRealmTest {
 protected:
  // Opens the editor on a stack and returns it with its tags loaded. Without a card it creates
  // one, with a card it edits that one; the card has to be set before the push. EXPECT is used
  // because ASSERT cannot stand in a function that returns a value.
  std::shared_ptr<CreateSameRealmController> openEditor(Json card = nullptr) {
    server_.answer("385", Answer::entity(Json::array({tag("7", "语音开黑"), tag("3", "副本常客"), tag("12", "排位"),
                                                      tag("5", "休闲玩家"), tag("8", "新手")})));
    auto editor = std::make_shared<CreateSameRealmController>();
    editor->setGameid("1");
    editor->setCharacterInfo(Json{{"id", "c1001"}, {"gameid", "1"}, {"simpleRealm", "艾欧尼亚"}});
    if (!card.is_null()) editor->setSameRealmInfo(card);
    push(editor);
    EXPECT_TRUE(server_.waitForRequests("385", 1));
    settle();
    return editor;
  }
  // Runs the editor's tag handler with the view's own dictionary. A failed ASSERT here leaves this
  // helper but not the calling test.
  static void tap(CreateSameRealmController& editor, const std::string& id) {
    SameRealmTagVIew* view = editor.tagViewOf(id);
    ASSERT_NE(view, nullptr) << id;
    editor.tagOnClick(*editor.tempView(), *view, view->tagDict());
  }
};

TEST_F(CardEditorTest, TagsAreSentInTheOrderChosenAndNeverMoreThanThree) {
  auto editor = openEditor();
  EXPECT_EQ(editor->baseTitleLabel->text(), "创建同服");
  for (const char* id : {"7", "3", "12"}) tap(*editor, id);
  tap(*editor, "5");
  EXPECT_EQ(editor->showLabel()->text(), "最多只能选择3个标签");
  EXPECT_EQ(editor->tempTagIds(), (std::vector<std::string>{"7", "3", "12"}));
  EXPECT_EQ(editor->tagViewOf("5")->backgroundColor(), ui::Color::rgb255(237, 237, 237));
  EXPECT_EQ(editor->tagViewOf("7")->backgroundColor(), ui::Color::rgb255(104, 189, 255));
  // Tapping a chosen tag drops it and makes room for another. The selection goes from 7,3,12 to
  // 7,12 and, with the next tap, to 7,12,5, which is the order sent.
  tap(*editor, "3");
  EXPECT_EQ(editor->tagViewOf("3")->backgroundColor(), ui::Color::rgb255(237, 237, 237));
  tap(*editor, "5");

  bool posted = false;
  base::NotificationCenter::defaultCenter().addObserver(this, "changSameRealmData", nullptr,
                                                        [&](const base::Notification&) { posted = true; });
  server_.answer("384", Answer::entity(Json{{"sameRealmId", "88"}}));
  editor->createItem(nullptr);
  ASSERT_TRUE(server_.waitForRequests("384", 1));
  settle();
  // The empty message is accepted because tags are chosen. The next test shows that neither
  // message nor tags is refused before a request is sent.
  EXPECT_EQ(sent("384")[0], (Json{{"gameid", "1"}, {"characterId", "c1001"}, {"realm", "艾欧尼亚"},
                                  {"tagIds", "7,12,5"}, {"msg", ""}}));
  EXPECT_TRUE(posted);
  EXPECT_EQ(depth(), 1u) << "closed after the card went";
}

TEST_F(CardEditorTest, AMessageIsCutAtFifteenOnceTheCompositionEndsAndNothingAtAllIsRefused) {
  auto editor = openEditor();
  auto& field = *editor->m_miaoshuTV();
  editor->createItem(nullptr);
  EXPECT_EQ(editor->showLabel()->text(), "请把信息填写完整");
  EXPECT_TRUE(server_.requests("384").empty());

  field.becomeFirstResponder();
  ui::Keyboard::shared().setPrimaryLanguage("zh-Hans");
  // Exactly fifteen characters, the longest text that passes without an alert. The limit counts
  // characters, not bytes.
  field.insertText("一二三四五六七八九十一二三四五");
  EXPECT_EQ(editor->placeholderL()->text(), "");
  // The field now holds 15 + 3 = 18 characters, but cutting during a composition would destroy
  // what the input method is still working on. The limit is applied once the text is unmarked.
  field.setMarkedText("liu", ui::TextRange{0, 3});
  EXPECT_EQ(takeAlert(), "") << "no cut while composing";
  field.unmarkText();
  EXPECT_EQ(takeAlert(), "提示|请将字数控制在15个以内") << "the composition kept as typed is cut";
  EXPECT_EQ(field.text(), "一二三四五六七八九十一二三四五");
  field.insertText("六");
  EXPECT_EQ(takeAlert(), "提示|请将字数控制在15个以内");
  EXPECT_EQ(field.text(), "一二三四五六七八九十一二三四五");
  // A line break is refused outright, without the length alert's cut being needed.
  EXPECT_FALSE(field.insertText("\n"));
  EXPECT_EQ(field.text(), "一二三四五六七八九十一二三四五");

  // With a message, back asks first; "取消" stays.
  editor->backButtonClick(nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "您确定要放弃发布?");
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  driver_.finishTransitions();
  EXPECT_EQ(depth(), 2u);
  editor->backButtonClick(nullptr);
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  EXPECT_EQ(depth(), 1u);
}

// A tag list that cannot be had leaves the overlay's reload state where the tags would stand: from
// under the message box down to the top bar's height and 100 points above the bottom.
TEST_F(CardEditorTest, ATagListThatFailsLeavesTheReloadStateOverTheTagsPlace) {
  server_.answer("385", Answer::httpError(500));
  auto editor = std::make_shared<CreateSameRealmController>();
  editor->setGameid("1");
  push(editor);
  ASSERT_TRUE(server_.waitForRequests("385", 1));
  settle();
  const auto& overlay = editor->friendlyLoadingView;
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->superview(), editor->view().get());
  EXPECT_TRUE(editor->tempView()->isHidden());
  const ui::Size screen = ui::Screen::main().size();
  // The parts add up to startX + 130. The overlay ends startX + 100 above the bottom, so its
  // height is the screen's height less 2 * startX + 230.
  const double top = editor->startX + 10 + 100 + 20;
  EXPECT_EQ(overlay->frame(), ui::Rect::make(0, top, screen.width, screen.height - (editor->startX + 100) - top));
}

TEST_F(CardEditorTest, AnOwnCardIsChangedWithItsIdAndASecondTagListKeepsTheSelection) {
  Json card{{"sameRealmId", "41"}, {"msg", "老卡片"}, {"tagList", Json::array({tag("3", "副本常客"), tag("99", "旧标签")})}};
  auto editor = openEditor(card);
  EXPECT_EQ(editor->m_miaoshuTV()->text(), "老卡片");
  EXPECT_EQ(editor->tempTagIds(), (std::vector<std::string>{"3"})) << "a tag gone from the list is not chosen";
  tap(*editor, "8");
  // A second list in another order rebuilds the views, yet the selection stays in the order
  // chosen, including tag 8, which was tapped and is not on the card.
  editor->setTags(Json::array({tag("3", "副本常客"), tag("8", "新手"), tag("7", "语音开黑")}));
  EXPECT_EQ(editor->tempTagIds(), (std::vector<std::string>{"3", "8"}));
  EXPECT_EQ(editor->tagViewOf("8")->backgroundColor(), ui::Color::rgb255(104, 189, 255));
  EXPECT_EQ(editor->tagViewOf("7")->backgroundColor(), ui::Color::rgb255(237, 237, 237));

  // A card with an id is changed through 386 and carries its sameRealmId; a new one goes through
  // 384 without it.
  server_.answer("386", Answer::entity(Json{{"sameRealmId", "41"}}));
  editor->createItem(nullptr);
  ASSERT_TRUE(server_.waitForRequests("386", 1));
  settle();
  EXPECT_EQ(sent("386")[0], (Json{{"gameid", "1"}, {"characterId", "c1001"}, {"realm", "艾欧尼亚"},
                                  {"tagIds", "3,8"}, {"msg", "老卡片"}, {"sameRealmId", "41"}}));
}

}  // namespace

}  // namespace discover_fixture::same_realm_test
