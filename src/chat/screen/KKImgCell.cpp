/*
 * Shows a picture message, choosing between an image in memory, one on disk and a download, and
 * starts the upload of an own picture that waits for it. The constructor builds the views and
 * gestures once; setInfoDict then refills them for each message the cell is given. A "skipped"
 * flag kept on the image view links loading to taps: it decides whether a tap fetches the picture
 * or opens it through the delegate.
 */
#include "chat/screen/KKImgCell.h"

#include "app/GameCommon.h"
#include "chat/bubbles/KKChatCellDelegate.h"
#include "chat/screen/RootChatController.h"
#include "media/HandleImage.h"
#include "ui/ActivityIndicatorView.h"
#include "media/MImageDownloader.h"
#include "media/UIImageViewNetImage.h"
#include "net/ChatUploadFileDelegate.h"
#include "net/ImageService.h"
#include "net/SendFileManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/ProgressView.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewController.h"

KKImgCell::KKImgCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : KKChatCell(style, std::move(reuseIdentifier)) {
  msgImageView_ = std::make_shared<ui::ImageView>();
  msgImageView_->layer()->setCornerRadius(5);
  msgImageView_->setClipsToBounds(true);
  msgImageView_->setUserInteractionEnabled(true);
  // Both gesture handlers capture the bare cell pointer, so the image view and its recognizers
  // must not outlive the cell.
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget([this](ui::GestureRecognizer& recognizer) { lookBigImg(recognizer); });
  msgImageView_->addGestureRecognizer(tap);
  auto press = std::make_shared<ui::LongPressGestureRecognizer>();
  press->addTarget([this](ui::GestureRecognizer& recognizer) { longPressImg(recognizer); });
  msgImageView_->addGestureRecognizer(press);
  contentView()->addSubview(msgImageView_);
  progressView_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Bar);
  progressView_->setProgressTintColor(ui::Color::rgb255(22, 163, 240));
  progressView_->setHidden(true);
  contentView()->addSubview(progressView_);
  bgImageView()->setHidden(true);
}

KKImgCell::~KKImgCell() = default;

void KKImgCell::setInfoDict(const base::JsonRef& message) {
  KKChatCell::setInfoDict(message);
  const base::Json row = message ? *message : base::Json::object();
  const base::Json payload = payloadOf(row);
  const std::string status = GameCommon::fieldText(row, "status");
  const double h = GameCommon::fieldNumber(row, "msgHight");
  const double w = GameCommon::fieldNumber(row, "msgWidth");
  const std::string messageId = GameCommon::fieldText(row, "messageuuid");
  const std::string pictureId = GameCommon::fieldText(payload, "msg");
  const double width = ui::Screen::main().bounds().width();
  // A reused cell may still show the bar of its previous message, so it is hidden before the
  // status is looked at.
  progressView_->setHidden(true);
  // The two tags differ by one: row 4 gives the bubble 5 and the picture 4. retagRow compares
  // against the picture's form.
  bgImageView()->setTag(rowNumber() + 1);
  msgImageView_->setTag(rowNumber());
  if (isMyself()) {
    if (status == "9") progressView_->setHidden(false);
    senderNickName()->setHidden(true);
    // A picture the chat holds in memory (an own one not yet uploaded) shows as it is.
    std::shared_ptr<ui::Image> inMemory;
    // Either delegate may be the chat screen. The casts give null when it is not, and the picture
    // then comes from loadPicture.
    auto* screen = dynamic_cast<RootChatController*>(myChatCellDelegate());
    if (!screen) screen = dynamic_cast<RootChatController*>(uploadDelegate_);
    if (screen) inMemory = screen->msgImage(row);
    if (inMemory && !inMemory->isEmpty()) {
      // A load begun for the previous message could otherwise finish later and replace this
      // picture.
      UIImageViewNetImage::cancelCurrentImageLoad(*msgImageView_);
      msgImageView_->setImage(inMemory);
      UIImageViewNetImage::setImageDownloadSkipped(*msgImageView_, "0");
    } else {
      loadPicture(pictureId);
    }
    // The offset uses the message's width while the frame stays 100 wide. With a 320 screen and w
    // = 100 the picture spans 156 to 256, and the status point gets x 120.
    msgImageView_->setFrame(ui::Rect::make(width - w - 64, 25, 100, 100));
    progressView_->setFrame(ui::Rect::make(width - w - 64, 130, w, 50));
    refreshStatusPoint(status, width - w - 80, (h + 20) / 2 + 25);
    // Comes last because it may show the progress bar again, which the reset above has hidden.
    uploadImage(messageId);
    return;
  }
  const double y = isChatType() == "group" ? 45 : 25;
  msgImageView_->setFrame(ui::Rect::make(162 - w, y, 100, 100));
  loadPicture(pictureId);
}

// Tries the thumbnail on disk, then the full picture on disk scaled to 160 by 160, and only then
// the network with a placeholder. Both disk hits cancel a running load and set the skipped flag to
// "0", so a tap opens the picture.
void KKImgCell::loadPicture(const std::string& pictureId) {
  const ImageUrl thumbnail = ImageService::getImageUrl3(base::Json(pictureId), 160);
  if (thumbnail) {
    if (auto image = MImageDownloader::diskImageForURL(*thumbnail)) {
      UIImageViewNetImage::cancelCurrentImageLoad(*msgImageView_);
      msgImageView_->setImage(image);
      UIImageViewNetImage::setImageDownloadSkipped(*msgImageView_, "0");
      return;
    }
  }
  if (auto full = MImageDownloader::diskImageForURL(ImageService::getImgUrl(base::Json(pictureId)))) {
    UIImageViewNetImage::cancelCurrentImageLoad(*msgImageView_);
    msgImageView_->setImage(HandleImage::image(full, ui::Size{160, 160}));
    UIImageViewNetImage::setImageDownloadSkipped(*msgImageView_, "0");
    return;
  }
  UIImageViewNetImage::setImageWithURLNeedDownload(*msgImageView_, thumbnail,
                                                   ui::Image::named("chat_placeholder.png"), true, true);
}

// Runs for each own message shown, so the guards decide: it goes on only with an object payload, a
// title that is not null and status "10".
void KKImgCell::uploadImage(const std::string& messageId) {
  if (!message()) return;
  const auto parsed = base::parseJson(GameCommon::fieldText(*message(), "payload"));
  if (!parsed || !parsed->is_object()) return;
  const auto title = parsed->find("title");
  if (title == parsed->end() || title->is_null()) return;
  if (GameCommon::fieldText(*message(), "status") != "10") return;
  // The uploader keeps its receiver weakly: the screen that owns this cell.
  std::shared_ptr<ChatUploadFileDelegate> receiver;
  // The delegate is a bare pointer of an interface type; the cast to the view controller is what
  // gives access to shared ownership. If the cast fails the receiver stays empty and the upload is
  // still queued.
  if (auto* screen = dynamic_cast<ui::ViewController*>(uploadDelegate_)) {
    receiver = std::dynamic_pointer_cast<ChatUploadFileDelegate>(screen->shared_from_this());
  }
  SendFileManager::singleton().addUploadImage(messageId, GameCommon::fieldText(*parsed, "title"),
                                               receiver);
  progressView_->setHidden(false);
  progressView_->setProgress(0);
}

void KKImgCell::lookBigImg(ui::GestureRecognizer&) {
  // "1" marks a picture whose download was held back. The first tap clears the flag and fetches
  // it, so a later tap goes to the delegate and opens it.
  if (UIImageViewNetImage::imageDownloadSkipped(*msgImageView_) == "1") {
    // The user asks for this one picture: it loads whatever the connection.
    UIImageViewNetImage::setImageDownloadSkipped(*msgImageView_, "0");
    UIImageViewNetImage::setImageWithURLUsingActivityIndicatorStyle(
        *msgImageView_, UIImageViewNetImage::skippedImageURL(*msgImageView_),
        ui::Image::named("download_placeholder.png"), ui::ActivityIndicatorViewStyle::White);
    return;
  }
  if (auto* delegate = myChatCellDelegate()) delegate->lookBigImage(*this);
}

void KKImgCell::longPressImg(ui::GestureRecognizer& press) {
  // A long press reports several states; acting on the first alone gives one call for each press.
  if (press.state() != ui::GestureRecognizerState::Began) return;
  if (auto* delegate = myChatCellDelegate()) delegate->onLongClickImg(*this);
}

// Follows a row shift: rowNumber() must already hold the new row. With from = 4 and a new row of
// 5, a picture tagged 4 becomes 5, and one with another tag is left alone.
void KKImgCell::retagRow(int64_t from) {
  if (msgImageView_ && msgImageView_->tag() == from) msgImageView_->setTag(rowNumber());
}
