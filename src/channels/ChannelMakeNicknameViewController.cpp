/*
 * Lays out three nickname rows under a preview sentence and turns their text into the request that
 * creates the channel. From appearance to disappearance, notifications drive the page: text
 * changes rebuild the preview, and keyboard changes slide the scroll view through shift_. The done
 * button checks the three words, sends them with the data gathered by the earlier steps, and on
 * success passes the answer's channel on to a detail page. That page then replaces the wizard's
 * screens in the navigation stack.
 */
#include "channels/ChannelMakeNicknameViewController.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "channels/ChannelAbstractViewController.h"
#include "channels/ChannelCreateCategoryViewController.h"
#include "channels/ChannelCreateNameViewController.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/ChannelIntroduceViewController.h"
#include "channels/ChannelNewView.h"
#include "channels/MyTextFiled.h"
#include "net/RequestForResultManager.h"
#include "ui/AttributedString.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace {

// Empty, non-numeric or out-of-range text gives 0, so a bad answer from the server cannot throw.
// Leading digits are enough for std::stoll: "12a" gives 12.
int64_t nicknameInteger(const std::string& text) {
  try {
    return text.empty() ? 0 : std::stoll(text);
  } catch (...) {
    return 0;
  }
}

}  // namespace

// Rows and fields are handed out as shared pointers and can outlive the page, so their plain
// delegate pointers back to it are cleared. The rows are null if the view was never loaded.
ChannelMakeNicknameViewController::~ChannelMakeNicknameViewController() {
  for (auto token : observers_) base::NotificationCenter::defaultCenter().removeObserver(token);
  for (const auto& row : {masterRow_, quantifierRow_, memberRow_}) {
    if (!row) continue;
    row->setDelegate(nullptr);
    row->textFiled()->setDelegate(nullptr);
  }
}

// Callbacks keep this weak pointer, so a late one neither extends the page's life nor reaches a
// destroyed page.
std::weak_ptr<ChannelMakeNicknameViewController> ChannelMakeNicknameViewController::weakSelf() {
  return std::static_pointer_cast<ChannelMakeNicknameViewController>(shared_from_this());
}

void ChannelMakeNicknameViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  shift_ = 0;
  channelMakeNicknameUI();
  setTopViewWithTitle("定制个性昵称", true);
  auto weak = weakSelf();
  // The page owns the button, so capturing a strong pointer here would form a cycle and the page
  // would never be freed.
  doneButton_ = rightButton(nullptr, nullptr, [weak](ui::Control&) {
    if (auto page = weak.lock()) page->rightButtonAction();
  });
  doneButton_->setTitle("完成", ui::ControlState::Normal);
  doneButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  view()->addSubview(doneButton_);

  auto& defaults = base::UserDefaults::standard();
  // The flag is stored as soon as the panel is added, not when it is closed, so later visits skip
  // it even if the user leaves at once.
  if (!defaults.boolForKey(kNoticeShownKey)) {
    view()->addSubview(std::make_shared<ChannelNewView>(ui::Screen::main().bounds()));
    defaults.setBool(kNoticeShownKey, true);
  }
  // Added last so that it lies above the rows and the notice panel.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);
}

// Needs backView_ to exist, since the row is added to it. The page becomes delegate of both the
// row, for taps, and its field, for editing. The placeholder is more than a hint: valueOf sends it
// when the field is left blank.
std::shared_ptr<ChannelMakeNickName> ChannelMakeNicknameViewController::makeRow(double y, const std::string& title,
                                                                                const std::string& placeholder,
                                                                                int64_t maximum) {
  const double W = ui::Screen::main().bounds().width();
  auto row = std::make_shared<ChannelMakeNickName>(ui::Rect::make(0, y, W, 90));
  row->setDelegate(this);
  row->titleLable()->setText(title);
  row->textFiled()->setDelegate(this);
  row->textFiled()->setPlaceholder(placeholder);
  row->setMaxTextCount(maximum);
  backView_->addSubview(row);
  return row;
}

void ChannelMakeNicknameViewController::channelMakeNicknameUI() {
  const ui::Size screen = ui::Screen::main().size();
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  scrollView_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(scrollView_);
  // Height 0 is provisional; channelMakeTitle measures the sentence and sets the real frame.
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 18, screen.width - 20, 0));
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setFont(ui::Font::systemFont(15));
  titleLabel_->setTextColor(ui::Color::black());
  scrollView_->addSubview(titleLabel_);
  backView_ = std::make_shared<ui::View>(ui::Rect::make(0, 48, screen.width, 260));
  backView_->setBackgroundColor(ui::Color::clear());
  scrollView_->addSubview(backView_);
  // Rows start 90 apart, but the content of each ends at 80, so the last one reaches 180 + 80 =
  // 260, the height given to backView_.
  masterRow_ = makeRow(0, "频道主昵称", "主人", 3);
  quantifierRow_ = makeRow(90, "量词", "位", 1);
  memberRow_ = makeRow(180, "成员昵称", "成员", 3);
  // Has to follow the three makeRow calls, because it reads every row's field.
  channelMakeTitle();
}

// Rebuilds the whole sentence from the current fields, with the default word for an empty one. The
// text is taken as typed, without the removal of blanks that valueOf does. The sentence may wrap
// to a different number of lines, so the label is measured again and the rows are moved below it.
void ChannelMakeNicknameViewController::channelMakeTitle() {
  const auto shown = [](const ChannelMakeNickName& row, const char* fallback) {
    const std::string& text = row.textFiled()->text();
    return text.empty() ? std::string(fallback) : text;
  };
  const std::string owner = shown(*masterRow_, "主人");
  const std::string member = shown(*memberRow_, "成员");
  const std::string quantifier = shown(*quantifierRow_, "位");
  const std::string middle = fmt::format("{}里有150", channelName_);
  ui::TextAttributes plain;
  plain.font = ui::Font::systemFont(15);
  plain.foregroundColor = ui::Color::black();
  ui::AttributedString sentence(fmt::format("[{}]{}[{}][{}]正在等着您的频道成立", owner, middle, quantifier, member),
                                plain);
  ui::TextAttributes blue;
  blue.foregroundColor = ui::Color::rgb255(161, 189, 213);
  // Ranges are a start and a length in UTF-16 units, and the brackets are coloured too. With owner
  // "主人", name "ABC", quantifier "位" and member "成员", the middle "ABC里有150" has 8 units. The first
  // range is {0, 4}; the second starts at 2 + 8 + 2 = 12 and covers 1 + 2 + 4 = 7, which is
  // "[位][成员]".
  const size_t ownerLength = base::utf16Length(owner);
  sentence.setAttributes(blue, {0, ownerLength + 2});
  sentence.setAttributes(
      blue, {ownerLength + base::utf16Length(middle) + 2, base::utf16Length(quantifier) + base::utf16Length(member) + 4});
  const double W = ui::Screen::main().bounds().width();
  titleLabel_->setAttributedText(sentence);
  // The width is fixed and 10000 is just a generous ceiling, so the height returned is that of the
  // wrapped text. A height of 36 puts the rows at 18 + 36 + 30 = 84.
  const ui::Size fit = titleLabel_->sizeThatFits({W - 20, 10000});
  titleLabel_->setFrame(ui::Rect::make(10, 18, W - 20, fit.height));
  backView_->setFrame(ui::Rect::make(0, 18 + fit.height + 30, W, 260));
}

void ChannelMakeNicknameViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  auto weak = weakSelf();
  auto& center = base::NotificationCenter::defaultCenter();
  // Drops leftovers from an earlier appearance, so that no handler is registered twice and a
  // keyboard notice does not shift the page twice.
  for (auto token : observers_) center.removeObserver(token);
  observers_ = {center.addObserver(ui::TextField::kTextDidChangeNotification,
                                   [weak](const base::Notification&) {
                                     if (auto page = weak.lock()) page->channelMakeTitle();
                                   }),
                center.addObserver(ui::Keyboard::kWillShowNotification,
                                   [weak](const base::Notification& note) {
                                     if (auto page = weak.lock()) page->keyBoardWillShow(note.userInfo);
                                   }),
                center.addObserver(ui::Keyboard::kWillHideNotification, [weak](const base::Notification& note) {
                  if (auto page = weak.lock()) page->keyBoradWillHiden(note.userInfo);
                })};
}

// While another screen is in front, its keyboard and text fields must not move or rebuild this
// page.
void ChannelMakeNicknameViewController::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
  for (auto token : observers_) base::NotificationCenter::defaultCenter().removeObserver(token);
  observers_.clear();
}

void ChannelMakeNicknameViewController::textFieldDidBeginEditing(ui::TextField& textField) {
  // Tells keyBoardWillShow which field has to stay visible.
  editingField_ = &textField;
}

// The quantifier refuses emoji altogether, as its single unit cannot hold one that takes two. The
// other fields accept emoji only while the total stays under 4 units: "a" plus a two-unit emoji
// makes 3 and passes, "ab" plus the same makes 4 and is refused. Ordinary text passes at any
// length here, because the row cuts it after the change.
bool ChannelMakeNicknameViewController::shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange,
                                                                      const std::string& replacement) {
  const bool emoji =
      GameCommon::stringContainsEmoji(replacement) || ui::Keyboard::shared().primaryLanguage() == "emoji";
  if (&textField == quantifierRow_->textFiled().get()) return !emoji;
  return !emoji || base::utf16Length(textField.text()) + base::utf16Length(replacement) < 4;
}

bool ChannelMakeNicknameViewController::textFieldShouldReturn(ui::TextField& textField) {
  ui::Keyboard::shared().endEditing(*view(), true);
  return true;
}

void ChannelMakeNicknameViewController::keyboardResignFirstResponder(ChannelMakeNickName&) {
  ui::Keyboard::shared().endEditing(*view(), true);
}

// Raises the page until the edited field ends 60 above the keyboard. On a screen 667 high with a
// keyboard of 253, the keyboard's top is 414; a field ending at 400 leaves a gap of 14, so the
// page rises by 46. Fields with more room than 60 cause no move.
void ChannelMakeNicknameViewController::keyBoardWillShow(const base::Json& userInfo) {
  if (!editingField_) return;
  const ui::Size screen = ui::Screen::main().size();
  const base::Json end = userInfo.is_object() ? userInfo.value("frameEnd", base::Json()) : base::Json();
  const double keyboardTop = screen.height - GameCommon::fieldNumber(end, "height");
  const ui::Rect field = editingField_->convertRectToView(editingField_->bounds(), view().get());
  const double gap = keyboardTop - field.maxY();
  if (gap > 60) return;
  // Added, not assigned: the field was measured where it lies now, with any earlier shift already
  // included.
  shift_ += 60 - gap;
  adjustScroolViewY(GameCommon::fieldNumber(userInfo, "duration"));
}

void ChannelMakeNicknameViewController::keyBoradWillHiden(const base::Json& userInfo) {
  shift_ = 0;
  adjustScroolViewY(GameCommon::fieldNumber(userInfo, "duration"));
}

// Moves the scroll view's frame, not its content offset, and keeps its size. The position is
// worked out from startX each time, so a shift_ of 0 restores the original layout exactly.
void ChannelMakeNicknameViewController::adjustScroolViewY(double duration) {
  auto scroll = scrollView_;
  const double top = startX - shift_;
  ui::View::animate(duration, [scroll, top] {
    ui::Rect frame = scroll->frame();
    frame.origin.y = top;
    scroll->setFrame(frame);
  });
}

std::string ChannelMakeNicknameViewController::valueOf(const ChannelMakeNickName& row) {
  std::string text = row.textFiled()->text();
  // Removes ASCII spaces only; tabs and full-width spaces stay. In UTF-8 this cannot split a
  // character, since the space byte never occurs inside a longer sequence.
  std::erase(text, ' ');
  return text.empty() ? row.textFiled()->placeholder() : text;
}

void ChannelMakeNicknameViewController::rightButtonAction() {
  // The channel exists: a second tap must not make another one.
  if (created_) return;
  const std::string master = valueOf(*masterRow_);
  const std::string member = valueOf(*memberRow_);
  const std::string quantifier = valueOf(*quantifierRow_);
  // The rows' own limits are 3, 1 and 3, but they are not enforced while a composition is open, so
  // a longer text can still be in a field when the button is tapped. The first word that is too
  // long is reported and nothing is sent.
  if (base::utf16Length(master) >= 4) {
    showMessageWithContent("频道主昵称超过字数限制了");
    return;
  }
  if (base::utf16Length(member) >= 4) {
    showMessageWithContent("成员昵称超过字数限制了");
    return;
  }
  if (base::utf16Length(quantifier) >= 2) {
    showMessageWithContent("量词超过字数限制了");
    return;
  }
  const base::JsonRef characterRef = TempData::sharedInstance().getCharacterInfo();
  // Without a selected character the fields below are read from a null value instead of through a
  // null pointer.
  const base::Json character = characterRef ? *characterRef : base::Json();
  const base::Json params{{"name", channelName_},
                          {"gameid", GameCommon::fieldText(character, "gameid")},
                          {"type", channelType_},
                          {"intro", intro_},
                          {"masterNickName", master},
                          {"memberNickName", member},
                          {"comparison", quantifier},
                          {"characterId", GameCommon::fieldText(character, "id")},
                          {"channelIcon", channelIcon_}};
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        if (auto page = weak.lock()) page->hud->show(true);
      },
      "759",
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto page = weak.lock();
        // The user may have left the page while the request was running; the answer is then
        // ignored.
        if (!page) return;
        page->hud->hide(true);
        // Set on success only, so after a failure the button can be used to try again.
        page->created_ = true;
        page->showMessageWithContent("创建成功");
        // An answer that is not an object still counts as a created channel: the message appears,
        // but the page stays.
        if (entity.is_object()) page->enterIntoChannelDetailPage(entity.value("channel", base::Json()));
      },
      hideOverlayAndShowError(), "");
}

void ChannelMakeNicknameViewController::enterIntoChannelDetailPage(const base::Json& channel) {
  const int64_t type = nicknameInteger(GameCommon::fieldText(channel, "type"));
  // Only types 1 to 3 have a detail page. Text that is missing or not a number was read as 0 and
  // ends here too.
  if (type < 1 || type > 3) return;
  auto detail = std::make_shared<ChannelDetailViewController>();
  detail->type = type;
  detail->channelId = GameCommon::fieldText(channel, "id");
  detail->channelName = GameCommon::fieldText(channel, "name");
  detail->subscriberTotal = nicknameInteger(GameCommon::fieldText(channel, "subscriberTotal"));
  detail->comparison = GameCommon::fieldText(channel, "comparison");
  detail->memberNickName = GameCommon::fieldText(channel, "memberNickName");
  detail->isGuanZhu = GameCommon::fieldText(channel, "isGuanZhu");
  detail->ownerUserId = GameCommon::fieldText(channel, "ownerId");
  auto* navigation = navigationController();
  if (!navigation) return;
  // The new channel lies directly on the screen that started the wizard.
  std::vector<std::shared_ptr<ui::ViewController>> stack;
  // Filters by class, not by position, so it works however many wizard steps are on the stack. For
  // example, [home, category, name, this page] becomes [home, detail], and going back from the new
  // channel leads to home.
  for (const auto& screen : navigation->viewControllers()) {
    const auto* raw = screen.get();
    if (dynamic_cast<const ChannelAbstractViewController*>(raw) ||
        dynamic_cast<const ChannelCreateCategoryViewController*>(raw) ||
        dynamic_cast<const ChannelCreateNameViewController*>(raw) ||
        dynamic_cast<const ChannelIntroduceViewController*>(raw) ||
        dynamic_cast<const ChannelMakeNicknameViewController*>(raw))
      continue;
    stack.push_back(screen);
  }
  stack.push_back(detail);
  // This takes the page itself off the stack. The reply handler's locked pointer keeps it alive
  // until the call returns.
  navigation->setViewControllers(std::move(stack), true);
}
