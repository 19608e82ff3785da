// Creating a channel against the fake application server and upload host: the conditions gate,
// the kind choice, the name and icon with their limits, the introduction with its tags dialog,
// the nicknames with their preview and the create request, after which the new channel's
// screen lies directly on the screen that started the wizard.

#include <filesystem>
#include <fstream>

#include "ChannelsFixture.h"
#include "base/Folders.h"
#include "base/UserDefaults.h"
#include "channels/ChannelAbstractCell.h"
#include "channels/ChannelAbstractViewController.h"
#include "channels/ChannelCreateCategoryViewController.h"
#include "channels/ChannelCreateNameViewController.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/ChannelIntroduceViewController.h"
#include "channels/ChannelMakeNickName.h"
#include "channels/ChannelMakeNicknameViewController.h"
#include "channels/ChannelNewView.h"
#include "channels/CreateChannelDialog.h"
#include "channels/MyTextFiled.h"
#include "device/ImagePicker.h"
#include "support/FakeUploadHost.h"
#include "ui/AttributedString.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "widgets/DialogView.h"
#include "widgets/MTextView.h"
#include "widgets/ToastLabel.h"

namespace channels_fixture::channel_creation_test {

namespace {

// The count is of pieces, not bytes: fifteen times "海" is fifteen characters but 45 bytes in
// UTF-8. A count of zero gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The same channel serves as the answer to the create request and, through its inner object, to
// the information request, so the new screen ends with the same values whichever it reads last.
// The type and the member total are text here and become the numbers 3 and 1 on the screen.
const Json kCreated = {{"channel",
                        {{"id", "cg7"},
                         {"name", "海边小屋"},
                         {"type", "3"},
                         {"memberNickName", "成员"},
                         {"subscriberTotal", "1"},
                         {"comparison", "位"},
                         {"isGuanZhu", "1"},
                         {"ownerId", kMe}}}};

class ChannelCreationTest : public ChannelsTest {
 protected:
  // Every request the wizard makes gets a default answer here, and a test that needs another one
  // sets it again for the same code. The upload address is put in the environment before a page
  // exists that could read it.
  void SetUp() override {
    ChannelsTest::SetUp();
    select("1");
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
    server_.answer("222", Answer::entity({{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
    server_.answer("774", Answer::entity(Json::array({{{"conditions", "已绑定手机号码"}, {"isAllow", "1"}}})));
    server_.answer("776", Answer::entity({{"channelLabel", ""}}));
    server_.answer("759", Answer::entity(kCreated));
    server_.answer("760", Answer::entity({{"contentList", Json::array()}}));
    server_.answer("789", Answer::entity(kCreated["channel"]));
    const auto picture = test::temporaryHome() / "icon.png";
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // file is therefore complete before the picker can hand out its path.
    std::ofstream(picture, std::ios::binary) << ui::Image::solidColor(ui::Color::rgb255(200, 60, 30), {80, 80})->pngData();
    device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                   [picture](device::ImagePicker::Answer answer) { answer(picture); });
    // The notice counts as already shown, so it does not lie over the nickname page and take the
    // taps meant for it. The test of the notice removes this mark again.
    base::UserDefaults::standard().setBool(ChannelMakeNicknameViewController::kNoticeShownKey, true);
  }
  // The picker's source, the keyboard's language and the notice mark outlive a single test, so
  // each is put back for the next one. The folder of saved icons goes last, after the base class
  // has finished.
  void TearDown() override {
    device::ImagePicker::resetForTesting();
    ui::Keyboard::shared().setPrimaryLanguage("");
    base::UserDefaults::standard().removeObjectForKey(ChannelMakeNicknameViewController::kNoticeShownKey);
    ChannelsTest::TearDown();
    std::filesystem::remove_all(base::Folders::documents() / ChannelCreateNameViewController::kIconFolder);
  }

  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    // A stack is made just when there is none. A test that resets navigation_ therefore starts
    // over on a new one, while further pushes pile up on the present one. The layout pass gives
    // the views their frames before a test taps them.
    if (!navigation_) show(std::make_shared<BaseViewController>());
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    window_->layoutIfNeeded();
    return screen;
  }
  template <class Screen>
  Screen* topAs() {
    // A tap may start an animated push, so the transition is finished before the top is read. The
    // result is null when the top is another kind of screen.
    driver_.finishTransitions();
    return dynamic_cast<Screen*>(top());
  }
  static std::string toastOf(const BaseViewController& page) {
    return page.showLabel() ? page.showLabel()->text() : "";
  }
  // The button opens an action sheet, and its album entry leads to the source set in SetUp, which
  // answers at once with the picture. The loops are then drained so that work queued by the answer
  // is done. A failed ASSERT leaves this helper, not the test that called it.
  void pickIcon(ChannelCreateNameViewController& page) {
    driver_.tap(*page.iconButton());
    driver_.finishTransitions();
    ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
    driver_.finishTransitions();
    base::drainAllLoops();
  }
  // The text goes through the keyboard, so the field's counting and cutting run as they do for a
  // person. The keyboard writes to the first responder, so the field must become that before the
  // text is inserted.
  void typeInto(ui::TextField& field, const std::string& text) {
    field.setText("");
    ASSERT_TRUE(field.becomeFirstResponder());
    ui::Keyboard::shared().insertText(text);
  }

  test::FakeUploadHost host_;
};

// ---- Conditions and kinds ----

TEST_F(ChannelCreationTest, TheButtonGoesOnOnlyWhenEveryConditionIsMet) {
  struct Case {
    const char* name;
    Json list;
    bool enabled;
  };
  // The mark may be text or a number, as "1" and 0 show. A 0 or a missing mark in one condition
  // disables the button, a "2" does not, and an empty list has nothing to hold it back.
  const Case cases[] = {
      {"one not met", Json::array({{{"conditions", "甲"}, {"isAllow", "1"}}, {{"conditions", "乙"}, {"isAllow", 0}}}),
       false},
      {"neither 0 nor 1", Json::array({{{"conditions", "甲"}, {"isAllow", "2"}}}), true},
      {"without a mark", Json::array({{{"conditions", "甲"}}}), false},
      {"none", Json::array(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.answer("774", Answer::entity(c.list));
    // Dropping the stack makes push build a new one, so each case has a page that loads its own
    // list.
    navigation_.reset();
    auto page = push(std::make_shared<ChannelAbstractViewController>());
    settle();
    EXPECT_EQ(page->createButton()->isEnabled(), c.enabled);
    ASSERT_EQ(page->tableView()->numberOfRows(0), static_cast<int64_t>(c.list.size()));
    if (!c.list.empty()) {
      auto cell = std::dynamic_pointer_cast<ChannelAbstractCell>(page->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
      ASSERT_TRUE(cell);
      EXPECT_EQ(cell->lable()->text(), "甲");
      // The picture is stricter than the button: "1" alone gives channelAbstract-2. A mark of "2"
      // shows channelAbstract-1 although the button is enabled.
      EXPECT_EQ(cell->image()->image(),
                ui::Image::named(GameCommon::fieldText(c.list[0], "isAllow") == "1" ? "channelAbstract-2"
                                                                                    : "channelAbstract-1"));
    }
    EXPECT_FALSE(server_.requests("774").back().envelope.contains("params")) << "sent without parameters";
  }
}

TEST_F(ChannelCreationTest, EachKindRowOpensTheNameStepWithItsType) {
  struct Case {
    int64_t row;
    const char* name;
    int64_t type;
  };
  // The order of the rows is not the order of the types: the first row stands for type 2 and the
  // second for type 1, so the type cannot be taken from the row's index.
  for (const Case& c : {Case{0, "图文", 2}, Case{1, "文字", 1}, Case{2, "投票", 3}}) {
    SCOPED_TRACE(c.name);
    navigation_.reset();
    auto kinds = push(std::make_shared<ChannelCreateCategoryViewController>());
    EXPECT_EQ(kinds->nameArray()[static_cast<size_t>(c.row)], c.name);
    auto cell = kinds->m_tableView()->cellForRow(ui::IndexPath::forRow(c.row, 0));
    ASSERT_TRUE(cell);
    driver_.tap(*cell);
    auto* next = topAs<ChannelCreateNameViewController>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->channelType(), c.type);
  }
}

// ---- Name and icon ----

TEST_F(ChannelCreationTest, TheNameIsCountedCutAndChecked) {
  auto page = push(std::make_shared<ChannelCreateNameViewController>());
  page->setChannelType(3);
  auto& field = *page->nameField();
  EXPECT_EQ(page->countLabel()->text(), "") << "create mode counts from the first change";
  // The label tells how many units are left, not how many are used: fifteen characters leave 0 of
  // 15, and the emptied field further down shows 15/15.
  typeInto(field, repeat("海", 15));
  EXPECT_EQ(page->countLabel()->text(), "0/15");
  ui::Keyboard::shared().insertText("🌊");
  EXPECT_EQ(field.text(), repeat("海", 15)) << "cut to 15 units";
  // The emoji takes two UTF-16 units, so the text has 14 + 2 = 16. A cut at 15 would split the
  // pair, so the whole emoji goes and fourteen units remain.
  typeInto(field, repeat("海", 14) + "🌊");
  EXPECT_EQ(field.text(), repeat("海", 14)) << "an emoji crossing the limit goes whole";
  typeInto(field, "x");
  ui::Keyboard::shared().deleteBackward();
  EXPECT_EQ(page->countLabel()->text(), "15/15");

  struct Case {
    std::string name;
    bool icon;
    const char* refusal;
  };
  // The order matters: the first case picks an icon and the second uses the same page with it, so
  // their refusals can come from the name alone. The third starts on a new page without an icon
  // and has a valid name of five characters.
  const Case cases[] = {{"   ", true, "频道名不能为空"},
                        {repeat("a", 16), true, "超过最大长度了"},
                        {"海边 小屋", false, "尚未设置群头像"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    if (c.icon && page->iconPath().empty()) pickIcon(*page);
    if (!c.icon) {
      navigation_.reset();
      page = push(std::make_shared<ChannelCreateNameViewController>());
    }
    page->nameField()->setText(c.name);  // set as it is, past the typing cut
    driver_.tap(*page->nextButton());
    EXPECT_EQ(toastOf(*page), c.refusal);
    EXPECT_EQ(top(), page.get());
  }
  // The first two refusals happen with an icon already picked, so this shows that picking alone
  // uploads nothing and that a refused name stops before the upload.
  EXPECT_TRUE(host_.uploads().empty());
}

TEST_F(ChannelCreationTest, EditModesTrimOnlyTheEndsAndHandTheTextBack) {
  struct NameDelegate : ChannelEditNameDelegate {
    std::string got;
    void comeBackChannelNameWithController(ChannelCreateNameViewController&, const std::string& name) override {
      got = name;
    }
  } names;
  auto rename = std::make_shared<ChannelCreateNameViewController>();
  // The edit mode and the old name are set before the push, because the page is arranged as it
  // loads: no icon button, the name row moved up to 20, and a count of 15 - 2 = 13 left.
  rename->setIsEditChannelName(true);
  rename->setEditName("旧名");
  rename->setDelegate(&names);
  push(rename);
  EXPECT_TRUE(rename->iconButton()->isHidden());
  EXPECT_EQ(rename->nameRow()->frame().y(), 20);
  EXPECT_EQ(rename->countLabel()->text(), "13/15");
  // The blanks at both ends go and the one between the words stays. The page then hands the name
  // to its delegate and leaves the stack.
  rename->nameField()->setText("  海边 小屋 ");
  driver_.tap(*rename->nextButton());
  EXPECT_EQ(names.got, "海边 小屋");
  EXPECT_NE(top(), rename.get());

  struct IntroDelegate : ChannelEditIntroduceDelegate {
    std::string got;
    void comeBackChannelIntroduceWithController(ChannelIntroduceViewController&, const std::string& text) override {
      got = text;
    }
  } intros;
  auto intro = std::make_shared<ChannelIntroduceViewController>();
  intro->setIsEditChannelIntroduce(true);
  intro->setEditIntroduce("旧的介绍");
  intro->setDelegate(&intros);
  push(intro);
  intro->textView()->textView()->setText(" 每天 一起 看海吹风聊天 ");
  driver_.tap(*intro->nextButton());
  EXPECT_EQ(intros.got, "每天 一起 看海吹风聊天");
  // Settling first gives a stray tag request time to reach the server, so the empty list that
  // follows means that none was sent.
  settle();
  EXPECT_TRUE(server_.requests("776").empty()) << "no tags in edit mode";
}

// ---- Introduction ----

TEST_F(ChannelCreationTest, TheIntroductionCountsLatinAsHalfAndFoundTagsAreConfirmed) {
  auto page = std::make_shared<ChannelIntroduceViewController>();
  // The page is pushed alone, so the test supplies what the earlier steps would have passed on.
  // The same three values must arrive at the nickname page at the end.
  page->setChannelType(3);
  page->setChannelName("海边小屋");
  page->setChannelIcon("icon-key");
  push(page);
  auto& text = *page->textView()->textView();
  // A Latin letter counts as half a character: 18 of them make 9, below the minimum of 10. The 19
  // used further down make 9.5 and are accepted, so a half is rounded up.
  text.setText(repeat("a", 18));
  driver_.tap(*page->nextButton());
  EXPECT_EQ(toastOf(*page), "请至少输入10个字");
  text.setText(repeat("字", 141));
  driver_.tap(*page->nextButton());
  EXPECT_EQ(toastOf(*page), "超过最大长度了");
  settle();
  EXPECT_TRUE(server_.requests("776").empty());

  server_.answer("776", Answer::entity({{"channelLabel", "攻略"}}));
  text.setText(repeat("a", 19));
  driver_.tap(*page->nextButton());
  // The dialog depends on the server's answer about the tags, so it is not there right after the
  // tap and has to be waited for.
  ASSERT_TRUE(test::pumpMainUntil([&] { return page->dialog() != nullptr; }));
  EXPECT_EQ(sent("776"), (std::vector<Json>{Json{{"intro", repeat("a", 19)}, {"gameid", "1"}, {"characterId", "c1"}}}));
  const auto& message = page->dialog()->dialogView()->msgView()->attributedText();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->string(), "你的描述中包含了攻略等关键字，Zorvi会尝试将你的频道推送给有相同爱好的玩家");
  ui::TextRange coloured;
  // The eight characters before the tag take the places 0 to 7, so the tag starts at 8 and is two
  // long. The colour must cover exactly that range and be gone at 10.
  EXPECT_EQ(message->attributesAt(8, &coloured).foregroundColor, ui::Color::rgb255(116, 139, 197));
  EXPECT_EQ(coloured, (ui::TextRange{8, 2}));
  EXPECT_NE(message->attributesAt(10).foregroundColor, ui::Color::rgb255(116, 139, 197));
  EXPECT_EQ(top(), page.get()) << "nothing goes on before the confirmation";

  driver_.tap(*page->dialog()->dialogView()->okBtn());
  auto* next = topAs<ChannelMakeNicknameViewController>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->intro(), repeat("a", 19));
  EXPECT_EQ(next->channelName(), "海边小屋");
  EXPECT_EQ(next->channelIcon(), "icon-key");
  EXPECT_EQ(next->channelType(), 3);
}

TEST_F(ChannelCreationTest, TheDialogsCancelClosesItWithoutAListenerAndItsNextLeavesItToTheListener) {
  struct Listener : CreateChannelDialogDelegate {
    int ok = 0;
    void okOnclick(CreateChannelDialog&) override { ++ok; }
  } listener;
  // Both turns make the same taps. Without a listener the confirming tap reaches nobody, and with
  // one it is counted, so the total after the loop is 1.
  for (const bool withListener : {false, true}) {
    SCOPED_TRACE(withListener);
    auto dialog = std::make_shared<CreateChannelDialog>(ui::Screen::main().bounds(), std::string("确认吗"));
    if (withListener) dialog->setDelegate(&listener);
    dialog->showWithAnimated(false);
    ASSERT_TRUE(dialog->wd());
    EXPECT_EQ(dialog->wd()->alpha(), 1.0) << "shown at once";
    driver_.tap(*dialog->dialogView()->okBtn());
    // The wait is there to let a closing fade run out, had the confirming tap started one.
    // Cancelling does start one, so the second check waits a little longer than kFadeDuration.
    driver_.wait(1);
    EXPECT_TRUE(dialog->wd()) << "下一步 leaves the dialog up";
    driver_.tap(*dialog->dialogView()->cancelBtn());
    driver_.wait(CreateChannelDialog::kFadeDuration + 0.1);
    EXPECT_FALSE(dialog->wd()) << "返回修改 closes it";
  }
  EXPECT_EQ(listener.ok, 1);
}

// ---- Nicknames and the create request ----

TEST_F(ChannelCreationTest, EmptyNicknamesSendTheirDefaultsAndTheNewChannelLiesOnTheStart) {
  auto start = std::make_shared<BaseViewController>();
  show(start);
  // The whole wizard lies on the stack, as after a real walk through it: the start, these four
  // screens and the nickname page make six. Two must remain after creation, the start and the new
  // channel.
  for (auto screen : std::vector<std::shared_ptr<ui::ViewController>>{
           std::make_shared<ChannelAbstractViewController>(), std::make_shared<ChannelCreateCategoryViewController>(),
           std::make_shared<ChannelCreateNameViewController>(), std::make_shared<ChannelIntroduceViewController>()})
    navigation_->pushViewController(screen, false);
  auto page = std::make_shared<ChannelMakeNicknameViewController>();
  page->setChannelType(3);
  page->setChannelName("海边小屋");
  page->setIntro("一起看海的频道，欢迎大家来");
  page->setChannelIcon("icon-key");
  push(page);
  settle();

  EXPECT_EQ(page->titleLabel()->attributedText()->string(), "[主人]海边小屋里有150[位][成员]正在等着您的频道成立");
  const auto& preview = *page->titleLabel()->attributedText();
  const ui::Color blue = ui::Color::rgb255(161, 189, 213);
  // The colour takes in the brackets: place 0 is the opening bracket of the master's name and
  // place 15 the closing one after the quantifier. Place 4 is the first character of the channel's
  // name, which stays black.
  EXPECT_EQ(preview.attributesAt(0).foregroundColor, blue);
  EXPECT_EQ(preview.attributesAt(4).foregroundColor, ui::Color::black());
  EXPECT_EQ(preview.attributesAt(15).foregroundColor, blue);
  // The preview shows the default name, but the field itself is empty, so all three units are
  // still free. The defaults enter the request when it is built.
  EXPECT_EQ(page->masterRow()->textCountLabel()->text(), "3/3");

  driver_.tap(*page->doneButton());
  // The page is marked as created once the server has answered, so the test waits for that mark
  // before it reads the message and the stack.
  ASSERT_TRUE(test::pumpMainUntil([&] { return page->created(); }));
  EXPECT_EQ(toastOf(*page), "创建成功");
  const Json params = sent("759").at(0);
  EXPECT_EQ(params, (Json{{"name", "海边小屋"},
                          {"gameid", "1"},
                          {"type", 3},
                          {"intro", "一起看海的频道，欢迎大家来"},
                          {"masterNickName", "主人"},
                          {"memberNickName", "成员"},
                          {"comparison", "位"},
                          {"characterId", "c1"},
                          {"channelIcon", "icon-key"}}));
  EXPECT_TRUE(params["type"].is_number());
  driver_.finishTransitions();
  ASSERT_EQ(depth(), 2u) << "the wizard left the stack";
  EXPECT_EQ(navigation_->viewControllers()[0].get(), start.get());
  auto* detail = dynamic_cast<ChannelDetailViewController*>(top());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->channelId, "cg7");
  EXPECT_EQ(detail->type, 3);
  EXPECT_EQ(detail->subscriberTotal, 1);
  EXPECT_EQ(detail->channelName, "海边小屋");

  // The page has left the stack but the test still holds it, so its action can be called once
  // more. The count of create requests must stay at one.
  page->rightButtonAction();
  settle();
  EXPECT_EQ(server_.requests("759").size(), 1u) << "a made channel is not made twice";

  // The wizard's screens are gone, and with them, in its time, their toast.
  const std::shared_ptr<ToastLabel> toast = page->showLabel();
  // The toast is taken from the page before this last reference of the test is dropped. It must
  // still be on screen afterwards, and go when its time is over without the test holding the page.
  page.reset();
  ASSERT_TRUE(toast && toast->superview());
  driver_.wait(BaseViewController::kToastDuration + 0.1);
  EXPECT_FALSE(toast->superview());
}

TEST_F(ChannelCreationTest, NicknameRowsCountAndLimitWhatIsTyped) {
  // The type "0" lets the create request succeed without opening a channel, so the page stays on
  // top and its fields can still be read after the tap.
  server_.answer("759", Answer::entity({{"channel", {{"id", "x"}, {"type", "0"}}}}));
  auto page = std::make_shared<ChannelMakeNicknameViewController>();
  page->setChannelName("屋");
  push(page);
  auto& quantifier = *page->quantifierRow()->textFiled();
  // The quantifier has room for one unit and an emoji needs two, so nothing of it can stay. One
  // ideograph fits and leaves 0 of 1.
  typeInto(quantifier, "🌊");
  EXPECT_EQ(quantifier.text(), "") << "no emoji as a quantifier";
  typeInto(quantifier, "个");
  EXPECT_EQ(page->quantifierRow()->textCountLabel()->text(), "0/1");
  auto& master = *page->masterRow()->textFiled();
  typeInto(master, "团长");
  ui::Keyboard::shared().insertText("🌊");
  EXPECT_EQ(master.text(), "团长") << "2 + 2 units of an emoji reach 4";
  typeInto(master, "老 大");
  // The nine bytes are two brackets, two ideographs of three bytes each, and the blank. The
  // preview shows the blank, but the request further down sends the name without it.
  EXPECT_EQ(page->titleLabel()->attributedText()->string().substr(0, 9), "[老 大]") << "the preview keeps blanks";
  ui::Keyboard::shared().setPrimaryLanguage("zh-Hans");
  auto& member = *page->memberRow()->textFiled();
  member.setText("");
  ASSERT_TRUE(member.becomeFirstResponder());
  // Four characters are committed at once and the row holds three, so the last is cut.
  ui::Keyboard::shared().insertText("兄弟们呀");
  EXPECT_EQ(member.text(), "兄弟们") << "cut once committed";
  member.setText("");
  // Marked text is still being composed, so its nine letters may stand past the limit of three.
  // Cutting them here would break the input before the person has chosen a word.
  ASSERT_TRUE(ui::Keyboard::shared().setMarkedText("chengyuan", {9, 0}));
  EXPECT_EQ(member.text(), "chengyuan") << "a composition is left whole while it goes on";
  driver_.tap(*page->doneButton());
  // The click ended the typing first, what was composed kept as typed and so cut to the row's
  // three before the names were checked.
  EXPECT_FALSE(member.isFirstResponder());
  EXPECT_EQ(member.text(), "che");
  EXPECT_EQ(page->memberRow()->textCountLabel()->text(), "0/3");
  settle();
  ASSERT_EQ(server_.requests("759").size(), 1u);
  EXPECT_EQ(sent("759")[0]["masterNickName"], "老大");
  EXPECT_EQ(sent("759")[0]["memberNickName"], "che");
  EXPECT_EQ(top(), page.get()) << "a type outside 1 to 3 opens nothing";
}

TEST_F(ChannelCreationTest, TheNicknameNoticesPictureStandsCentredInsideItsCard) {
  // The notice is built by itself at the size of the screen, without a page, so the positions
  // checked are those its own construction gives.
  auto notice = std::make_shared<ChannelNewView>(ui::Rect::make(0, 0, 320, 568));
  ASSERT_EQ(notice->subviews().size(), 1u);
  const auto& card = notice->subviews().front();
  std::shared_ptr<ui::ImageView> picture;
  for (const auto& view : card->subviews()) {
    if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view)) picture = image;
  }
  ASSERT_TRUE(picture);
  const ui::Rect inCard = picture->frame();
  // The picture is 300 points wide and measured in the card's own coordinates. An equal middle
  // alone would also hold for a picture wider than the card, so both edges are checked too.
  EXPECT_EQ(inCard.size, (ui::Size{300, 139}));
  EXPECT_DOUBLE_EQ(inCard.midX(), card->bounds().midX());
  EXPECT_GE(inCard.minX(), 0);
  EXPECT_LE(inCard.maxX(), card->bounds().width());
}

TEST_F(ChannelCreationTest, TheNicknameNoticeShowsOncePerDevice) {
  // SetUp marks the notice as shown, so the mark must go before the first page is pushed.
  base::UserDefaults::standard().removeObjectForKey(ChannelMakeNicknameViewController::kNoticeShownKey);
  // The search covers the direct subviews of the page and gives null when none of them is the
  // notice, which serves both as "not shown" and as "closed by its button".
  const auto noticeOn = [](ChannelMakeNicknameViewController& page) -> std::shared_ptr<ChannelNewView> {
    for (const auto& view : page.view()->subviews())
      if (auto notice = std::dynamic_pointer_cast<ChannelNewView>(view)) return notice;
    return nullptr;
  };
  auto first = push(std::make_shared<ChannelMakeNicknameViewController>());
  auto notice = noticeOn(*first);
  ASSERT_TRUE(notice);
  driver_.tap(*notice->okButton());
  EXPECT_FALSE(noticeOn(*first));
  // The user changes while the mark set by the first page stays, so the second page stays without
  // a notice only if the mark does not depend on the user. The former id is put back at the end.
  base::UserDefaults::standard().setString("MyUserId", "10002");
  auto second = push(std::make_shared<ChannelMakeNicknameViewController>());
  EXPECT_FALSE(noticeOn(*second)) << "also for another user";
  base::UserDefaults::standard().setString("MyUserId", kMe);
}

}  // namespace

}  // namespace channels_fixture::channel_creation_test
