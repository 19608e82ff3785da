/*
 * Shows a confirmation panel over a dimmed backdrop, with a title, an optional picture, body text,
 * the receiver's name and two buttons. The constructor builds the subviews, most of them without a
 * real position; setTextToView then fills them and stacks them from top to bottom, so it has to
 * run before the panel looks right. Sending tells the delegate first and then hides, while
 * cancelling and the back key only hide. Both ways end in hideSelf, where hiding_ lets the closing
 * run once.
 */
#include "web/ShareDynamicView.h"

#include "base/Json.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"

ShareDynamicView::ShareDynamicView(const ui::Rect& frame) : ui::View(frame) {
  // Backdrop and panel are siblings, so the half-transparent alpha dims only the backdrop; as a
  // child of it the panel would fade too.
  m_shareViewBg_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, frame.width(), frame.height()));
  m_shareViewBg_->setBackgroundColor(ui::Color::black());
  m_shareViewBg_->setAlpha(0.5);
  addSubview(m_shareViewBg_);

  // The height of 177 holds only until setTextToView works out the real one from the content.
  m_shareView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, kPanelWidth, 177));
  m_shareView_->setBackgroundColor(ui::Color::whiteColor());
  m_shareView_->layer()->setCornerRadius(3);
  m_shareView_->setClipsToBounds(true);
  m_shareView_->setCenter(ui::Point{frame.width() / 2, frame.height() / 2});
  addSubview(m_shareView_);

  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  titleLabel_->setTextAlignment(ui::TextAlignment::Left);
  titleLabel_->setNumberOfLines(2);
  titleLabel_->setTextColor(ui::Color::black());
  titleLabel_->setFont(ui::Font::boldSystemFont(15));
  m_shareView_->addSubview(titleLabel_);

  thumb_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 60, 60));
  thumb_->layer()->setCornerRadius(5);
  thumb_->setClipsToBounds(true);
  thumb_->setImage(ui::Image::named("have_picture"));
  m_shareView_->addSubview(thumb_);

  contentLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  contentLabel_->setTextColor(ui::Color::white(0.4));
  contentLabel_->setFont(ui::Font::boldSystemFont(12));
  contentLabel_->setTextAlignment(ui::TextAlignment::Left);
  contentLabel_->setNumberOfLines(0);
  m_shareView_->addSubview(contentLabel_);

  sharePeopleLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  sharePeopleLabel_->setTextColor(ui::Color::white(0.6));
  sharePeopleLabel_->setFont(ui::Font::systemFont(10));
  sharePeopleLabel_->setTextAlignment(ui::TextAlignment::Left);
  sharePeopleLabel_->setText("分享给：");
  m_shareView_->addSubview(sharePeopleLabel_);

  lineLabel1_ = std::make_shared<ui::View>(ui::Rect{});
  lineLabel1_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  m_shareView_->addSubview(lineLabel1_);

  // Needs m_shareView_ to exist already, as it adds each button there. The origin of 0, 0 is
  // temporary; setTextToView places both buttons.
  auto button = [this](const char* title, const char* normal, const char* pressed) {
    auto made = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, 120, 42));
    made->setTitle(std::string(title), ui::ControlState::Normal);
    made->setBackgroundImage(ui::Image::named(normal), ui::ControlState::Normal);
    made->setBackgroundImage(ui::Image::named(pressed), ui::ControlState::Highlighted);
    m_shareView_->addSubview(made);
    return made;
  };
  cancelBtn_ = button(kCancelTitle, "cancelBtn_Normal", "cancelBtn_Click");
  // The cancel button's face is light grey: its title is dark so that it reads; the send button
  // keeps white on its blue.
  const ui::Color cancelTitle = ui::Color::rgb255(84, 85, 86);
  cancelBtn_->setTitleColor(cancelTitle, ui::ControlState::Normal);
  cancelBtn_->setTitleColor(cancelTitle, ui::ControlState::Highlighted);
  sendBtn_ = button(kSendTitle, "sendBtn_Normal", "sendBtn_Click");
  // The handlers capture a plain this: the view owns the button, so a shared pointer in the
  // handler would form a cycle and keep the view alive for good.
  cancelBtn_->addTarget([this](ui::Control& sender) { cancelShareClick(dynamic_cast<ui::Button*>(&sender)); },
                        ui::ControlEvents::TouchUpInside);
  sendBtn_->addTarget([this](ui::Control& sender) { okShareClick(dynamic_cast<ui::Button*>(&sender)); },
                      ui::ControlEvents::TouchUpInside);
}

void ShareDynamicView::setTextToView(const std::string& text, const std::optional<std::string>& msgContext,
                                     const std::string& shareToUserNickName, const std::string& shareImage) {
  image_ = shareImage;
  const std::string body = msgContext.value_or("");
  // An empty title takes no height but keeps its margins: its frame ends at 10 and the body starts
  // at 20. With a picture, that one spans 20 to 80, the line sits at 90, the receiver label at
  // 100.5, the buttons at 122.5, and the panel becomes 174.5 high.
  const double titleHeight =
      text.empty() ? 0 : ui::TextLayout::measure(text, ui::Font::boldSystemFont(15), {260, 40}).height;
  titleLabel_->setFrame(ui::Rect::make(10, 10, 260, titleHeight));
  titleLabel_->setText(text);
  const double top = titleLabel_->frame().maxY() + 10;
  contentLabel_->setText(body);
  double bottom = 0;
  if (shareImage.empty()) {
    thumb_->setHidden(true);
    const double height = ui::TextLayout::measure(body, ui::Font::boldSystemFont(12), {260, 65}).height;
    contentLabel_->setFrame(ui::Rect::make(10, top, 260, height));
    bottom = contentLabel_->frame().maxY();
  } else {
    // Visibility is set in both branches, so a later call with a picture undoes the hiding of an
    // earlier one without.
    thumb_->setHidden(false);
    thumb_->setFrame(ui::Rect::make(10, top, 60, 60));
    UIImageViewNetImage::setImageWithURL(*thumb_, ImageService::getImageStr(base::Json(shareImage), 120),
                                         ui::Image::named("have_picture"));
    // Text beside the picture starts at 80 and may be 190 wide, which ends at 270, the same right
    // edge as the full-width text (10 + 260).
    const ui::Size size = ui::TextLayout::measure(body, ui::Font::boldSystemFont(12), {190, 65});
    contentLabel_->setFrame(ui::Rect::make(80, top, size.width, size.height));
    // The picture, not the text, sets the bottom here. Text measured within 65 can pass the
    // 60-high picture by 5, which the gap of 10 below it absorbs.
    bottom = thumb_->frame().maxY();
  }
  lineLabel1_->setFrame(ui::Rect::make(0, bottom + 10, kPanelWidth, 0.5));
  sharePeopleLabel_->setFrame(ui::Rect::make(10, lineLabel1_->frame().maxY() + 10, 250, 12));
  sharePeopleLabel_->setText("分享给：" + shareToUserNickName);
  const double buttons = sharePeopleLabel_->frame().maxY() + 10;
  cancelBtn_->setFrame(ui::Rect::make(15, buttons, 120, 42));
  sendBtn_->setFrame(ui::Rect::make(145, buttons, 120, 42));
  m_shareView_->setFrame(ui::Rect::make(0, 0, kPanelWidth, sendBtn_->frame().maxY() + 10));
  // The new frame put the panel at the origin, so it has to be centred again, after its height is
  // known.
  m_shareView_->setCenter(ui::Point{bounds().width() / 2, bounds().height() / 2});
}

void ShareDynamicView::okShareClick(ui::Button*) {
  // Keeps the view alive to the end of the method, even if the delegate drops the last other
  // reference to it.
  auto keep = shared_from_this();
  // During the fade the button can still be tapped; this stops a second tap from sharing twice.
  if (hiding_) return;
  if (delegate_) delegate_->shareToFriend(*this);
  hideSelf();
}

// Needs no hiding_ test of its own, as hideSelf makes it.
void ShareDynamicView::cancelShareClick(ui::Button*) {
  auto keep = shared_from_this();
  hideSelf();
}

// Reports true even when the view is already fading out and the call changes nothing.
bool ShareDynamicView::dismissForBackKey() {
  cancelShareClick(cancelBtn_.get());
  return true;
}

void ShareDynamicView::hideSelf() {
  if (hiding_) return;
  hiding_ = true;
  // The view must be owned by a shared_ptr, or this throws. Both closures hold the copy, so the
  // view lives until the animation has finished and removed it.
  auto keep = shared_from_this();
  // Only the backdrop fades; the panel stays fully visible until the completion removes the whole
  // view.
  ui::View::animate(
      kHideDuration, [this, keep] { m_shareViewBg_->setAlpha(0); }, [this, keep](bool) { removeFromSuperview(); });
}
