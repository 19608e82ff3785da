/*
 * Lays out four stacked subviews once, at construction, and later fills them from a team
 * dictionary. The order in setTeamInfo matters: the description goes into its label first, because
 * getDisFloat measures the text the label holds at that moment. Only the label's frame grows here;
 * the view's own height is left to the host.
 */
#include "teams/TeamInfoHeadView.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

// Gives null when the holder is not an object or lacks the key, so a team without "createTeamUser"
// or "type" can still be read field by field.
base::Json teamInfoHeadNested(const base::Json& holder, const char* key) {
  if (!holder.is_object()) return base::Json();
  const auto found = holder.find(key);
  return found == holder.end() ? base::Json() : *found;
}

}  // namespace

TeamInfoHeadView::TeamInfoHeadView(const ui::Rect& frame) : BaseView(frame) {
  setBackgroundColor(getColor());
  const double W = frame.width();
  const double screenW = ui::Screen::main().bounds().width();
  teamInfoLabel_ = GameCommon::buildLabelinitWithFrame(ui::Rect::make(0, 10, W, 14),
                                                       ui::Font::boldSystemFont(14), ui::Color::whiteColor(),
                                                       ui::Color::clear(), ui::TextAlignment::Center);
  addSubview(teamInfoLabel_);
  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(screenW / 2 - 25, 34, 50, 50));
  // Half of the 50-point side, which together with the clipping turns the square picture into a
  // circle.
  headImageView_->layer()->setCornerRadius(25);
  headImageView_->setClipsToBounds(true);
  addSubview(headImageView_);
  userNickName_ = GameCommon::buildLabelinitWithFrame(ui::Rect::make(0, 94, W, 16),
                                                      ui::Font::boldSystemFont(16), ui::Color::whiteColor(),
                                                      ui::Color::clear(), ui::TextAlignment::Center);
  addSubview(userNickName_);
  // One line ends at 120 + 15 = 135, which leaves 9 points below it within kBaseHeight.
  teamDescribeLabel_ = GameCommon::buildLabelinitWithFrame(ui::Rect::make(10, 120, W - 20, kLineHeight),
                                                           ui::Font::systemFont(14), ui::Color::whiteColor(),
                                                           ui::Color::clear(), ui::TextAlignment::Center);
  teamDescribeLabel_->setNumberOfLines(0);
  addSubview(teamDescribeLabel_);
}

// Null leaves the head as it is; any other value overwrites all four subviews.
void TeamInfoHeadView::setTeamInfo(const base::Json& teamInfo) {
  if (teamInfo.is_null()) return;
  const base::Json creator = teamInfoHeadNested(teamInfo, "createTeamUser");
  const std::string realm = GameCommon::fieldText(creator, "realm");
  const std::string nickname = GameCommon::fieldText(creator, "nickname");
  const std::string img = GameCommon::fieldText(creator, "img");
  const std::string gender = GameCommon::fieldText(creator, "gender");
  const std::string maxVol = GameCommon::fieldText(teamInfo, "maxVol");
  const std::string kind = GameCommon::fieldText(teamInfoHeadNested(teamInfo, "type"), "value");
  const std::string description = GameCommon::fieldText(teamInfo, "description");

  teamInfoLabel_->setText(fmt::format("{} | {}人 | {}", realm, maxVol, kind));
  UIImageViewNetImage::setImageWithURL(*headImageView_, ImageService::getImageStr(img, 100),
                                       GameCommon::headPlaceholderImage(gender));
  userNickName_->setText(nickname);
  teamDescribeLabel_->setText(description);
  const double d = getDisFloat();
  // The label only grows: a measured 51 makes it 51 high with its top still at 120, while 15 or
  // less keeps the present frame.
  if (d > kLineHeight) {
    ui::Rect frame = teamDescribeLabel_->frame();
    frame.size.height = d;
    teamDescribeLabel_->setFrame(frame);
  }
}

double TeamInfoHeadView::getDisFloat() const {
  // Font and width must match those the constructor gives the label, or the measured height won't
  // fit the drawn text: a head 320 wide wraps at 300.
  return ui::TextLayout::measure(teamDescribeLabel_->text(), ui::Font::systemFont(14),
                                 {bounds().width() - 20, ui::TextLayout::kUnlimited},
                                 ui::LineBreakMode::WordWrap)
      .height;
}
