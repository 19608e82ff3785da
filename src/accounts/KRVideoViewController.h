#pragma once
// The video page of one content item: the video plays inline at the top (its address resolved
// from the item's page by "900"), the title under it and the summary in a scrollable text area
// above the bottom bar of likes and comments. It has no share button.

#include <memory>
#include <string>

#include "accounts/base/BaseRssChannelViewController.h"

namespace ui {
class Font;
class Label;
class ScrollView;
struct Size;
}  // namespace ui

class VideoPlayerController;

class KRVideoViewController : public BaseRssChannelViewController {
 public:
  static constexpr double kPlayerHeight = 200;
  static constexpr double kTitleHeight = 50;
  static constexpr double kSummaryLineSpacing = 7;

  const std::string& URL_LINK() const { return URL_LINK_; }
  void setURL_LINK(std::string value) { URL_LINK_ = std::move(value); }
  // Shown with two leading spaces once the page has loaded.
  const std::string& titleStr() const { return titleStr_; }
  void setTitleStr(std::string value) { titleStr_ = std::move(value); }
  const std::string& contentStr() const { return contentStr_; }
  void setContentStr(std::string value) { contentStr_ = std::move(value); }
  // The image id of the video's cover.
  const std::string& playerUrl() const { return playerUrl_; }
  void setPlayerUrl(std::string value) { playerUrl_ = std::move(value); }
  // Null once the player was dismissed.
  const std::shared_ptr<VideoPlayerController>& videoController() const { return videoController_; }

  void viewDidLoad() override;
  void start();
  void loadMovoiePlayer();
  void Urlrequest(const std::string& address);
  void playVideoWithURL(const std::string& address);
  // The size the text needs within the size, in the font with the summary's line spacing.
  static ui::Size boundingRectWithSize(ui::Size size, const ui::Font& font, const std::string& text);
  // Leaving stops the video first.
  void ceshi() override;
  void viewDidFinish() override;

  const std::shared_ptr<ui::ScrollView>& scrolview() const { return scrolview_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& summaryLabel() const { return summaryLabel_; }

 private:
  std::weak_ptr<KRVideoViewController> weakVideo();
  void stopVideo();

  std::string URL_LINK_;
  std::string titleStr_;
  std::string contentStr_;
  std::string playerUrl_;
  std::shared_ptr<VideoPlayerController> videoController_;
  std::shared_ptr<ui::ScrollView> scrolview_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> summaryLabel_;
};
