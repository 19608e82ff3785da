#pragma once
// The create-team form: the character's head, a choice of team size, a choice of team mode (the
// game's team types), a declaration and the button "发布组队". It sends nothing itself: the
// button checks the declaration's length and hands the choices to the delegate. It ends the
// typing of the declaration itself (its button, a tap beside the declaration): a tap on one of
// its controls keeps the editing, so that a choice made while typing stays where it was made.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "teams/create/ATeamTagsView.h"
#include "ui/GestureRecognizer.h"
#include "ui/KeepsEditing.h"

namespace ui {
class Button;
class Image;
class Label;
class ScrollView;
class TapGestureRecognizer;
}  // namespace ui

class ATeamCharacterInfoView;
class ATeamChatCreateTeamView;
class MTextView;

// Every operation is optional: a delegate answers those it overrides.
class ChatCreateTeamViewDelegate {
 public:
  virtual ~ChatCreateTeamViewDelegate() = default;
  virtual void publishBtnAction(ATeamChatCreateTeamView& sender, const base::Json& characterInfo,
                                const base::Json& personInfo, const base::Json& modelInfo,
                                const std::string& msgText) {}
  virtual void publishBtnActionGroupList(ATeamChatCreateTeamView& sender,
                                         const base::Json& characterInfo,
                                         const base::Json& personInfo, const base::Json& modelInfo,
                                         const std::string& msgText, const base::Json& groupList) {}
  virtual void didSelectCharacterAction(ATeamChatCreateTeamView& sender) {}
};

class ATeamChatCreateTeamView : public BaseView,
                                public ui::KeepsEditing,
                                public ATeamTagsViewDelegate,
                                public ui::GestureRecognizerDelegate {
 public:
  static constexpr const char* kPlaceholder = "小伙伴们快一起来玩耍...";
  static constexpr const char* kTooLongText = "您的描述超出了字数限制,请重新编辑";
  static constexpr int64_t kLongestDeclaration = 30;
  static constexpr int64_t kPersonTagsTag = 1000;
  static constexpr int64_t kModelTagsTag = 2000;
  static constexpr double kHeaderHeight = 60;
  static constexpr double kTagHeight = 25;
  static constexpr double kTagGap = 10;

  explicit ATeamChatCreateTeamView(const ui::Rect& frame);
  ~ATeamChatCreateTeamView() override;

  ChatCreateTeamViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ChatCreateTeamViewDelegate* delegate) { delegate_ = delegate; }  // not owned

  // The character; the size goes back to its first item and the game's team types are asked for.
  void setCHaracterInfo(const base::Json& characterInfo);
  // An array becomes the size items (the strip rebuilt, the first chosen); anything else is
  // ignored.
  void setPersonCount(const base::Json& personCounts);
  // An array of more than one entry loses its first ("全部") and becomes the mode items.
  void seteModel(base::Json& models);
  void getTeamType(const std::string& gameId);
  // The fixed size list, whatever the game and type.
  void getPersonCount(const std::string& gameId, const std::string& typeId);
  // The two fixed size items, "2" and "5".
  static base::Json fixedPersonCounts();

  // ---- ATeamTagsViewDelegate ----
  int64_t tagCount(ATeamTagsView& tagsView) override;
  std::string tagMsg(ATeamTagsView& tagsView, int64_t tagIndex) override;
  void tagOnClick(ATeamTagsView& tagsView, ui::Button& tagsimpleVew, int64_t index) override;

  // ---- What the page's variant replaces ----
  virtual void okBtnAction(ui::Button* sender);
  virtual void didClickHiddenView(ui::GestureRecognizer* sender);
  virtual int64_t unicodeLengthOfString(const std::string& text) const;
  virtual void referLayout();

  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                           const ui::Touch& touch) override;
  static std::shared_ptr<ui::Image> imageWithColor(const ui::Color& color, ui::Size size);
  void didSelectCharacterAction(ui::Button* sender);

  const base::Json& characterInfoDict() const { return characterInfoDict_; }
  const base::Json& personCountsInfoDict() const { return personCountsInfoDict_; }
  const base::Json& modelInfoDict() const { return modelInfoDict_; }
  const base::Json& personCounts() const { return personCounts_; }
  const base::Json& m_models() const { return m_models_; }

  const std::shared_ptr<ui::ScrollView>& scrollerV() const { return scrollerV_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ATeamCharacterInfoView>& ateamCharacterInfoView() const { return ateamCharacterInfoView_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::Label>& ateamPersonCountLabel() const { return ateamPersonCountLabel_; }
  const std::shared_ptr<ATeamTagsView>& ateamPersonTagsView() const { return ateamPersonTagsView_; }
  const std::shared_ptr<ui::Label>& ateamModelLabel() const { return ateamModelLabel_; }
  const std::shared_ptr<ATeamTagsView>& ateamModelTagsView() const { return ateamModelTagsView_; }
  const std::shared_ptr<ui::Label>& ateamDeclarationLabel() const { return ateamDeclarationLabel_; }
  const std::shared_ptr<MTextView>& msgTextView() const { return msgTextView_; }
  const std::shared_ptr<ui::Button>& teamBtn() const { return teamBtn_; }

 protected:
  // The declaration as the button hands it on: the typed text, or the placeholder label's text
  // when the typed text is empty.
  std::string declaration() const;

  ChatCreateTeamViewDelegate* delegate_ = nullptr;
  base::Json characterInfoDict_ = base::Json::object();
  base::Json personCountsInfoDict_ = base::Json::object();
  base::Json modelInfoDict_ = base::Json::object();
  base::Json personCounts_ = base::Json::array();
  base::Json m_models_ = base::Json::array();

  std::shared_ptr<ui::ScrollView> scrollerV_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ATeamCharacterInfoView> ateamCharacterInfoView_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Label> ateamPersonCountLabel_;
  std::shared_ptr<ATeamTagsView> ateamPersonTagsView_;
  std::shared_ptr<ui::Label> ateamModelLabel_;
  std::shared_ptr<ATeamTagsView> ateamModelTagsView_;
  std::shared_ptr<ui::Label> ateamDeclarationLabel_;
  std::shared_ptr<MTextView> msgTextView_;
  std::shared_ptr<ui::Button> teamBtn_;
  std::shared_ptr<ui::TapGestureRecognizer> hideTap_;

 private:
  // Tells the answers of the type request apart from those meant for an earlier character.
  uint64_t characterGeneration_ = 0;
};
