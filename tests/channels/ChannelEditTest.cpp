// Editing a channel against the fake application server and upload host: the rows of the
// working copy, what the editors hand back, the save that uploads a new icon before "788", the
// question on leaving unsaved changes, the one-text editor, and the management menu.

#include <filesystem>
#include <fstream>

#include "ChannelsFixture.h"
#include "base/Folders.h"
#include "channels/ChannelCreateNameViewController.h"
#include "channels/ChannelEditControler.h"
#include "channels/ChannelEditHeadCell.h"
#include "channels/ChannelInfoCell.h"
#include "channels/ChannelIntroduceViewController.h"
#include "channels/ChannelMakeNickName.h"
#include "channels/EditChannelOtherController.h"
#include "channels/ManagerChannelCell.h"
#include "channels/ManagerChannelController.h"
#include "channels/MyTextFiled.h"
#include "device/ImagePicker.h"
#include "support/FakeUploadHost.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"
#include "web/OtherWebViewController.h"

namespace channels_fixture::channel_edit_test {

namespace {

// The record behind the six rows of the edit screen. It carries the quantifier under "comparison",
// while the parameters of "788" carry it under "comparsion", so the two sets of keys can't be
// swapped when an expectation is written.
const Json kChannel = {{"id", "cg7"},          {"name", "海边小屋"},       {"channelIcon", "old-icon"},
                       {"persistIntro", "看海"}, {"masterNickName", "主人"}, {"memberNickName", "成员"},
                       {"comparison", "位"}};

// Runs the edit screen against doubles on both sides: server_ answers the requests, host_ takes
// the icon, the photo library hands over a fixed picture, and updated_ collects what each
// "updataChannelInfo" carries. The tests wait on updated_ to know that a save has come through.
class ChannelEditTest : public ChannelsTest {
 protected:
  void SetUp() override {
    ChannelsTest::SetUp();
    select("1");
    // host_ is a member and so new for each test. Its address has to be put in the environment
    // every time, and the last argument 1 lets it replace the one left by the test before.
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
    server_.answer("222", Answer::entity({{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
    // The name answered differs from every name a test types or opens with, so a check for it can
    // tell the server's answer from the page's working copy.
    server_.answer("788", Answer::entity(Json{{"id", "cg7"}, {"name", "改名"}}));
    const auto picture = test::temporaryHome() / "icon.png";
    // The stream is a temporary, closed at the end of this statement, so the picture is completely
    // on disk before the picker can hand out its path.
    std::ofstream(picture, std::ios::binary) << ui::Image::solidColor(ui::Color::rgb255(30, 60, 200), {80, 80})->pngData();
    device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                   [picture](device::ImagePicker::Answer answer) { answer(picture); });
    // The object is copied because the pointer belongs to the poster. A notification without an
    // object is stored as a null value, so it still ends a wait for updated_ to fill.
    base::NotificationCenter::defaultCenter().addObserver(this, "updataChannelInfo", nullptr,
                                                          [this](const base::Notification& note) {
                                                            updated_.push_back(note.object ? *static_cast<const Json*>(note.object) : Json());
                                                          });
  }
  // The picker and the keyboard are shared by the whole process and have to be put back. The icon
  // folder goes last, after the base class has taken down its part; remove_all accepts a folder
  // that was never made.
  void TearDown() override {
    device::ImagePicker::resetForTesting();
    ui::Keyboard::shared().setPrimaryLanguage("");
    ChannelsTest::TearDown();
    std::filesystem::remove_all(base::Folders::documents() / ChannelCreateNameViewController::kIconFolder);
  }

  // A plain screen is put underneath first, so that leaving has somewhere to land and a test can
  // compare top() with start_. The transitions and the layout are finished here because the tests
  // ask the table for its cells straight away.
  std::shared_ptr<ChannelEditControler> open(const Json& channel = kChannel) {
    start_ = std::make_shared<BaseViewController>();
    show(start_);
    auto page = std::make_shared<ChannelEditControler>();
    page->setChannelInfo(channel);
    navigation_->pushViewController(page, false);
    driver_.finishTransitions();
    window_->layoutIfNeeded();
    return page;
  }
  // Calls the table's delegate directly instead of touching the screen, so the row needn't be in
  // view.
  void tapRow(ChannelEditControler& page, int64_t row) {
    page.tableView()->delegate()->didSelectRow(*page.tableView(), ui::IndexPath::forRow(row, 0));
    driver_.finishTransitions();
  }
  // Reads the rows in table order: icon, name, introduction, owner's nickname, members' nickname,
  // quantifier. The index in this list is therefore the row to give tapRow, 1 for the name and 5
  // for the quantifier. A row without "intro" counts as empty.
  std::vector<std::string> values(const ChannelEditControler& page) const {
    std::vector<std::string> out;
    for (const auto& row : page.m_resultArray()) out.push_back(row.value("intro", ""));
    return out;
  }

  test::FakeUploadHost host_;
  std::shared_ptr<BaseViewController> start_;
  std::vector<Json> updated_;
};

TEST_F(ChannelEditTest, EditorsChangeTheWorkingCopyAndTheSaveSendsAllSevenValues) {
  auto page = open();
  EXPECT_EQ(values(*page), (std::vector<std::string>{"old-icon", "海边小屋", "看海", "主人", "成员", "位"}));
  // The name editor.
  tapRow(*page, 1);
  auto* name = dynamic_cast<ChannelCreateNameViewController*>(top());
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->isEditChannelName());
  EXPECT_EQ(name->nameField()->text(), "海边小屋");
  // The blank inside the name is deliberate input: it is expected in the row and in the request,
  // whereas the one-text editor takes blanks out.
  name->nameField()->setText("山间 小屋");
  driver_.tap(*name->nextButton());
  driver_.finishTransitions();
  // The quantifier's one-text editor: emptied, it gives back its placeholder.
  tapRow(*page, 5);
  auto* other = dynamic_cast<EditChannelOtherController*>(top());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->titleString(), "编辑量词");
  EXPECT_EQ(other->nickNameView()->textFiled()->text(), "位");
  // Two blanks leave nothing once blanks are removed, so the placeholder 位 comes back. It equals
  // the old value, which is why only the name differs in the rows checked below.
  other->nickNameView()->textFiled()->setText("  ");
  driver_.tap(*other->doneButton());
  driver_.finishTransitions();
  EXPECT_EQ(top(), page.get());
  EXPECT_TRUE(page->isChang());
  EXPECT_EQ(values(*page), (std::vector<std::string>{"old-icon", "山间 小屋", "看海", "主人", "成员", "位"}));

  driver_.tap(*page->finishButton());
  EXPECT_EQ(alertMessage(), "七日内只能修改一次");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  // The answer arrives through the main loop, so the test pumps until the notification is in. By
  // then "788" has been sent and its parameters can be read.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !updated_.empty(); }));
  // Comparing the whole list proves three things at once: a single request went out, it has no
  // further keys, and the values that weren't edited travel along with the new name.
  EXPECT_EQ(sent("788"), (std::vector<Json>{Json{{"channelId", "cg7"},
                                                  {"channelIcon", "old-icon"},
                                                  {"name", "山间 小屋"},
                                                  {"persistIntro", "看海"},
                                                  {"masterNickName", "主人"},
                                                  {"memberNickName", "成员"},
                                                  {"comparsion", "位"}}}));
  EXPECT_EQ(updated_[0]["name"], "改名") << "the answer travels as the object";
  EXPECT_TRUE(host_.uploads().empty()) << "no new icon, no upload";
  driver_.finishTransitions();
  EXPECT_EQ(top(), start_.get()) << "closed without asking";
}

TEST_F(ChannelEditTest, ANewIconGoesUpBeforeTheSaveAndAFailedUploadSendsNothing) {
  auto page = open(Json{{"id", "cg7"}});
  auto head = std::dynamic_pointer_cast<ChannelEditHeadCell>(page->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(head);
  EXPECT_EQ(head->msgLabel()->text(), "点击图片更换频道头像");
  driver_.tap(*head->headImageView());
  driver_.finishTransitions();
  ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
  // The picked picture is handled on the loops, so they have to run dry before imagePath() is
  // read.
  base::drainAllLoops();
  ASSERT_FALSE(page->imagePath().empty());
  // The picker gave icon.png, so this name shows that the page holds a file of its own and not the
  // picker's path.
  EXPECT_EQ(std::filesystem::path(page->imagePath()).filename(), "channelIcon.jpg");

  // Has to be set before the finish button is confirmed, since the upload starts from there.
  host_.failWith(500, "down");
  driver_.tap(*page->finishButton());
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  // The question was closed by 确定 just above, so the next alert to appear is the one about the
  // failed upload.
  ASSERT_TRUE(test::pumpMainUntil([&] { return ui::UiTestDriver::visibleAlert() != nullptr; }));
  EXPECT_EQ(alertMessage(), ChannelEditControler::kUploadFailedText);
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  driver_.wait(0.5);
  EXPECT_FALSE(page->hud->isShowing());
  // Gives a late request time to reach the server; without it the check for no "788" could pass
  // merely by being too early.
  settle();
  EXPECT_TRUE(server_.requests("788").empty());
}

TEST_F(ChannelEditTest, OnlyTheIconChangedUploadsItThenSendsItsKeyWithTheRestUnchanged) {
  auto page = open();
  auto head = std::dynamic_pointer_cast<ChannelEditHeadCell>(page->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
  driver_.tap(*head->headImageView());
  driver_.finishTransitions();
  ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
  base::drainAllLoops();
  driver_.tap(*page->finishButton());
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(test::pumpMainUntil([&] { return !updated_.empty(); }));
  ASSERT_EQ(host_.uploads().size(), 1u);
  const Json params = sent("788").at(0);
  // Compares with the key the host received in the upload form, so the test needn't know how a key
  // is made up, only that upload and save use the same one.
  EXPECT_EQ(params["channelIcon"], host_.uploads()[0].fields.at("key"));
  EXPECT_EQ(params["name"], "海边小屋");
  EXPECT_EQ(params["comparsion"], "位");
}

TEST_F(ChannelEditTest, LeavingAfterAChangeAsksFirst) {
  struct Case {
    const char* name;
    bool pinch;
    const char* button;
    bool leaves;
  };
  const Case cases[] = {{"back, stay", false, "取消", false}, {"back, leave", false, "确定", true}, {"pinch, leave", true, "确定", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = open();
    // The page is left and then pushed again as the same object; the shared pointer held here
    // keeps it alive in between.
    page->backButtonClick(nullptr);
    driver_.finishTransitions();
    ASSERT_EQ(top(), start_.get()) << "unchanged: leaves at once";
    navigation_->pushViewController(page, false);
    driver_.finishTransitions();
    // Does what the one-text editor does on finishing: it hands the page a text and the key of the
    // value it belongs to. This marks the page as changed without going through the editor's
    // screen.
    page->comeBackChannelOtherWithController(*std::make_shared<EditChannelOtherController>(), "团长", "masterNickName");
    // Two ways out lead to the same question, so both are driven.
    if (c.pinch)
      page->ceshi();
    else
      page->backButtonClick(nullptr);
    EXPECT_EQ(alertMessage(), "您这样返回是没有保存的喔！");
    ASSERT_TRUE(driver_.pressAlertButton(c.button));
    driver_.finishTransitions();
    EXPECT_EQ(top() == page.get(), !c.leaves);
  }
  settle();
  EXPECT_TRUE(server_.requests("788").empty());
}

TEST_F(ChannelEditTest, TheOneTextEditorRefusesAnEmojiPastItsMaximumAndRemovesBlanks) {
  // Records what the editor hands back. The key matters as much as the text, because it is how the
  // receiver knows which value was edited.
  struct Back : ChannelEditOtherDelegate {
    std::string value, key;
    void comeBackChannelOtherWithController(EditChannelOtherController&, const std::string& text,
                                            const std::string& type) override {
      value = text;
      key = type;
    }
  } back;
  show(std::make_shared<BaseViewController>());
  auto page = std::make_shared<EditChannelOtherController>();
  page->setMaxText(3);
  page->setPlaceholder("主人");
  page->setDefaultText("");
  page->setTitleString("编辑主人昵称");
  page->setKeyType("masterNickName");
  page->setDelegate(&back);
  navigation_->pushViewController(page, false);
  driver_.finishTransitions();
  auto& field = *page->nickNameView()->textFiled();
  // The field is empty and the label reads 3/3, so the first number is what may still be typed,
  // not what has been typed.
  EXPECT_EQ(page->nickNameView()->textCountLabel()->text(), "3/3");
  // The shared keyboard types into the field that has the focus, so without this the insertions
  // below would not reach it.
  ASSERT_TRUE(field.becomeFirstResponder());
  ui::Keyboard::shared().insertText("🌊");
  EXPECT_EQ(field.text(), "🌊") << "2 units into an empty field";
  field.setText("ab");
  ui::Keyboard::shared().insertText("🌊");
  EXPECT_EQ(field.text(), "ab") << "2 + 2 > 3";
  // Three units, exactly the maximum, with the blank in the middle: the result "ab" shows that
  // inner blanks go too, not only those at the ends.
  field.setText("a b");
  driver_.tap(*page->doneButton());
  EXPECT_EQ(back.value, "ab");
  EXPECT_EQ(back.key, "masterNickName");
}

TEST_F(ChannelEditTest, TheMenuOpensTheEditorAndTheSitesHelpPages) {
  // The address is static and outlasts this test, so the last line puts the default back. A
  // loopback address keeps the web screens from asking an outside site.
  ManagerChannelController::setHelpAddress("http://127.0.0.1:1/help");
  show(std::make_shared<BaseViewController>());
  auto menu = std::make_shared<ManagerChannelController>();
  menu->setChannelInfo(kChannel);
  navigation_->pushViewController(menu, false);
  driver_.finishTransitions();
  auto& table = *menu->m_tableView();
  std::vector<std::string> rows;
  // Section 1 holds the editor's row and section 2 the two help rows. Section 0 is passed over;
  // its row is only checked for not highlighting.
  for (int64_t section = 1; section < 3; ++section)
    for (int64_t row = 0; row < table.numberOfRows(section); ++row)
      rows.push_back(std::dynamic_pointer_cast<ManagerChannelCell>(table.cellForRow(ui::IndexPath::forRow(row, section)))
                         ->contentLable()
                         ->text());
  EXPECT_EQ(rows, (std::vector<std::string>{"编辑频道信息", "常见问题", "如何使频道风靡Zorvi"}));
  EXPECT_FALSE(menu->shouldHighlightRow(table, ui::IndexPath::forRow(0, 0)));

  menu->didSelectRow(table, ui::IndexPath::forRow(0, 1));
  driver_.finishTransitions();
  auto* edit = dynamic_cast<ChannelEditControler*>(top());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->channelInfo(), kChannel);
  navigation_->popViewController(false);
  // Both rows open the same address and differ in the title alone, which is the row's own text:
  // row 0 matches rows[1], row 1 matches rows[2].
  for (int64_t row : {0, 1}) {
    menu->didSelectRow(table, ui::IndexPath::forRow(row, 2));
    driver_.finishTransitions();
    auto* web = dynamic_cast<OtherWebViewController*>(top());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->urlLink(), "http://127.0.0.1:1/help");
    EXPECT_EQ(web->titletext(), rows[static_cast<size_t>(row) + 1]);
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
  ManagerChannelController::setHelpAddress(ManagerChannelController::kDefaultHelpAddress);
}

}  // namespace

}  // namespace channels_fixture::channel_edit_test
