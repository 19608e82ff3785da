#pragma once
// The composer of a judgement ("吐槽") of a teammate: the post composer with a text of at least
// 7 characters, up to nine pictures and an anonymous switch, sent with "404". After a send it
// announces "tucaoSuccess" and half a second later returns to the lowest gag wall of the stack
// (or, with none in the stack, leaves alone).

#include <memory>
#include <string>

#include "feed/compose/SendNewsViewController.h"

namespace ui {
class Switch;
class View;
}  // namespace ui

class CreatePigTeamCommentController : public SendNewsViewController {
 public:
  static constexpr const char* kTitle = "吐槽";
  static constexpr const char* kStartPlaceholder = "据Zorvi统计, 小学生的吐槽通常都少于20个字...";
  static constexpr const char* kPlaceholder = "说说他有多坑...";
  static constexpr const char* kTooShortText = "至少7个字哦!";
  static constexpr const char* kAnonymousText = "一旦匿名吐槽后，无法更改，请慎重选择";
  static constexpr const char* kNetworkText = "猪皮太厚遮挡了网络信号请检查网络";
  static constexpr int64_t kLeastLength = 7;
  // How long after the announcement the composer returns.
  static constexpr double kReturnDelay = 0.5;

  const std::string& pigId() const { return pigId_; }
  void setPigId(std::string value) { pigId_ = std::move(value); }
  const std::string& characterName() const { return characterName_; }
  void setCharacterName(std::string value) { characterName_ = std::move(value); }
  const std::string& realmName() const { return realmName_; }
  void setRealmName(std::string value) { realmName_ = std::move(value); }
  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string value) { gameId_ = std::move(value); }
  const std::string& gId() const { return gId_; }
  void setGId(std::string value) { gId_ = std::move(value); }

  void viewDidLoad() override;
  void chooseImage(const std::shared_ptr<ui::Image>& image) override;
  void deletePhoto() override;
  std::string placeholderText() const override { return kPlaceholder; }
  void saveMyNews() override;
  void publishWithImageString(const std::string& imageString) override;
  void switchAction(ui::Switch& sender);
  // Sends "404" with the picture keys and the trimmed text.
  void gagPig(const std::string& imageString, const std::string& content);
  // Back to the lowest gag wall of the stack, or out of the composer alone when there is none.
  void tucaoSuccess();

  const std::shared_ptr<ui::View>& swView() const { return swView_; }
  const std::shared_ptr<ui::Switch>& mSwitch() const { return mSwitch_; }
  bool niming() const { return niming_; }

 private:
  // The picture area's height for the number of pictures, and the switch strip below it.
  void layoutPictureArea();

  std::string pigId_;
  std::string characterName_;
  std::string realmName_;
  std::string gameId_;
  std::string gId_;
  std::shared_ptr<ui::View> swView_;
  std::shared_ptr<ui::Switch> mSwitch_;
  bool niming_ = false;
};
