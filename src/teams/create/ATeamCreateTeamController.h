#pragma once
// The create-team page: the user picks one of his characters, a team size and a team type,
// writes a declaration and may tick groups of his to announce the team in. Publishing creates the
// team on the application server, records it, tells the team screens and opens its chat.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "teams/ATeamChatCreateTeamView.h"

namespace ui {
class ScrollView;
}

class ATeamChatCreateTeamViewTwo;

class ATeamCreateTeamController : public BaseViewController, public ChatCreateTeamViewDelegate {
 public:
  static constexpr const char* kTitle = "创建队伍";
  static constexpr const char* kInviteType = "teamInviteInGroup";
  // The pause between a created team and the page that follows it.
  static constexpr double kAfterCreateSeconds = 0.5;

  ATeamCreateTeamController() = default;
  ~ATeamCreateTeamController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void keyboardWillShow();
  void keyboardDidlHide();
  void removeobserver();
  void loadCacheGroupList();
  void getGroupListFromNet();

  // ---- The form's delegate ----
  void didSelectCharacterAction(ATeamChatCreateTeamView& sender) override;
  void publishBtnActionGroupList(ATeamChatCreateTeamView& sender, const base::Json& characterInfo,
                                 const base::Json& personInfo, const base::Json& modelInfo,
                                 const std::string& msgText, const base::Json& groupList) override;
  // The character chooser's choice.
  void selectCharacter(CharacterView& view, const base::Json& characterInfo) override;

  // The ids of the groups joined by ","; groups without id add nothing.
  static std::string groupIds(const base::Json& groupList);
  // Posts an existing team to the groups ("287") and records one invitation in each.
  void inviationGroupWithRoomId(const std::string& ids, const std::string& gameid,
                                const std::string& roomid, const base::Json& roomInfo);
  // Records the invitation of the team in the group.
  void saveGroupMsg(const std::string& groupId, const base::Json& roomInfo);
  static base::Json createPayload(const std::string& targetGroupId, const std::string& description,
                                  const std::string& img, const std::string& roomId,
                                  const std::string& type, const std::string& msg,
                                  const std::string& gameid);
  // Stores the local group message and tells the chat screens; nothing goes to the chat server.
  void sendGroupMessage(const std::string& groupId, const std::string& msgType,
                        const std::string& body, const std::string& payloadStr);

  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ATeamChatCreateTeamViewTwo>& createView() const { return createView_; }
  bool isOnClick() const { return isOnClick_; }

 private:
  std::weak_ptr<ATeamCreateTeamController> weakCreate();
  void createSucceeded(const base::Json& answer, const std::string& gameid,
                       const std::string& characterId, const std::string& msgText,
                       const base::Json& groupList);

  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ATeamChatCreateTeamViewTwo> createView_;
  bool isOnClick_ = false;
  bool observing_ = false;
};
