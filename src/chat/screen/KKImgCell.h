#pragma once
// A picture message: a 100 × 100 thumbnail without a bubble, found in the disk store before
// anything is downloaded, following the user's cellular choice; an own picture waiting for
// upload starts its upload here, and the screen drives the progress bar.

#include <memory>

#include "chat/bubbles/KKChatCell.h"

namespace ui {
class ProgressView;
}

class ChatUploadFileDelegate;

class KKImgCell : public KKChatCell {
 public:
  KKImgCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~KKImgCell() override;

  // The receiver of the picture's upload reports (the screen); not held.
  ChatUploadFileDelegate* uploadDelegate() const { return uploadDelegate_; }
  void setUploadDelegate(ChatUploadFileDelegate* delegate) { uploadDelegate_ = delegate; }
  const std::shared_ptr<ui::ImageView>& msgImageView() const { return msgImageView_; }
  const std::shared_ptr<ui::ProgressView>& progressView() const { return progressView_; }

  void setInfoDict(const base::JsonRef& message) override;
  void retagRow(int64_t from) override;
  void uploadImage(const std::string& messageId);
  void lookBigImg(ui::GestureRecognizer& tap);
  void longPressImg(ui::GestureRecognizer& press);

 private:
  void loadPicture(const std::string& pictureId);

  ChatUploadFileDelegate* uploadDelegate_ = nullptr;
  std::shared_ptr<ui::ImageView> msgImageView_;
  std::shared_ptr<ui::ProgressView> progressView_;
};
