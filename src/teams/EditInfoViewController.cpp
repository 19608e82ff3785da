/*
 * Runs a page where a short text is edited by typing or by tapping labels, then sent to the
 * server. viewDidLoad builds the text box, counter and grid and asks for the labels; the answer
 * refills the grid through updateTeamLable. Typing and label taps both end in refreshZiLabelText,
 * so the counter follows the box. Text that is too long may be typed but is stopped in
 * saveChanged, while a label that would not fit is not added. The network callbacks hold the page
 * weakly and do nothing once it is gone.
 */
#include "teams/EditInfoViewController.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Text.h"
#include "net/RequestForResultManager.h"
#include "net/ItemManager.h"
#include "ui/Button.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"
#include "ui/TextView.h"

namespace {

constexpr const char* kEditInfoSaveCode = "274";
constexpr const char* kEditInfoCellIdentifier = "ImageCell";
constexpr double kEditInfoTextHeight = 90;
constexpr double kEditInfoGridTop = 110;
constexpr double kEditInfoSlide = 0.3;

double editInfoW() { return ui::Screen::main().bounds().width(); }
double editInfoH() { return ui::Screen::main().bounds().height(); }

// Counts UTF-16 units, so a character outside the basic plane, such as most emoji, counts as two.
int64_t editInfoLength(const std::string& text) { return static_cast<int64_t>(base::utf16Length(text)); }

}  // namespace

EditInfoViewController::EditInfoViewController() = default;

EditInfoViewController::~EditInfoViewController() {
  // The views are null if the page was never loaded. Editing ends while the delegate is still set,
  // so textViewDidEndEditing can run here; the grid it uses still exists, as members are destroyed
  // after this body.
  if (firstTextView_) {
    firstTextView_->resignFirstResponder();
    firstTextView_->setDelegate(nullptr);
  }
  if (customPhotoCollectionView_) {
    customPhotoCollectionView_->setDataSource(nullptr);
    customPhotoCollectionView_->setDelegate(nullptr);
  }
}

// The grid starts 110 points below startX and runs to the bottom of the screen. With a height of
// 667 and startX 64 that is 493.
double EditInfoViewController::fullGridHeight() const { return editInfoH() - startX - kEditInfoGridTop; }

void EditInfoViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  m_maxZiShu_ = kMaxLength;
  const double W = editInfoW();

  auto background =
      std::make_shared<ui::ImageView>(ui::Rect::make(10, startX + 10, W - 20, kEditInfoTextHeight));
  background->setImage(ui::Image::named("group_info"));
  view()->addSubview(background);
  firstTextView_ =
      std::make_shared<ui::TextView>(ui::Rect::make(10, startX + 10, W - 20, kEditInfoTextHeight));
  firstTextView_->setBackgroundColor(ui::Color::clear());
  firstTextView_->setFont(ui::Font::systemFont(14));
  firstTextView_->setReturnKeyType(ui::ReturnKeyType::Done);
  firstTextView_->setDelegate(this);
  firstTextView_->setText(firstStr_);
  view()->addSubview(firstTextView_);

  // A provisional frame; refreshZiLabelText below fits it to the text. It reads both the box and
  // this label, so it has to come after they are built.
  m_ziNumLabel_ = std::make_shared<ui::Label>(ui::Rect::make(W - 80, startX + 80, 60, 20));
  m_ziNumLabel_->setFont(ui::Font::systemFont(12));
  m_ziNumLabel_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(m_ziNumLabel_);
  refreshZiLabelText();

  layout_ = std::make_shared<ui::CollectionViewFlowLayout>();
  layout_->setItemSize({88, 30});
  layout_->setMinimumLineSpacing(10);
  layout_->setMinimumInteritemSpacing(10);
  layout_->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
  customPhotoCollectionView_ = std::make_shared<ui::CollectionView>(
      ui::Rect::make(10, startX + kEditInfoGridTop, W - 20, fullGridHeight()), layout_);
  customPhotoCollectionView_->setBackgroundColor(ui::Color::clear());
  customPhotoCollectionView_->setShowsVerticalScrollIndicator(false);
  customPhotoCollectionView_->setShowsHorizontalScrollIndicator(false);
  customPhotoCollectionView_->registerCellClass(kEditInfoCellIdentifier,
                                                [] { return std::make_shared<TagCell>(); });
  customPhotoCollectionView_->setDataSource(this);
  customPhotoCollectionView_->setDelegate(this);
  view()->addSubview(customPhotoCollectionView_);

  // Comes after the grid is built, since the answer reloads it.
  getcardFromNetWithGameid(gameid_, typeId_, characterId_);

  // A tap on the page puts the keyboard away.
  auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { hsjp(); });
  tap->setDelegate(this);
  view()->addGestureRecognizer(tap);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("保存中...");
  view()->addSubview(hud);

  setTopViewWithTitle("队伍信息设置", true);
  saveButton_ = rightButton(ui::Image::named("okButton"), nullptr, [this](ui::Control&) { saveChanged(); });
  view()->addSubview(saveButton_);
}

std::string EditInfoViewController::labelValue(const base::Json& label) {
  return GameCommon::fieldText(label, "value");
}

void EditInfoViewController::getcardFromNetWithGameid(const std::string& gameId, const std::string& typeId,
                                                      const std::string& characterId) {
  // weak_from_this gives a usable pointer only while a shared_ptr owns the page. A lock that fails
  // turns into a null page, which the callbacks test before use.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto page = [weak] { return std::static_pointer_cast<EditInfoViewController>(weak.lock()); };
  ItemManager::singleton().getTeamLableRoom(
      gameId, typeId, characterId,
      [page](const base::Json& labels) {
        if (auto self = page()) self->updateTeamLable(labels);
      },
      [page](const base::Json& error) {
        if (auto self = page()) self->showErrorAlert(error);
      });
}

void EditInfoViewController::updateTeamLable(const base::Json& labels) {
  // An answer that is not an array leaves the labels already shown as they are.
  if (!labels.is_array()) return;
  m_flArray_ = labels;
  customPhotoCollectionView_->reloadData();
}

int64_t EditInfoViewController::numberOfItems(ui::CollectionView&, int64_t) {
  return static_cast<int64_t>(m_flArray_.size());
}

std::shared_ptr<ui::CollectionViewCell> EditInfoViewController::cellForItem(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<TagCell>(
      collectionView.dequeueReusableCell(kEditInfoCellIdentifier, indexPath));
  if (!cell) cell = std::make_shared<TagCell>();
  // The tag is the only link from a tapped cell back to its label; tagOnClick reads it as the
  // index.
  cell->setTag(indexPath.row);
  cell->setDelegate(this);
  const size_t index = static_cast<size_t>(indexPath.row);
  cell->titleLabel()->setText(index < m_flArray_.size() ? labelValue(m_flArray_[index]) : std::string());
  cell->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
  cell->titleLabel()->setFont(ui::Font::systemFont(14));
  return cell;
}

void EditInfoViewController::tagOnClick(TagCell& cell) {
  const int64_t index = cell.tag();
  if (index < 0 || index >= static_cast<int64_t>(m_flArray_.size())) return;
  const std::string label = labelValue(m_flArray_[static_cast<size_t>(index)]);
  const std::string& current = firstTextView_->text();
  const std::string next = current.empty() ? label : current + " " + label;
  // The joining space counts too: 24 units plus a space and a 5-unit label make 30 and are
  // accepted, while a 6-unit label makes 31 and the tap changes nothing.
  if (editInfoLength(next) > m_maxZiShu_) return;
  firstTextView_->setText(next);
  // The counter is refreshed by hand because the text was set by code, not typed.
  refreshZiLabelText();
}

bool EditInfoViewController::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange,
                                                     const std::string& replacement) {
  // The Done key arrives as a lone line break; it ends editing and is kept out of the text.
  if (replacement == "\n") {
    textView.resignFirstResponder();
    return false;
  }
  // This colour is judged from the text before the change. textViewDidChange sets it again from
  // the new text.
  m_ziNumLabel_->setTextColor(editInfoLength(textView.text()) > m_maxZiShu_ ? ui::Color::redColor()
                                                                            : ui::Color::black());
  return true;
}

void EditInfoViewController::textViewDidChange(ui::TextView&) { refreshZiLabelText(); }

void EditInfoViewController::refreshZiLabelText() {
  // Shows what is left, not what is used: 12 units give "18/30", and 33 give "-3/30" in red.
  const int64_t remaining = m_maxZiShu_ - editInfoLength(firstTextView_->text());
  const std::string text = fmt::format("{}/{}", remaining, m_maxZiShu_);
  m_ziNumLabel_->setText(text);
  m_ziNumLabel_->setTextColor(remaining < 0 ? ui::Color::redColor() : ui::Color::black());
  // The width is measured in a larger, bolder font than the label draws with, which leaves some
  // slack. The frame's right edge stays at W - 20 however long the text is.
  const double width =
      ui::TextLayout::measure(text, ui::Font::boldSystemFont(14), {ui::TextLayout::kUnlimited, 20}).width;
  m_ziNumLabel_->setFrame(ui::Rect::make(editInfoW() - 20 - width, startX + 80, width, 20));
}

void EditInfoViewController::textViewDidBeginEditing(ui::TextView&) {
  auto grid = customPhotoCollectionView_;
  // Shrinks the grid so that it ends where the keyboard begins. With a height of 667 and startX 64
  // the result is 277, and 64 + 110 + 277 = 451 = 667 - 216.
  const double height = editInfoH() - startX - 10 - kKeyboardHeight - 10 - kEditInfoTextHeight;
  // The animation holds the grid itself rather than the page, so it doesn't depend on the page
  // staying alive.
  ui::View::animate(kEditInfoSlide, [grid, height] {
    ui::Rect frame = grid->frame();
    frame.size.height = height;
    grid->setFrame(frame);
  });
}

void EditInfoViewController::textViewDidEndEditing(ui::TextView&) {
  auto grid = customPhotoCollectionView_;
  const double height = fullGridHeight();
  ui::View::animate(kEditInfoSlide, [grid, height] {
    ui::Rect frame = grid->frame();
    frame.size.height = height;
    grid->setFrame(frame);
  });
}

void EditInfoViewController::hsjp() { firstTextView_->resignFirstResponder(); }

void EditInfoViewController::saveChanged() {
  hsjp();
  if (editInfoLength(firstTextView_->text()) > m_maxZiShu_) {
    showAlertViewWithTitle("提示", kTooLongText, "确定");
    return;
  }
  // One save at a time: the flag is set before the request goes out and cleared by both the
  // success and the failure callback. An early return for long text leaves it untouched.
  if (isOnClick_) return;
  isOnClick_ = true;
  const base::Json params{{"roomId", itemId_}, {"description", firstTextView_->text()}, {"gameid", gameid_}};
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto page = [weak] { return std::static_pointer_cast<EditInfoViewController>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      params,
      [page] {
        if (auto self = page(); self && self->hud) self->hud->show(true);
      },
      kEditInfoSaveCode,
      [page](const io::HttpOperationRef&, const base::Json&) {
        // This strong pointer keeps the page alive through the pop and the delegate call that
        // follow.
        auto self = page();
        if (!self) return;
        self->isOnClick_ = false;
        if (self->hud) self->hud->hide(true);
        // The notice goes with the screen that shows it: the page this one closes to shows it.
        BaseViewController* beneath = self.get();
        // The controller is fetched before the pop, and its top page is read after it. Without a
        // navigation controller, or with a top page of another type, the notice falls back to this
        // page.
        if (auto* navigation = self->navigationController()) {
          navigation->popViewController(true);
          if (auto* top = dynamic_cast<BaseViewController*>(navigation->topViewController())) beneath = top;
        }
        // The opener is told after the pop has been started and only when the save succeeded.
        if (self->delegate_) self->delegate_->refreshMyTeamInfoWithViewController(*self);
        beneath->showMessageWindowWithContent("修改成功", 0);
      },
      [page](const io::HttpOperationRef&, const base::Json& error) {
        auto self = page();
        if (!self) return;
        self->isOnClick_ = false;
        if (self->hud) self->hud->hide(true);
        self->showErrorAlert(error);
      },
      className());
}

// Shared by the label request and the save. A failure that is not an object, or one with the code
// "100001", raises no alert.
void EditInfoViewController::showErrorAlert(const base::Json& failure) {
  if (!failure.is_object()) return;
  if (GameCommon::fieldText(failure, "failErrorCode") == "100001") return;
  showAlertViewWithTitle("提示", GameCommon::fieldText(failure, "failMessage"), "确定");
}
