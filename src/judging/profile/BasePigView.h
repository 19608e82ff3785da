#pragma once
// The base of the views that show a teammate profile: owns the profile page, loads a profile
// (showing a stored copy at once, else the detection animation), keeps the recently loaded ones,
// switches between the guide and the placeholder with the selected character, and shares the
// profile to the outside services. The judgement feed derives from it.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "feed/base/BaseDynamicView.h"
#include "judging/profile/PigEmtyView.h"
#include "judging/profile/PigGuideView.h"
#include "judging/profile/PigView.h"

namespace ui {
class Image;
}

class BasePigView;
class PigAnimation;

// The hosting screen of a profile view; each passes the view.
class BasePigViewDelegate {
 public:
  virtual ~BasePigViewDelegate() = default;
  virtual void takePigPhoto(BasePigView& view) {}
  virtual void tochaoOnClick(BasePigView& view) {}
  virtual void toukuiOnClick(BasePigView& view) {}
  virtual void lookCurrentGame(BasePigView& view) {}
  // After the answer has been shown (whatever its type).
  virtual void requestPigInfoSuccess(BasePigView& view, const base::Json& pigInfo) {}
  virtual void requestPigInfoFaile(BasePigView& view, const base::Json& error) {}
};

class BasePigView : public BaseDynamicView,
                    public PigViewDelegate,
                    public PigGuideViewDelegate,
                    public PigEmtyViewDelegate {
 public:
  static constexpr double kMyPageHeight = 454;
  static constexpr double kOtherPageHeight = 423;
  static constexpr double kGuideTop = 31;
  // From an answer until it is shown.
  static constexpr double kShowDelay = 1.0;
  static constexpr size_t kRecentProfiles = 5;
  static constexpr const char* kProfileRequest = "401";
  static constexpr const char* kShareCountRequest = "450";
  static constexpr const char* kRankRequest = "460";
  static constexpr const char* kRecentKey = "cachepigs_";
  static constexpr const char* kLoadedKey = "isSetPigImage";
  static constexpr const char* kTookPhotoKey = "isTakeMyPig";
  static constexpr const char* kSharePath = "/sharepigprofile/pigprofile.html";

  explicit BasePigView(const ui::Rect& frame);
  BasePigView(const ui::Rect& frame, bool isMe);
  ~BasePigView() override;

  // Not retained: the hosting screen.
  BasePigViewDelegate* basedelegate() const { return basedelegate_; }
  void setBasedelegate(BasePigViewDelegate* delegate) { basedelegate_ = delegate; }

  const std::shared_ptr<PigView>& pigMainView() const { return pigMainView_; }
  const std::string& currentPigId() const { return currentPigId_; }
  void setCurrentPigId(std::string value) { currentPigId_ = std::move(value); }
  bool isMe() const { return isMe_; }
  void setIsMe(bool value) { isMe_ = value; }
  const base::Json& shareUserDic() const { return shareUserDic_; }
  void setShareUserDic(base::Json value) { shareUserDic_ = std::move(value); }
  const std::string& characterName() const { return characterName_; }

  // The overlays while shown, else null.
  const std::shared_ptr<PigGuideView>& pigView() const { return pigView_; }
  const std::shared_ptr<PigEmtyView>& emtyView() const { return emtyView_; }
  const std::shared_ptr<PigAnimation>& pigAnimationView() const { return pigAnimationView_; }

  // Makes the page (454 points high for the own profile, else 423); the subclass places it.
  void buildTopView(bool isMe);
  // The selected character changed: the guide for League of Legends, else the placeholder.
  void changCharacter(const base::Json& character);
  // Loads the profile of a character with "401".
  void setPigImage(const base::Json& character);
  // Loads a profile with the given request and parameters.
  void setPigImage(const base::Json& params, const std::string& requestCode);
  void setPigInfo(const base::Json& info);
  // Puts the profile at the front of the recent list (five at most, one per "id").
  void cachePig(const base::Json& info);
  void setNewWeight(const std::string& weight);

  void showGuideView();
  void hideGuideView();
  void showEmtyView();
  void hideEmtyView();
  void showPigAnimationView();
  void hidePigAnimationView();

  // ---- Sharing ----
  void ShowShareControl();
  // Counts the share ("450") when a profile is shown.
  void shareToOther();
  // The eight entries of the sheet; only the outside clients installed here can be chosen.
  base::Json createMenu() const;
  static base::Json createMenuDict(const std::string& image, const std::string& name, const std::string& isOnClick,
                                   const ui::Color& textColoc);
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override;
  void sharePigInfo(int64_t shareType, const std::string& rank, const std::string& charaterName);
  // The share text and address for a place.
  std::string shareText(const std::string& rank, const std::string& charaterName) const;
  std::string shareUrl() const;
  // The page's background as a picture at scale 1.
  std::shared_ptr<ui::Image> image() const;

  // ---- The page and the guide ----
  void didShareBtn(PigView& view) override;
  void didTalkBtn(PigView& view) override;
  void didToukuiBtn(PigView& view) override;
  void didLookCurrentGame(PigView& view) override;
  void takePigPhoto(PigGuideView& view) override;

 private:
  BasePigViewDelegate* basedelegate_ = nullptr;
  // Held only here: the answers of requests see the view through a weak copy, so that they may
  // also be started while the view is being built.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<PigView> pigMainView_;
  std::string currentPigId_;
  bool isMe_ = true;
  base::Json shareUserDic_;
  std::string characterName_;
  std::shared_ptr<PigGuideView> pigView_;
  std::shared_ptr<PigEmtyView> emtyView_;
  std::shared_ptr<PigAnimation> pigAnimationView_;
};
