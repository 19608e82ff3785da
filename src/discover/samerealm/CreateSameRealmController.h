#pragma once
// The editor of the user's own same-realm card: a message of at most 15 characters and at most
// three tags of the game's list, sent as a new card ("384") or as a change of the card given
// ("386"); success posts "changSameRealmData" and closes the screen.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "discover/samerealm/TabCloudView.h"
#include "ui/TextView.h"

namespace ui {
class Label;
class TapGestureRecognizer;
}  // namespace ui

class CreateSameRealmController : public BaseViewController,
                                  public ui::TextViewDelegate,
                                  public TabCloudViewDelegate {
 public:
  static constexpr const char* kTitle = "创建同服";
  static constexpr const char* kPlaceholder = "想对同服玩家说点什么...";
  static constexpr size_t kLongestMessage = 15;
  static constexpr size_t kMostTags = 3;
  static constexpr int64_t kLeaveAlertTag = 999992222;
  static constexpr const char* kChangedNotification = "changSameRealmData";

  ~CreateSameRealmController() override;

  void setGameid(std::string id) { gameid_ = std::move(id); }
  const std::string& gameid() const { return gameid_; }
  void setCharacterInfo(base::Json info) { characterInfo_ = std::move(info); }
  const base::Json& characterInfo() const { return characterInfo_; }
  // The own card; null writes a new one.
  void setSameRealmInfo(base::Json info) { sameRealmInfo_ = std::move(info); }
  const base::Json& sameRealmInfo() const { return sameRealmInfo_; }

  void viewDidLoad() override;
  void getSameRealmTags(const std::string& gameId);
  void setTags(const base::Json& tags);
  void initChangSameRealm();
  void tagOnClick(TabCloudView& cloud, SameRealmTagVIew& tagView, const base::Json& tagInfo) override;
  void setTagOnClick(const std::string& tagId, SameRealmTagVIew& tagView);
  void createItem(ui::Control* sender);
  void createSameRealmDataByNet(const std::string& gameId, const std::string& characterId, const std::string& realm,
                                const std::string& tagIds, const std::string& msg);
  void changSameRealmDataByNet(const std::string& gameId, const std::string& characterId, const std::string& realm,
                               const std::string& tagIds, const std::string& msg, const std::string& sameRealmId);
  void backButtonClick(ui::Control* sender) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void textViewStart(const base::Notification& note);
  void textFieldDidChange(const base::Notification& note);
  bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range, const std::string& replacement) override;
  // A touch outside the message field closes the keyboard.
  void touchesBegan();
  void showfriendlyLoadingText() override;
  using BaseViewController::hidefriendlyLoadingText;
  void hidefriendlyLoadingText(const base::Json& tags);
  void errorfriendlyLoadingText() override;

  const std::vector<std::string>& tempTagIds() const { return tempTagIds_; }
  const std::shared_ptr<ui::TextView>& m_miaoshuTV() const { return m_miaoshuTV_; }
  const std::shared_ptr<ui::Label>& placeholderL() const { return placeholderL_; }
  const std::shared_ptr<TabCloudView>& tempView() const { return tempView_; }
  const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
  // The tag view of the id in the cloud, or null.
  SameRealmTagVIew* tagViewOf(const std::string& tagId) const;

 private:
  std::weak_ptr<CreateSameRealmController> weakEditor();
  void sendCard(const std::string& code, const base::Json& params, const char* doneText);
  void leave();

  std::string gameid_;
  base::Json characterInfo_;
  base::Json sameRealmInfo_;
  std::vector<std::string> tempTagIds_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::TextView> m_miaoshuTV_;
  std::shared_ptr<ui::Label> placeholderL_;
  std::shared_ptr<TabCloudView> tempView_;
  std::shared_ptr<ui::Button> sendButton_;
  std::shared_ptr<ui::TapGestureRecognizer> outsideTap_;
  // The card's message and tags were put in once, with the first tag list.
  bool prefilled_ = false;
};
