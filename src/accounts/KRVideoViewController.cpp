/*
 * Lays out a video page and then fetches the address to play. start() reads the title, summary,
 * cover id and page address, so their setters have to run before the view loads. It ends in
 * loadMovoiePlayer, which sends the page address through Urlrequest; the answer reaches the player
 * in playVideoWithURL. videoController_ is emptied when the player is dismissed, so the steps that
 * can come later test it first.
 */
#include "accounts/KRVideoViewController.h"

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "media/VideoPlayerControlView.h"
#include "media/VideoPlayerController.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TextLayout.h"

// The player is owned by this screen, so a strong pointer in its dismiss block would make a cycle
// that keeps both alive.
std::weak_ptr<KRVideoViewController> KRVideoViewController::weakVideo() {
  return std::static_pointer_cast<KRVideoViewController>(shared_from_this());
}

void KRVideoViewController::viewDidLoad() {
  BaseRssChannelViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  start();
}

// A width of 0 or less sets no limit either, in which case only line breaks in the text itself
// start new lines.
ui::Size KRVideoViewController::boundingRectWithSize(ui::Size size, const ui::Font& font, const std::string& text) {
  ui::TextLayout layout(text, font);
  // Must stay equal to the spacing given to the summary's attributed text in start(), or the
  // measured height no longer belongs to the text shown.
  layout.setLineSpacing(kSummaryLineSpacing);
  layout.setLineBreakMode(ui::LineBreakMode::WordWrap);
  layout.setNumberOfLines(0);
  // A height of 0 sets no limit.
  return layout.sizeThatFits(
      {size.width > 0 ? size.width : ui::TextLayout::kUnlimited, size.height > 0 ? size.height : ui::TextLayout::kUnlimited});
}

// Stacks the page downwards from T: player, title, scroll area, with kBarHeight left free at the
// bottom. Meant to run once per page, as each call adds new views and puts two more spaces before
// the title.
void KRVideoViewController::start() {
  const ui::Size screen = ui::Screen::main().size();
  const double W = screen.width;
  const double H = screen.height;
  const double T = startX;

  auto backdrop = std::make_shared<ui::View>(ui::Rect::make(0, T, W, kPlayerHeight));
  backdrop->setBackgroundColor(ui::Color::black());
  view()->addSubview(backdrop);

  titleStr_ = "  " + titleStr_;
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, T + kPlayerHeight, W, kTitleHeight));
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setBackgroundColor(ui::Color::black());
  titleLabel_->setTextColor(ui::Color::rgb255(112, 112, 112));
  titleLabel_->setFont(ui::Font::systemFont(15));
  titleLabel_->setText(titleStr_);
  view()->addSubview(titleLabel_);

  scrolview_ = std::make_shared<ui::ScrollView>(
      ui::Rect::make(0, T + kPlayerHeight + kTitleHeight, W, H - T - kPlayerHeight - kTitleHeight - kBarHeight));
  scrolview_->setDelegate(this);
  scrolview_->setBackgroundColor(ui::Color::rgb255(249, 249, 249));
  scrolview_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(scrolview_);

  createBottomView();
  setShowRightButton(false);

  const ui::Font font = ui::Font::systemFont(15);
  const double h = boundingRectWithSize({W, 0}, font, contentStr_).height;
  summaryLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 15, W - 20, h));
  summaryLabel_->setFont(font);
  summaryLabel_->setTextColor(ui::Color::rgb255(78, 78, 78));
  summaryLabel_->setBackgroundColor(ui::Color::clear());
  summaryLabel_->setNumberOfLines(0);
  ui::AttributedString summary;
  ui::TextAttributes attributes;
  attributes.font = font;
  attributes.foregroundColor = ui::Color::rgb255(78, 78, 78);
  summary.append(contentStr_, attributes);
  summary.setLineSpacing(kSummaryLineSpacing);
  // The line spacing is a property of the attributed string, so setting the summary as plain text
  // would lose it.
  summaryLabel_->setAttributedText(summary);
  scrolview_->addSubview(summaryLabel_);
  // The area can always be scrolled a little, so that the bottom bar can come back.
  const double visible = H - kTitleHeight - T - kPlayerHeight - kBarHeight + 5;
  // visible is the scroll area's height plus 5. With a scroll area of 204 it is 209: a text height
  // of 150 gives 165, not above 209, so the content is 209 high and scrolls by 5. A height of 300
  // gives 315, so the content is 320: 15 above the text and 5 below.
  scrolview_->setContentSize({W, h + 15 > visible ? h + 20 : visible});

  videoController_ = VideoPlayerController::initWithFrame(ui::Rect::make(0, T, W, kPlayerHeight));
  const auto weak = weakVideo();
  videoController_->setDimissCompleteBlock([weak] {
    if (auto self = weak.lock()) self->videoController_.reset();
  });
  view()->addSubview(videoController_->view());
  // The cover is requested before the video address, so it can show while that answer is pending.
  UIImageViewNetImage::setImageWithURL(*videoController_->videoControl()->playimage(),
                                       ImageService::getImageUrl4(playerUrl_), nullptr);
  loadMovoiePlayer();
}

void KRVideoViewController::loadMovoiePlayer() { Urlrequest(URL_LINK_); }

// The address sent is that of the item's page; the playable one is the answer's "url" field. A
// failure shows the error and leaves the player without content.
void KRVideoViewController::Urlrequest(const std::string& address) {
  const auto weak = weakVideo();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"externalLink", address}}, RequestCode::kPublicAccounts900,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto self = weak.lock()) self->playVideoWithURL(GameCommon::fieldText(entity, "url"));
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto self = weak.lock()) self->showErrorMsg(error);
      });
}

void KRVideoViewController::playVideoWithURL(const std::string& address) {
  // The answer may come after the player was dismissed, and is then dropped.
  if (videoController_) videoController_->setContentURL(address);
}

// Does nothing once the player is dismissed, so both ways of leaving can call it without checking.
void KRVideoViewController::stopVideo() {
  if (videoController_) videoController_->stopPlayer();
}

void KRVideoViewController::ceshi() {
  stopVideo();
  BaseRssChannelViewController::ceshi();
}

void KRVideoViewController::viewDidFinish() {
  stopVideo();
  BaseRssChannelViewController::viewDidFinish();
}
