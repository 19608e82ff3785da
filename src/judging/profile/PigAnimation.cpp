/*
 * Builds the whole loading overlay in its constructor and sets it running at once, so a new object
 * needs no start call. Two independent things then run: the image view flips its frames, and a
 * repeating timer replaces the text through random(). stopMAnimation() ends only the first, while
 * hide() ends both and detaches the view. The timer calls back through a plain pointer, so it must
 * be invalidated before the view is gone.
 */
#include "judging/profile/PigAnimation.h"

#include "base/Random.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/IndeterminateProgressView.h"
#include "ui/Label.h"

PigAnimation::PigAnimation(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.width();
  const double contentWidth = w;

  // The veil is a sibling of the content, not its parent, so its 0.8 alpha does not fade the text
  // and the pig.
  bgView_ = std::make_shared<ui::View>(frame);
  bgView_->setBackgroundColor(ui::Color::black());
  bgView_->setAlpha(0.8);
  addSubview(bgView_);

  contentView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, w, 200));
  contentView_->setCenter(ui::Point{frame.width() / 2, frame.height() / 2});
  contentView_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0));
  contentView_->layer()->setCornerRadius(5);
  contentView_->setClipsToBounds(true);
  contentView_->setAlpha(1);
  addSubview(contentView_);

  pigmsgView_ = std::make_shared<ui::Label>(ui::Rect::make(10, 0, contentWidth - 20, 13));
  pigmsgView_->setBackgroundColor(ui::Color::clear());
  pigmsgView_->setTextColor(ui::Color::whiteColor());
  pigmsgView_->setFont(ui::Font::boldSystemFont(13));
  pigmsgView_->setTextAlignment(ui::TextAlignment::Center);
  contentView_->addSubview(pigmsgView_);

  piganimtionView_ = std::make_shared<ui::ImageView>(ui::Rect::make((contentWidth - 50) / 2, 33, 50, 50));
  piganimtionView_->setImage(ui::Image::named("icon"));
  contentView_->addSubview(piganimtionView_);

  auto progress = std::make_shared<ui::IndeterminateProgressView>(ui::Rect::make((contentWidth - 150) / 2, 103, 150, 20));
  progress->startAnimating();
  progressView_ = progress;
  contentView_->addSubview(progressView_);

  // Without the flag, the serial number text set here stays up until the first timer tick, 2 s
  // later.
  if (base::UserDefaults::standard().boolForKey("isSetPigImage")) {
    pigmsgView_->setText("");
    random();
  } else {
    ui::TextAttributes own;
    own.foregroundColor = pigmsgView_->textColor();
    ui::TextAttributes number;
    number.foregroundColor = ui::Color::rgb255(0, 188, 251);
    ui::AttributedString text(kFirstTextPrefix, own);
    std::string serial;
    if (auto stored = base::UserDefaults::standard().stringForKey("serialNum")) serial = *stored;
    text.append("编号" + serial, number);
    pigmsgView_->setAttributedText(std::move(text));
  }
  startMAnimation();
}

PigAnimation::~PigAnimation() {
  if (time_) time_->invalidate();
}

void PigAnimation::startMAnimation() {
  // Two frames share the 0.6 s cycle, so each one shows for 0.3 s.
  piganimtionView_->setAnimationImages({ui::Image::named("pig_001"), ui::Image::named("pig_002")});
  piganimtionView_->setAnimationRepeatCount(0);
  piganimtionView_->setAnimationDuration(kFrameCycle);
  piganimtionView_->startAnimating();
  // A repeated start replaces the old timer; otherwise two would change the text.
  if (time_) time_->invalidate();
  // The view owns the timer and stops it when it goes (this runs from the constructor too, where
  // the view has no shared owner yet).
  time_ = base::Timer::scheduled(kTextInterval, true, [this](base::Timer&) { random(); });
}

void PigAnimation::random() {
  const std::vector<std::string> texts = createMsgTexts();
  // The upper bound is the last index: five texts give 0 to 4. The same text may come up twice
  // running.
  pigmsgView_->setText(texts[base::randomInRange(0, int64_t(texts.size()) - 1)]);
}

std::vector<std::string> PigAnimation::createMsgTexts() {
  return {"正在检测猪毛硬度...", "正在检测猪皮厚度...", "正在检测猪奶纯度...", "正在检测猪尾巴长度...",
          "正在检测猪肉肥度..."};
}

void PigAnimation::stopMAnimation() { piganimtionView_->stopAnimating(); }

void PigAnimation::hide() {
  if (time_) {
    time_->invalidate();
    // Clearing the pointer makes isRunning() false and lets a second hide() skip the timer.
    time_.reset();
  }
  stopMAnimation();
  removeFromSuperview();
}
