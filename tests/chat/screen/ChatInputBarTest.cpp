// The chat screen's input: the hold-to-talk bar and its guard, the recording overlay, the add
// panel's entries, the input modes with the moves of the bar, and typing and sending from the
// text bar through the on-screen keyboard.

#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "chat/screen/CustomInputDelegate.h"
#include "chat/screen/CustomInputView.h"
#include "chat/screen/KKChatMenuButton.h"
#include "chat/screen/ShowRecordView.h"
#include "media/AudioDevice.h"
#include "media/FileAudioDevice.h"
#include "messages/voice/RecorderManager.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "messages/views/EmojiView.h"

#include <filesystem>

namespace chat_input_bar_test {

namespace {

using base::Json;

// ---- The hold-to-talk bar ----

class EventLog : public CustomInputDelegate {
 public:
  // Each callback appends one word, so a test can compare the number and the order of the reports
  // with a plain list. "out" and "in" stand for the finger leaving the button and coming back.
  void beginRecordWithView(CustomInputView&) override { events.push_back("begin"); }
  void touchMovedWithView(CustomInputView&) override { events.push_back("out"); }
  void touchMoveBackWithView(CustomInputView&) override { events.push_back("in"); }
  void RecordSuccessWithView(CustomInputView&) override { events.push_back("success"); }
  void cancleRecordWithView(CustomInputView&) override { events.push_back("cancel"); }
  void didClickEmjoWithView(CustomInputView&) override { events.push_back("emoji"); }
  void didClickkkchatAddBtnWithView(CustomInputView&) override { events.push_back("add"); }
  void didClickAudioWithView(CustomInputView&) override { events.push_back("keyboard"); }
  std::vector<std::string> events;
};

// Drives the voice bar alone, without a chat screen. Touches are sent to the record button as
// control events, and time passes only through wait(), so the half-second and one-second limits
// can be tested to the hundredth.
class HoldToTalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar_ = CustomInputView::initWithFrame(ui::Rect::make(0, 436, 320, 44));
    bar_->mydelegate = &log_;
  }
  void TearDown() override {
    // The bar goes first and the loops are drained after it, so delayed work still queued runs
    // here and not during the next test.
    bar_.reset();
    base::drainAllLoops();
  }
  void touch(ui::ControlEvents event) { bar_->RecordImageView->sendActionsForControlEvents(event); }
  void wait(double seconds) {
    // Moving the clock makes timers due; draining the loops is what runs them. No real time
    // passes.
    test::clock().advance(seconds);
    base::drainAllLoops();
  }
  using Events = std::vector<std::string>;

  // Declared before bar_ so that it is destroyed after it: the bar's delegate points at this
  // object.
  EventLog log_;
  std::shared_ptr<CustomInputView> bar_;
};

TEST_F(HoldToTalkTest, ReleaseInsideReportsSuccessHalfASecondLaterAndGuardsTheNextPressForASecond) {
  touch(ui::ControlEvents::TouchDown);
  touch(ui::ControlEvents::TouchUpInside);
  // The release alone reports nothing yet; success follows at 0.50 s, and the two waits check both
  // sides of that limit.
  EXPECT_EQ(log_.events, (Events{"begin"}));
  wait(0.49);
  EXPECT_EQ(log_.events, (Events{"begin"}));
  wait(0.01);
  EXPECT_EQ(log_.events, (Events{"begin", "success"}));

  // 0.99 s after the release: a press starts nothing, its drags and release still report.
  wait(0.49);
  // The missing second "begin" shows that the guard holds. The drag and the release are not
  // guarded, so a delegate can receive "out" and "cancel" without a "begin" before them.
  touch(ui::ControlEvents::TouchDown);
  touch(ui::ControlEvents::TouchDragExit);
  touch(ui::ControlEvents::TouchUpOutside);
  EXPECT_EQ(log_.events, (Events{"begin", "success", "out", "cancel"}));
  // Now 1.99 s after the first release, so the guard has run out and a press starts again.
  wait(1.0);
  touch(ui::ControlEvents::TouchDown);
  EXPECT_EQ(log_.events.back(), "begin");
}

TEST_F(HoldToTalkTest, ReleaseOutsideCancelsAtOnceAndAnInterruptedPressWaitsForTheProgramToReturn) {
  touch(ui::ControlEvents::TouchDown);
  touch(ui::ControlEvents::TouchDragExit);
  touch(ui::ControlEvents::TouchDragEnter);
  touch(ui::ControlEvents::TouchDragExit);
  touch(ui::ControlEvents::TouchUpOutside);
  // Going out and in may repeat within one press; each crossing is reported, and where the finger
  // is at the release decides between success and cancel.
  EXPECT_EQ(log_.events, (Events{"begin", "out", "in", "out", "cancel"}));
  wait(2);
  EXPECT_EQ(log_.events.size(), 5u);  // no success after a cancel

  touch(ui::ControlEvents::TouchDown);
  // An interrupted touch reports neither success nor cancel: the sixth event is the "begin" of
  // this press, and the count stays at six.
  touch(ui::ControlEvents::TouchCancel);
  wait(5);
  // Time alone does not make the bar ready after an interruption, unlike after a release; even
  // five seconds later a press is ignored until rechangReadyState() is called.
  EXPECT_FALSE(bar_->isReady());
  touch(ui::ControlEvents::TouchDown);
  EXPECT_EQ(log_.events.size(), 6u);
  bar_->rechangReadyState();
  touch(ui::ControlEvents::TouchDown);
  EXPECT_EQ(log_.events.back(), "begin");
  EXPECT_EQ(log_.events.size(), 7u);
}

TEST_F(HoldToTalkTest, TheSideButtonsReportTheirTaps) {
  // The width comes from the main screen and not from the frame given to the bar: a screen 320
  // wide would give 320 - 111 = 209.
  EXPECT_EQ(bar_->RecordImageView->frame(), ui::Rect::make(41, 7, ui::Screen::main().bounds().width() - 111, 29));
  EXPECT_EQ(bar_->RecordImageView->titleForState(ui::ControlState::Normal).value_or(""), "按住 说话");
  bar_->keyboardButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  bar_->addButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  bar_->emojiButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(log_.events, (Events{"keyboard", "add", "emoji"}));
}

// ---- The recording overlay and a menu entry ----

TEST(RecordOverlayTest, LevelsPickOneOfSevenPictures) {
  // Each step is 0.14 wide and includes its upper limit: 0.14 still gives picture 2, 0.1401 gives
  // 3. Zero and below give 1, anything above 0.70 gives 7.
  const struct {
    double level;
    int picture;
  } cases[] = {{-0.5, 1}, {0, 1},    {0.0001, 2}, {0.14, 2}, {0.1401, 3}, {0.28, 3},
               {0.2801, 4}, {0.42, 4}, {0.56, 5},   {0.70, 6}, {0.7001, 7}, {1, 7}};
  auto overlay = ShowRecordView::initWithFrame(ui::Rect::make(0, 64, 320, 366));
  // Hidden on purpose, so that the check after the loop proves that setting a level also brings
  // the overlay up.
  overlay->setHidden(true);
  for (const auto& c : cases) {
    overlay->changeBDimgWithimg(c.level);
    EXPECT_EQ(overlay->levelName(), "third_xiemessage_record_ani" + std::to_string(c.picture))
        << c.level;
  }
  EXPECT_FALSE(overlay->isHidden());
}

TEST(RecordOverlayTest, DraggingOutShowsTheCancelStateAndBackInTheMicrophone) {
  auto overlay = ShowRecordView::initWithFrame(ui::Rect::make(0, 64, 320, 366));
  // The picture is centred across the overlay: 85 + 150 + 85 = 320.
  EXPECT_EQ(overlay->imageView->frame(), ui::Rect::make(85, 8, 150, 150));
  overlay->holdDownDragOutside();
  EXPECT_EQ(overlay->imageName(), "cancleRecord_1");
  // The level picture is hidden in the cancel state and has to return with the microphone, so both
  // directions are checked on the same overlay.
  EXPECT_TRUE(overlay->m_bodongImg->isHidden());
  EXPECT_EQ(overlay->backgroundColor(), ui::Color::rgb255(247, 87, 87, 0.7));
  overlay->holdDownDragInside();
  EXPECT_EQ(overlay->imageName(), "third_xiemessage_record_icon");
  EXPECT_FALSE(overlay->m_bodongImg->isHidden());
  EXPECT_EQ(overlay->backgroundColor(), ui::Color::rgb(0, 0, 0, 0.7));
}

TEST(ChatMenuButtonTest, PictureCaptionAndHiddenBadgeFollowTheSize) {
  auto item = KKChatMenuButton::initWithFrame(ui::Rect::make(10, 0, 70, 83));
  // The picture is inset by 10 on each side of the 70 wide entry, while the caption below takes
  // the full width.
  EXPECT_EQ(item->imageBtn->frame(), ui::Rect::make(10, 10, 50, 50));
  EXPECT_EQ(item->isNImage->frame(), ui::Rect::make(40, 0, 26.5, 26.5));
  EXPECT_TRUE(item->isNImage->isHidden());
  EXPECT_EQ(item->textLable->frame(), ui::Rect::make(0, 66, 70, 13));
  EXPECT_EQ(item->textLable->text(), "");
}

// ---- On the screen ----

class ChatInputTest : public ChatScreenTest {
 protected:
  void TearDown() override {
    // The keyboard, the recorder and the audio device are shared by the whole process, so they are
    // put back here. This happens before the base class tears down, while window_ can still be
    // used.
    ui::Keyboard::shared().endEditing(*window_, true);
    RecorderManager::sharedManager().resetForTesting();
    media::AudioDevice::install(nullptr);
    base::drainAllLoops();
    ChatScreenTest::TearDown();
  }
  std::shared_ptr<KKChatController> open(const std::string& type, const std::string& chat,
                                         bool team = false) {
    auto screen = makeScreen(type, chat);
    screen->isTeam = team;
    screen->gameId = "1";
    screen->roomId = team ? "r1" : "";
    screen->groupUsershipType = "2";
    show(screen);
    // Set a second time so that a test starts from "2" whatever showing the screen has done to the
    // field.
    screen->groupUsershipType = "2";
    return screen;
  }
  void wait(double seconds) {
    test::clock().advance(seconds);
    base::drainAllLoops();
  }
  static double height(KKChatController& screen) { return screen.view()->bounds().height(); }
  std::vector<std::string> sentTexts() {
    std::vector<std::string> texts;
    // Other frames of type 3 are passed over: a body that does not decode or has another msgType
    // is not counted as a sent text.
    for (const auto& frame : framesOfType(3)) {
      auto msg = decodeChatMsg(frame.body);
      if (msg && (msg->msgType == "normalchat" || msg->msgType == "groupchat")) texts.push_back(msg->body);
    }
    return texts;
  }
};

TEST_F(ChatInputTest, TheAddPanelHasItsEntriesByKindOfChat) {
  // The group chat that is not a team has one entry more, and it stands before the last one, so
  // the index of "换背景" is 3 there and 2 in the other two cases.
  const struct {
    const char* type;
    bool team;
    std::vector<std::string> texts;
  } cases[] = {{"normal", false, {"相册", "相机", "换背景"}},
               {"group", false, {"相册", "相机", "组队", "换背景"}},
               {"group", true, {"相册", "相机", "换背景"}}};
  for (const auto& c : cases) {
    // c.type is a char pointer; comparing it with a std::string compares the characters and not
    // the addresses.
    auto screen = open(c.type, c.type == std::string("normal") ? kPeer : kGroup, c.team);
    const auto& panel = screen->kkChatAddView();
    ASSERT_EQ(panel->subviews().size(), c.texts.size()) << c.type << c.team;
    for (size_t i = 0; i < c.texts.size(); ++i) {
      auto item = std::dynamic_pointer_cast<KKChatMenuButton>(panel->subviews()[i]);
      ASSERT_TRUE(item);
      // Entries are 70 wide with a gap of 10, so they start at 10, 90, 170 and 250. The tags
      // repeat the index, which is also the position in moreMenus.
      EXPECT_EQ(item->frame(), ui::Rect::make(10 + 80.0 * i, 0, 70, 83));
      EXPECT_EQ(item->textLable->text(), c.texts[i]);
      EXPECT_EQ(item->tag(), static_cast<int64_t>(i));
      EXPECT_EQ(item->imageBtn->tag(), static_cast<int64_t>(i));
      EXPECT_EQ(GameCommon::fieldText(screen->moreMenus[i], "text"), c.texts[i]);
    }
    // The screen is closed before the next case opens its own.
    leave();
  }
}

TEST_F(ChatInputTest, TheEmojiButtonTwiceClosesTheKeyboardAndTheAddButtonSwapsThePanels) {
  auto screen = open("normal", kPeer);
  // Positions are measured up from the bottom edge: the bar is 44 high, the emoji panel 253 and
  // the add panel 125. The bar rests on top of whichever panel is open.
  const double H = height(*screen);
  ASSERT_TRUE(screen->inPutView()->superview());
  EXPECT_EQ(screen->inPutView()->frame().y(), H - 44);

  screen->emojiBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  wait(0.3);
  EXPECT_EQ(screen->kkchatInputType, 2u);
  EXPECT_TRUE(screen->groupballView()->isHidden());
  EXPECT_EQ(screen->theEmojiView->frame().y(), H - 253);
  EXPECT_EQ(screen->inPutView()->frame().y(), H - 253 - 44);

  screen->kkChatAddButton->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(screen->kkchatInputType, 3u);
  wait(0.15);
  // During a slide the layer's presentation copy gives the position now on the screen; the view's
  // own frame is read only after the slide has ended. Halfway, the bar must lie strictly between
  // its two resting places.
  const double halfway = screen->inPutView()->layer()->presentationLayer()->frame().y();
  EXPECT_GT(halfway, H - 253 - 44);
  EXPECT_LT(halfway, H - 125 - 44);
  wait(0.15);
  EXPECT_EQ(screen->inPutView()->frame().y(), H - 125 - 44);
  EXPECT_EQ(screen->kkChatAddView()->frame().y(), H - 125);
  EXPECT_TRUE(screen->theEmojiView->isHidden());

  // The add panel is open at this point, so the first tap switches to the emoji panel and the
  // second one closes it, back to mode 0.
  screen->emojiBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  wait(0.3);
  screen->emojiBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(screen->kkchatInputType, 0u);
  EXPECT_FALSE(screen->groupballView()->isHidden());
  EXPECT_FALSE(screen->theEmojiView->isHidden());  // hidden when the slide ends
  wait(0.3);
  EXPECT_TRUE(screen->theEmojiView->isHidden());
  EXPECT_TRUE(screen->kkChatAddView()->isHidden());
  EXPECT_EQ(screen->inPutView()->frame().y(), H - 44);
}

TEST_F(ChatInputTest, TypedTextIsSentByTheReturnKeyWithoutALineBreak) {
  signIn();
  auto screen = open("normal", kPeer);
  ASSERT_TRUE(screen->textView->becomeFirstResponder());
  settle();
  // Giving the text view the focus is enough to enter mode 1; no button is tapped.
  EXPECT_EQ(screen->kkchatInputType, 1u);
  // Only the direction is checked here, since the keyboard's height is not read in this test.
  EXPECT_LT(screen->inPutView()->frame().y(), height(*screen) - 44);

  auto& keyboard = ui::Keyboard::shared();
  ASSERT_TRUE(keyboard.insertText("你好"));
  keyboard.pressReturn();
  settle();
  EXPECT_EQ(sentTexts(), (std::vector<std::string>{"你好"}));
  EXPECT_EQ(screen->textView->text(), "");

  // Only a line break: nothing is inserted and nothing sent.
  keyboard.pressReturn();
  settle();
  EXPECT_EQ(screen->textView->text(), "");
  EXPECT_EQ(sentTexts().size(), 1u);
}

TEST_F(ChatInputTest, EmojiKeysGoToTheEndOfTheTextAndItsSendButtonSends) {
  signIn();
  auto screen = open("normal", kPeer);
  screen->textView->setText("ab");
  // The cursor is put at the start so that the test can tell adding at the end from inserting at
  // the cursor.
  screen->textView->setSelectedRange(ui::TextRange{0, 0});
  screen->emojiBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(screen->theEmojiView);
  screen->theEmojiView->emojiButtons().at(0)->sendActionsForControlEvents(
      ui::ControlEvents::TouchUpInside);
  const std::string text = screen->textView->text();
  ASSERT_GT(text.size(), 4u);
  EXPECT_EQ(text.substr(0, 3), "ab[");
  EXPECT_EQ(text.substr(text.size() - 2), "] ");
  // Drops the two letters in front and the one blank behind: from "ab[x] ", which has 6
  // characters, substr(2, 3) leaves "[x]".
  const std::string key = text.substr(2, text.size() - 3);
  // One call removes the whole key with its blank, not a single character.
  screen->deleteEmojiStr();
  EXPECT_EQ(screen->textView->text(), "ab");
  screen->selectedEmoji(key + " ");
  screen->emojiSendBtnDo();
  settle();
  EXPECT_EQ(sentTexts(), (std::vector<std::string>{"ab" + key}));  // sent without the end blank
}

TEST_F(ChatInputTest, TheMicrophoneSwapsTheBarsAndTheVoiceBarLeadsBack) {
  auto screen = open("normal", kPeer);
  screen->audioBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(screen->inPutView()->isHidden());
  ASSERT_TRUE(screen->custview);
  EXPECT_FALSE(screen->custview->isHidden());

  // The voice bar's add button does two things at once: it brings the text bar back and opens the
  // add panel.
  screen->custview->addButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(screen->custview->isHidden());
  EXPECT_FALSE(screen->inPutView()->isHidden());
  EXPECT_EQ(screen->kkchatInputType, 3u);

  // The microphone closes the panel first.
  screen->audioBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(screen->kkchatInputType, 0u);
  // The keyboard button also gives the text view the focus, so typing can start without another
  // tap.
  screen->custview->keyboardButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  settle();
  EXPECT_FALSE(screen->inPutView()->isHidden());
  EXPECT_TRUE(screen->textView->isFirstResponder());
}

TEST_F(ChatInputTest, HoldingToTalkRecordsAndTheOverlayFollowsTheFinger) {
  signIn();
  auto device = std::make_shared<media::FileAudioDevice>();
  std::string samples(16000 * 5, '\0');
  // Writes a square wave, eight samples up and eight down. The low byte stays zero and the high
  // byte is 0x20 or -0x20, which as little-endian 16-bit samples is 8192 or -8192.
  for (size_t i = 0; i < samples.size(); i += 2) samples[i + 1] = (i / 2) % 16 < 8 ? 0x20 : -0x20;
  device->setCaptureSamples(samples);
  // The device is installed before the press, so the recorder finds it when recording starts.
  media::AudioDevice::install(device);
  auto screen = open("normal", kPeer);
  screen->audioBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  auto& hold = *screen->custview->RecordImageView;

  hold.sendActionsForControlEvents(ui::ControlEvents::TouchDown);
  EXPECT_TRUE(RecorderManager::sharedManager().isRecording());
  EXPECT_FALSE(screen->showRecordView->isHidden());
  wait(0.2);
  EXPECT_NE(screen->showRecordView->levelName(), "");
  hold.sendActionsForControlEvents(ui::ControlEvents::TouchDragExit);
  EXPECT_EQ(screen->showRecordView->imageName(), "cancleRecord_1");
  hold.sendActionsForControlEvents(ui::ControlEvents::TouchDragEnter);
  EXPECT_EQ(screen->showRecordView->imageName(), "third_xiemessage_record_icon");
  wait(1.0);
  hold.sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  wait(0.49);
  // Recording goes on for half a second after the release, because the bar reports success only
  // then. The whole recording lasts 0.2 + 1.0 + 0.5 = 1.7 s.
  EXPECT_TRUE(RecorderManager::sharedManager().isRecording());
  wait(0.01);
  settle();
  EXPECT_FALSE(RecorderManager::sharedManager().isRecording());
  EXPECT_TRUE(screen->showRecordView->isHidden());
  // Longer than a second: the voice row is there under the file's name.
  ASSERT_FALSE(screen->messages.empty());
  const auto& row = *screen->messages.back();
  // The row's id is the file name without folder and extension, which ties the voice row to its
  // recording.
  EXPECT_EQ(GameCommon::fieldText(row, "messageuuid"),
            std::filesystem::path(RecorderManager::sharedManager().filename()).stem().string());

  // A press and a release outside cancel: no second row.
  wait(1.0);
  // The wait above lets the one-second guard from the last release run out; otherwise this press
  // would start no recording and the check for a cancelled one would prove nothing.
  const size_t rows = screen->messages.size();
  hold.sendActionsForControlEvents(ui::ControlEvents::TouchDown);
  EXPECT_TRUE(RecorderManager::sharedManager().isRecording());
  hold.sendActionsForControlEvents(ui::ControlEvents::TouchUpOutside);
  settle();
  EXPECT_FALSE(RecorderManager::sharedManager().isRecording());
  EXPECT_EQ(screen->messages.size(), rows);
}

TEST_F(ChatInputTest, ARecordingShorterThanASecondIsDeletedAndTheButtonRestsForASecond) {
  signIn();
  auto device = std::make_shared<media::FileAudioDevice>();
  device->setCaptureSamples(std::string(16000 * 5, '\x10'));
  media::AudioDevice::install(device);
  auto screen = open("normal", kPeer);
  screen->audioBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  auto& hold = *screen->custview->RecordImageView;
  // Counted before the press, so that the later comparison shows that no voice row was added.
  const size_t rows = screen->messages.size();

  hold.sendActionsForControlEvents(ui::ControlEvents::TouchDown);
  wait(0.2);
  // The finger is up after 0.2 s, but recording stops half a second later, at 0.7 s, which is
  // still below the limit of one second.
  hold.sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  wait(0.5);  // stopped 0.7 s after the start
  settle();
  // The recorder still gives the name after the file is gone, so the deletion can be checked.
  const std::string file = RecorderManager::sharedManager().filename();
  EXPECT_FALSE(std::filesystem::exists(file)) << file;
  EXPECT_EQ(screen->messages.size(), rows);
  ASSERT_TRUE(screen->showWindowView());
  // The notice text is the second subview; at() throws if there are fewer, and the cast gives null
  // if it is not a label.
  auto label = std::dynamic_pointer_cast<ui::Label>(screen->showWindowView()->subviews().at(1));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "录音时间太短");
  // Here the button itself is switched off for a second, which is separate from the bar's own
  // guard against a quick second press.
  EXPECT_FALSE(hold.isUserInteractionEnabled());
  wait(1.0);
  EXPECT_TRUE(hold.isUserInteractionEnabled());
}

TEST_F(ChatInputTest, TheKeyboardShrinksAShortTableAndSlidesALongOneUp) {
  // Kept outside the loop because the stored lines outlast a screen: the first round stores k0 and
  // k1, the second adds k2 to k4 for a total of five.
  int stored = 0;
  for (int rows : {2, 5}) {
    SCOPED_TRACE(rows);
    for (; stored < rows; ++stored) putNormal("k" + std::to_string(stored), kPeer, stored);
    auto screen = open("normal", kPeer);
    ASSERT_EQ(screen->messages.size(), static_cast<size_t>(rows));
    const double H = height(*screen);
    // T is the height between the table's top at startX and the bar at the bottom.
    const double T = H - screen->startX - 44;
    const ui::Rect before = screen->tView->frame();
    ASSERT_TRUE(screen->textView->becomeFirstResponder());
    settle();
    wait(0.3);
    const double k = ui::Keyboard::shared().frame().height();
    ASSERT_GT(k, 0);
    EXPECT_EQ(screen->inPutView()->frame().y(), H - k - 44);
    if (rows <= 3) {
      // With up to three rows the top stays put and the height shrinks by k, so the few rows
      // remain in view above the keyboard.
      EXPECT_EQ(screen->tView->frame().y(), before.y());
      EXPECT_EQ(screen->tView->frame().height(), T - k);
    } else {
      // A longer table keeps its height and moves up by k as a whole, which keeps its last rows
      // just above the bar.
      EXPECT_EQ(screen->tView->frame().height(), std::max(before.height(), T));
      EXPECT_EQ(screen->tView->frame().y(), screen->startX - k);
    }
    // A tap into the table closes the keyboard: the bar is back on the bottom edge.
    screen->hideKeyEmView();
    wait(0.3);
    EXPECT_EQ(screen->kkchatInputType, 0u);
    EXPECT_EQ(screen->inPutView()->frame().y(), H - 44);
    // The keyboard is shared between screens, so it is closed before the next round measures its
    // starting frames.
    ui::Keyboard::shared().endEditing(*window_, true);
    leave();
  }
}

TEST_F(ChatInputTest, AGrowingTextRaisesTheBarUpwardsWithItsButtonsAtTheBottom) {
  auto screen = open("normal", kPeer);
  ASSERT_TRUE(screen->textView->becomeFirstResponder());
  settle();
  wait(0.3);
  const ui::Rect bar = screen->inPutView()->frame();
  const double tableY = screen->tView->frame().y();
  // Text this long wraps onto more lines, which is what makes the text view and the bar grow.
  ASSERT_TRUE(ui::Keyboard::shared().insertText(std::string(120, 'w')));
  settle();
  wait(0.3);
  const ui::Rect grown = screen->inPutView()->frame();
  ASSERT_GT(grown.height(), bar.height());
  EXPECT_EQ(grown.y() + grown.height(), bar.y() + bar.height());  // the bottom edge stays
  // The table moves up by exactly what the bar gained: a bar growing from 44 to 80 would lift it
  // by 36.
  EXPECT_EQ(screen->tView->frame().y(), tableY - (grown.height() - bar.height()));
  // The three buttons keep their distance from the bar's bottom edge: at a height of 44 they sit
  // at 9.5, and their y grows with the bar.
  EXPECT_EQ(screen->emojiBtn->frame().y(), grown.height() - 34.5);
  EXPECT_EQ(screen->audioBtn->frame().y(), grown.height() - 34.5);
  EXPECT_EQ(screen->kkChatAddButton->frame().y(), grown.height() - 34.5);
}

TEST_F(ChatInputTest, AnEntryOfTheAddPanelIsRefusedInADissolvedGroup) {
  putGroupRecord("群", "1", "3");
  auto screen = open("group", kGroup);
  // Both fields are set after open(), which ends by setting groupUsershipType to "2" and would
  // undo an earlier value.
  screen->available = "1";
  screen->groupUsershipType = "3";
  // In a group chat that is not a team, index 3 is the background entry; the caption check below
  // guards against a changed order.
  auto entry = std::dynamic_pointer_cast<KKChatMenuButton>(screen->kkChatAddView()->subviews().at(3));
  ASSERT_TRUE(entry);
  ASSERT_EQ(entry->textLable->text(), "换背景");
  entry->imageBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  settle();
  EXPECT_EQ(ui::UiTestDriver::visibleActionSheet(), nullptr);
  ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "对不起，该群组已经解散");
  // The alert has to go before the second tap, so that what is visible afterwards comes from that
  // tap.
  alert->dismissWithClickedButtonIndex(0, false);
  settle();

  // The same entry with the two fields changed back now opens its sheet, which shows that the
  // refusal came from the group's state and not from the entry.
  screen->available = "0";
  screen->groupUsershipType = "2";
  entry->imageBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  settle();
  ui::ActionSheet* sheet = ui::UiTestDriver::visibleActionSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->tag(), KKChatController::kBackgroundSheetTag);
  // Closing with the cancel button leaves the background as it is and no sheet open for the next
  // test.
  sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
  settle();
}

}  // namespace

}  // namespace chat_input_bar_test
