/*
 * Builds a character's profile page with empty values and fills it later from a JSON answer.
 * setPigPageInfo() replaces the picture, weight, name, tags and title together, and keeps the
 * maximum weight. setNewHeight() then adds to the weight on display, so it depends on both the
 * label's text and that kept maximum. The tag places live in parallel lists of labels, marks and
 * lines that are matched by index, so all three must be filled in the same order. Taps are handed
 * to the delegate, and each does nothing when there is none.
 */
#include "judging/profile/PigView.h"

#include <cstdio>

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"
#include "judging/profile/BarView.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/ZVRoundButton.h"

namespace {

std::shared_ptr<ui::ImageView> pictureView(const ui::Rect& frame, const char* name) {
  auto view = std::make_shared<ui::ImageView>(frame);
  view->setImage(ui::Image::named(name));
  return view;
}

// A label over the whole of a round button, centred, on as many lines as it needs.
std::shared_ptr<ui::Label> buttonLabel(ui::View& button, const ui::Font& font, const std::string& text) {
  auto label = std::make_shared<ui::Label>(ui::Rect::make(0, 0, button.frame().width(), button.frame().height()));
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(font);
  label->setTextColor(ui::Color::whiteColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setText(text);
  button.addSubview(label);
  return label;
}

// The page's ratio of a weight to its maximum: a maximum of 0 counts as 1.
float weightShare(float weight, float maxWeight) { return weight / (maxWeight == 0 ? 1.0f : maxWeight); }

}  // namespace

// Without the second argument the page counts as the user's own.
PigView::PigView(const ui::Rect& frame) : PigView(frame, true) {}

// isMine_ is set before buildView() runs, because the bottom buttons are configured from it there.
PigView::PigView(const ui::Rect& frame, bool isMe) : BaseView(frame), isMine_(isMe) { buildView(); }

PigView::~PigView() = default;

// Runs once, from the constructor. The main back picture comes first since nearly everything else
// is placed on it, and the bottom buttons come last.
void PigView::buildView() {
  const double width = ui::Screen::main().size().width;

  mainBackView_ = pictureView(ui::Rect::make(0, 0, width, kMainBackHeight), "PigMainBack");
  mainBackView_->setUserInteractionEnabled(true);
  addSubview(mainBackView_);

  // This panel begins exactly where the main picture ends and starts out hidden.
  emtyView_ = std::make_shared<ui::View>(ui::Rect::make(0, kMainBackHeight, width, kEmptyPanelHeight));
  emtyView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  emtyView_->setHidden(true);
  auto emptyLabel = std::make_shared<ui::Label>(ui::Rect::make(0, 0, width, kEmptyPanelHeight));
  emptyLabel->setBackgroundColor(ui::Color::clear());
  emptyLabel->setFont(ui::Font::systemFont(14));
  emptyLabel->setTextColor(ui::Color::white(0.6));
  emptyLabel->setTextAlignment(ui::TextAlignment::Center);
  emptyLabel->setNumberOfLines(0);
  emptyLabel->setText(kEmptyListText);
  emtyView_->addSubview(emptyLabel);
  addSubview(emtyView_);

  auto topBar = pictureView(ui::Rect::make(10, 10, width - 20, 36), "PigTopCell3");
  topBar->setAlpha(0.3);
  topBar->layer()->setCornerRadius(5);
  topBar->setClipsToBounds(true);
  mainBackView_->addSubview(topBar);

  titleLB_ = std::make_shared<ui::Label>(ui::Rect::make(14, 4, width - 38, 28));
  titleLB_->setBackgroundColor(ui::Color::clear());
  titleLB_->setFont(ui::Font::systemFont(17));
  titleLB_->setTextColor(ui::Color::whiteColor());
  topBar->addSubview(titleLB_);

  // The panel is only a backdrop. The gauge, name and pig are added to mainBackView_ after it, so
  // they lie on top and are not faded by its 0.3 alpha.
  auto firePanel = pictureView(ui::Rect::make(10, 50, width - 20, 368), "pigFire");
  firePanel->setAlpha(0.3);
  firePanel->layer()->setCornerRadius(5);
  firePanel->setClipsToBounds(true);
  mainBackView_->addSubview(firePanel);
  firePanel->addSubview(pictureView(ui::Rect::make(0, 0, width - 20, 9), "pigLongLine"));

  mainBackView_->addSubview(pictureView(ui::Rect::make(23, 70, 13, 18), "upArrow"));

  auto caption = std::make_shared<ui::Label>(ui::Rect::make(40, 62, 55, 20));
  caption->setBackgroundColor(ui::Color::clear());
  caption->setText("体重/kg");
  caption->setFont(ui::Font::systemFont(11));
  caption->setTextColor(ui::Color::rgb255(247, 181, 88));
  caption->setTextAlignment(ui::TextAlignment::Left);
  mainBackView_->addSubview(caption);

  barView_ = std::make_shared<BarView>(ui::Rect::make(40, 80, 105, 13));
  barView_->setValue(0);
  mainBackView_->addSubview(barView_);

  heightNum_ = std::make_shared<ui::Label>(ui::Rect::make(110, 62, 30, 20));
  heightNum_->setBackgroundColor(ui::Color::clear());
  heightNum_->setText("0");
  heightNum_->setFont(ui::Font::systemFont(10));
  heightNum_->setTextColor(ui::Color::whiteColor());
  heightNum_->setTextAlignment(ui::TextAlignment::Right);
  mainBackView_->addSubview(heightNum_);

  nameLB_ = std::make_shared<ui::Label>(ui::Rect::make(width / 2 - 53, 120, 115, 30));
  nameLB_->setBackgroundColor(ui::Color::clear());
  nameLB_->setFont(ui::Font::systemFont(15));
  nameLB_->setTextColor(ui::Color::rgb255(52, 220, 230));
  nameLB_->setTextAlignment(ui::TextAlignment::Center);
  mainBackView_->addSubview(nameLB_);

  pigIMage_ = pictureView(ui::Rect::make(width / 2 - 65, 140, 130, 148), "PigPig");
  // The tag lines and labels are children of this picture but lie outside its 130 points of width,
  // from -75 on the left and up to 203 on the right. Clipping would cut them off.
  pigIMage_->setClipsToBounds(false);
  mainBackView_->addSubview(pigIMage_);

  // The order here is left up, left down, right up, right down. The lines and the labels below
  // follow the same order, because showTagMarks() pairs them by index.
  for (const auto& [frame, name] : {std::pair{ui::Rect::make(0, 10, 50, 24), "leftUp"},
                                     std::pair{ui::Rect::make(0, 95, 50, 24), "leftDown"},
                                     std::pair{ui::Rect::make(80, 25, 50, 24), "rightUp"},
                                     std::pair{ui::Rect::make(75, 105, 50, 24), "rightDown"}}) {
    tagMarks_.push_back(pictureView(frame, name));
    pigIMage_->addSubview(tagMarks_.back());
  }
  for (const ui::Rect& line : {ui::Rect::make(-74, 19, 73, 2.5), ui::Rect::make(-75, 125, 73, 2.5),
                               ui::Rect::make(130, 35, 73, 2.5), ui::Rect::make(125, 133, 73, 2.5)}) {
    tagLines_.push_back(pictureView(line, "pigShortLine"));
    pigIMage_->addSubview(tagLines_.back());
  }
  leftUPLineLB_ = addTagLabel(ui::Rect::make(-74, -3, 73, 20));
  leftDownLineLB_ = addTagLabel(ui::Rect::make(-75, 103, 73, 20));
  rightUpLineLB_ = addTagLabel(ui::Rect::make(130, 13, 73, 20));
  rightDownLineLB_ = addTagLabel(ui::Rect::make(125, 111, 73, 20));
  // All labels are still empty, so this hides every mark and line until a profile arrives.
  showTagMarks();

  shareBtn_ = std::make_shared<ZVRoundButton>(ui::Rect::make(width - 99, 60, kRoundButtonSide, kRoundButtonSide));
  shareBtn_->setImage(ui::Image::named("roundbtn_normal"), ui::ControlState::Normal);
  shareBtn_->setImage(ui::Image::named("roundbtn_click"), ui::ControlState::Highlighted);
  // The page owns the button and the button keeps this block, so a shared reference to the page
  // would form a cycle that never frees. The block carries a plain pointer and a weak token
  // instead, and must test the token before touching the page.
  std::weak_ptr<bool> alive = alive_;
  shareBtn_->setOnClickBlock([this, alive](ZVRoundButton&) {
    if (!alive.expired()) shareBtnAction(nullptr);
  });
  buttonLabel(*shareBtn_, ui::Font::boldSystemFont(10), "分享\n赢皮肤");

  buildBottomBtn();
}

// Each call appends to tagViews_, so the order of calls decides which tag of the answer lands in
// which place.
std::shared_ptr<ui::Label> PigView::addTagLabel(const ui::Rect& frame) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(ui::Font::systemFont(12));
  label->setTextColor(ui::Color::rgb255(232, 252, 255));
  label->setTextAlignment(ui::TextAlignment::Center);
  pigIMage_->addSubview(label);
  tagViews_.push_back(label);
  return label;
}

void PigView::buildBottomBtn() {
  const double width = ui::Screen::main().size().width;
  // The row ends 20 points above the lower edge of the main picture.
  bottomView_ = std::make_shared<ui::View>(
      ui::Rect::make(0, kMainBackHeight - kRoundButtonSide - 20, width, kRoundButtonSide));
  bottomView_->setBackgroundColor(ui::Color::clear());
  mainBackView_->addSubview(bottomView_);

  std::weak_ptr<bool> alive = alive_;
  toukuiBtn_ = std::make_shared<ZVRoundButton>(ui::Rect::make(0, 0, kRoundButtonSide, kRoundButtonSide));
  toukuiBtn_->setHidden(true);
  toukuiBtn_->setImage(ui::Image::named("roundbtn_normal"), ui::ControlState::Normal);
  toukuiBtn_->setImage(ui::Image::named("roundbtn_click"), ui::ControlState::Highlighted);
  toukuiBtn_->setOnClickBlock([this, alive](ZVRoundButton&) {
    if (!alive.expired()) touKuiBtnAction(nullptr);
  });
  toukuiIMageBtnLB_ = buttonLabel(*toukuiBtn_, ui::Font::systemFont(13), "怒喷\n猪队友");
  bottomView_->addSubview(toukuiBtn_);

  talkBtn_ = std::make_shared<ZVRoundButton>(
      ui::Rect::make((width - kRoundButtonSide) / 2, 0, kRoundButtonSide, kRoundButtonSide));
  talkBtn_->setHidden(true);
  talkBtnLB_ = buttonLabel(*talkBtn_, ui::Font::boldSystemFont(13), "");
  bottomView_->addSubview(talkBtn_);

  // This must follow the creation of both buttons and their labels, as it writes to them without
  // checking.
  setButtomBtn(isMine_);
  // Only the presence of the key counts, not its value: a stored false starts the animation too.
  if (base::UserDefaults::standard().hasKey("isTakeMyPig")) initAnimation();
}

// Switches the button row between the user's own page and another player's. Pictures, captions and
// the tap block are set in both cases, so a later call fully replaces the earlier mode. isMine_
// itself is not changed.
void PigView::setButtomBtn(bool isMine) {
  const char* normal = isMine ? "roundbtn_click2" : "roundbtn_normal";
  const char* highlighted = isMine ? "roundbtn_normal2" : "roundbtn_click";
  talkBtn_->setHidden(!isMine);
  talkBtn_->setImage(ui::Image::named(normal), ui::ControlState::Normal);
  talkBtn_->setImage(ui::Image::named(highlighted), ui::ControlState::Highlighted);
  talkBtn_->setImages(ui::Image::named(normal), ui::Image::named(highlighted));
  talkBtn_->setRoedImage(ui::Image::named(isMine ? "roundbtn_anim2" : "roundbtn_anim"));
  // The page is held weakly: a tap that ends after the page has gone does nothing.
  std::weak_ptr<bool> alive = alive_;
  if (isMine) {
    talkBtn_->setOnClickBlock([this, alive](ZVRoundButton&) {
      // The delegate is read at the time of the tap, so one set or replaced after this call is the
      // one that hears it.
      if (!alive.expired() && delegate_) delegate_->didLookCurrentGame(*this);
    });
  } else {
    talkBtn_->setOnClickBlock([this, alive](ZVRoundButton&) {
      if (!alive.expired() && delegate_) delegate_->didTalkBtn(*this);
    });
  }
  toukuiIMageBtnLB_->setText(isMine ? "怒评\n猪队友" : "换一只");
  talkBtnLB_->setText(isMine ? "查他人" : "吐槽");
}

void PigView::initAnimation() { talkBtn_->mStartAnimation(false); }

// Shows one profile answer. Everything is overwritten, so nothing of a previously shown character
// remains, and any weight added by setNewHeight() gives way to the answer's own.
void PigView::setPigPageInfo(const base::Json& info) {
  const std::string img = GameCommon::fieldText(info, "img");
  ImageUrl url;
  // Without a picture name the url stays as constructed, and the default pig is passed as the
  // placeholder either way.
  if (!GameCommon::isEmtity(img)) url = ImageService::getImageUrl4(img);
  UIImageViewNetImage::setImageWithURL(*pigIMage_, url, ui::Image::named("PigPig"));

  const std::string weight = GameCommon::fieldText(info, "weight");
  const std::string maxWeight = GameCommon::fieldText(info, "maxWeight");
  const bool noMaximum = GameCommon::isEmtity(maxWeight);
  // Kept for setNewHeight(), which receives no maximum of its own.
  maxWeigth_ = noMaximum ? 0.0f : static_cast<float>(base::doubleValue(maxWeight));
  // The bar takes a share, not kilograms: a weight of 30 with a maximum of 120 gives 0.25. With no
  // maximum in the answer the bar stays at 0, though the weight is still written beside it.
  barView_->setValue(noMaximum ? 0.0f : weightShare(static_cast<float>(base::doubleValue(weight)), maxWeigth_));

  nameLB_->setText(GameCommon::fieldText(info, "charactername"));
  heightNum_->setText(weight);

  // All places are cleared first; otherwise an answer with fewer tags would leave old words in the
  // rest.
  for (const auto& label : tagViews_) label->setText("");
  if (info.is_object() && info.contains("tags") && info["tags"].is_array()) {
    const base::Json& tags = info["tags"];
    // Tags fill the places in list order and any beyond the last place are dropped. Two tags take
    // left up and left down, and both right places stay blank.
    for (size_t i = 0; i < tags.size() && i < tagViews_.size(); ++i)
      tagViews_[i]->setText(GameCommon::fieldText(tags[i], "name"));
  }
  // Has to come after the texts are set, since visibility is worked out from them.
  showTagMarks();

  titleLB_->setText(GameCommon::fieldText(info, "judgeContent"));
}

void PigView::showTagMarks() {
  // A place without a tag shows neither its mark nor its line: nothing points at an empty word.
  for (size_t i = 0; i < tagViews_.size(); ++i) {
    const bool empty = tagViews_[i]->text().empty();
    // The bounds are tested for each list separately, so a label without a matching mark or line
    // is simply passed over.
    if (i < tagMarks_.size()) tagMarks_[i]->setHidden(empty);
    if (i < tagLines_.size()) tagLines_[i]->setHidden(empty);
  }
}

// The argument is an amount to add, not a new total. With "30" on display, "10" gives "40", and
// with a maximum of 120 the bar moves from 0.25 to about 0.33. The sum is kept only in the label,
// so repeated calls add up until the next profile answer.
void PigView::setNewHeight(const std::string& height) {
  const int64_t weight = base::integerValue(heightNum_->text()) + base::integerValue(height);
  char text[32];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(weight));
  heightNum_->setText(text);
  // The share is computed from the text just shown, so the bar and the number agree.
  barView_->setValue(weightShare(static_cast<float>(base::doubleValue(text)), maxWeigth_));
}

void PigView::touKuiBtnAction(ui::View*) {
  if (delegate_) delegate_->didToukuiBtn(*this);
}

// Reached from the share button's block with a null sender; the argument is ignored.
void PigView::shareBtnAction(ui::View*) {
  if (delegate_) delegate_->didShareBtn(*this);
}

// Sends the same delegate call as the tap block set for another player's page.
void PigView::talkBtnAction(ui::View*) {
  if (delegate_) delegate_->didTalkBtn(*this);
}

// Sends the same delegate call as the tap block set for the user's own page.
void PigView::lookCurrentGame(ui::View*) {
  if (delegate_) delegate_->didLookCurrentGame(*this);
}

// This handler and the two below only animate the button they are given; they change nothing on
// the page and do not tell the delegate.
void PigView::topBtnOnCLick(ZVRoundButton& button) { button.mStartAnimation(); }

void PigView::leftBtnOnCLick(ZVRoundButton& button) { button.mStartAnimation(); }

void PigView::rightBtnOnCLick(ZVRoundButton& button) { button.mStartAnimation(); }
