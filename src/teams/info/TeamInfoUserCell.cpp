/*
 * Builds one fixed-height table row by hand-set frames and fills it from a JSON record. The
 * constructor creates the views once, and setUserInfo can then run again on a reused cell, so each
 * fill replaces texts, head picture and badges. Data goes from setUserInfo through fillCharacter,
 * which starts the picture load and rebuilds the badge strip before it sets the gender image. Taps
 * on the head and on the button go out through delegate_. The running picture load is held in
 * headLoad_, so that the next fill or the destructor can cancel it.
 */
#include "teams/info/TeamInfoUserCell.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {

// Frames are computed from the main screen's width when the cell is built and are not laid out
// again in this code.
double teamInfoUserCellWidth() { return ui::Screen::main().bounds().width(); }

ui::Color teamInfoUserCellLine() { return ui::Color::rgb255(232, 232, 232); }

}  // namespace

TeamInfoUserCell::TeamInfoUserCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double S = teamInfoUserCellWidth();
  setBackgroundColor(ui::Color::whiteColor());
  contentView()->setBackgroundColor(ui::Color::whiteColor());

  headImageView_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 10, 60, 60));
  headImageView_->layer()->setCornerRadius(5);
  // Clipping is what makes the corner radius cut the background picture as well.
  headImageView_->setClipsToBounds(true);
  // The handler holds a plain this, so the button must not fire once the cell is gone.
  headImageView_->addTarget([this](ui::Control&) { headBtnAction(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(headImageView_);

  shipLabel_ =
      GameCommon::buildLabelinitWithFrame(ui::Rect::make(S - 60, 33.5, 50, 13), ui::Font::systemFont(13),
                                          ui::Color::black(), ui::Color::clear(), ui::TextAlignment::Right);
  shipLabel_->setText("队长");
  shipLabel_->setHidden(true);
  contentView()->addSubview(shipLabel_);

  // Takes the same right-hand column as shipLabel_ (50 wide from S - 60), so the two are meant to
  // be seen one at a time. Both start hidden; setUserInfo only switches the label, and the button
  // is reached through editButton().
  editButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(S - 60, 25, 50, 30));
  editButton_->layer()->setCornerRadius(3);
  editButton_->setClipsToBounds(true);
  editButton_->layer()->setBorderWidth(1);
  editButton_->layer()->setBorderColor(teamInfoUserCellLine());
  editButton_->setTitle("同意", ui::ControlState::Normal);
  editButton_->setTitleColor(ui::Color::gray(), ui::ControlState::Normal);
  editButton_->titleLabel()->setFont(ui::Font::systemFont(14));
  // The flat colour images match the button's 50 by 30 frame, and the highlighted one gives the
  // press feedback.
  editButton_->setBackgroundImage(GameCommon::imageWithColor(ui::Color::whiteColor(), {50, 30}),
                                  ui::ControlState::Normal);
  editButton_->setBackgroundImage(GameCommon::imageWithColor(teamInfoUserCellLine(), {50, 30}),
                                  ui::ControlState::Highlighted);
  editButton_->setHidden(true);
  editButton_->addTarget([this](ui::Control&) { okBtnAction(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(editButton_);

  // The strip runs from x = 80 to S - 60, which keeps the badges clear of the right-hand column.
  tagView_ = std::make_shared<ui::View>(ui::Rect::make(80, 33.5, S - 80 - 60, 15));
  contentView()->addSubview(tagView_);

  memberInfoLabel_ =
      GameCommon::buildLabelinitWithFrame(ui::Rect::make(80, 15.5, S - 140, 13), ui::Font::systemFont(13),
                                          ui::Color::black(), ui::Color::clear(), ui::TextAlignment::Left);
  // Stand-by text that the first fillCharacter replaces, as with descLable_ below.
  memberInfoLabel_->setText("黄金 | 战斗力：8945");
  contentView()->addSubview(memberInfoLabel_);

  descLable_ =
      GameCommon::buildLabelinitWithFrame(ui::Rect::make(80, 53.5, S - 140, 12), ui::Font::systemFont(12),
                                          ui::Color::gray(), ui::Color::clear(), ui::TextAlignment::Left);
  descLable_->setText("艾欧尼亚  英雄");
  contentView()->addSubview(descLable_);

  // The half-point line ends at 79.5 + 0.5 = 80, the bottom edge given by kRowHeight.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 79.5, S, 0.5));
  line->setBackgroundColor(teamInfoUserCellLine());
  contentView()->addSubview(line);
}

TeamInfoUserCell::~TeamInfoUserCell() {
  if (headLoad_) headLoad_->cancel();
}

void TeamInfoUserCell::setUserInfo(const base::Json& info) {
  // Without a "teamUser" entry the character is a null JSON value, and the fill still runs, so
  // nothing of the row's former member is left standing.
  const base::Json character =
      info.is_object() && info.contains("teamUser") ? info["teamUser"] : base::Json();
  fillCharacter(GameCommon::fieldText(character, "realm"), GameCommon::fieldText(character, "characterName"),
                GameCommon::fieldText(character, "memberInfo"), GameCommon::fieldText(info, "gender"),
                GameCommon::fieldText(info, "img"), GameCommon::fieldText(info, "medals"));
  // The captain mark shows only when the type reads as 0. It is set on every fill because a reused
  // row may carry the other state.
  shipLabel_->setHidden(base::integerValue(GameCommon::fieldText(info, "teamUsershipType")) != 0);
}

void TeamInfoUserCell::fillCharacter(const std::string& realm, const std::string& characterName,
                                     const std::string& memberInfo, const std::string& gender,
                                     const std::string& img, const std::string& medals) {
  descLable_->setText(realm + "  " + characterName);
  memberInfoLabel_->setText(memberInfo);
  loadHead(img, gender);
  // The medals arrive as JSON text inside a string. Text that does not parse becomes a null value,
  // which leaves just the gender badge. This call must precede the gender test, since it creates
  // the view that genderImageView_ points to.
  setMedalsWithArray(base::parseJson(medals).value_or(base::Json()));
  // Any other gender value leaves the new badge view without an image.
  if (gender == "1") {
    genderImageView_->setImage(ui::Image::named("girlgirl"));
  } else if (gender == "0") {
    genderImageView_->setImage(ui::Image::named("boyboy"));
  }
}

void TeamInfoUserCell::loadHead(const std::string& img, const std::string& gender) {
  // Cancelling first keeps a late picture of the former member from landing on a reused row. The
  // placeholder then covers the wait, and stays if there is no address to load.
  if (headLoad_) headLoad_->cancel();
  headLoad_.reset();
  headImageView_->setBackgroundImage(GameCommon::headPlaceholderImage(gender), ui::ControlState::Normal);
  const ImageUrl url = ImageService::getImageStr(img, 100);
  if (!url || url->empty()) return;
  // A weak reference lets the button die while the load is still running; the callback then does
  // nothing.
  std::weak_ptr<ui::View> weak = headImageView_;
  headLoad_ =
      MImageDownloader::sharedDownloader().loadImage(*url, [weak](const std::shared_ptr<ui::Image>& image) {
        auto button = std::static_pointer_cast<ui::Button>(weak.lock());
        if (button && image) button->setBackgroundImage(image, ui::ControlState::Normal);
      });
}

void TeamInfoUserCell::setMedalsWithArray(const base::Json& medals) {
  // Walks a copy of the list, because removing a subview changes the one being iterated.
  for (const auto& subview : std::vector<std::shared_ptr<ui::View>>(tagView_->subviews()))
    subview->removeFromSuperview();
  genderImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0.5, 14, 14));
  tagView_->addSubview(genderImageView_);
  if (!medals.is_array()) return;
  for (size_t i = 0; i < medals.size(); ++i) {
    // Left edges are 16.5, 49, 81.5 and so on. With pictures 30 wide the gap is 2.5, the same as
    // between the 14-wide gender badge and the first medal.
    auto medal = std::make_shared<ui::ImageView>(
        ui::Rect::make(kMedalLeft + kMedalStep * static_cast<double>(i), 0, 30, 15));
    UIImageViewNetImage::setImageWithURL(*medal, ImageService::getImageUrl4(medals[i]));
    tagView_->addSubview(medal);
  }
}

void TeamInfoUserCell::headBtnAction() {
  if (delegate_) delegate_->headImgClick(*this);
}

// Passes the cell itself, so the delegate can tell the row by its indexPath().
void TeamInfoUserCell::okBtnAction() {
  if (delegate_) delegate_->agreedClick(*this);
}
