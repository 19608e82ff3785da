#pragma once
// The one chat screen of the program, for one-to-one, group and team chats: its life cycle and
// the hand-over of incoming messages with the messages tab, the title bar and banners, the
// table of message rows with their heights, the input bars, sending, receiving and paging.
// Its sources are split by concern: KKChatController.cpp (life cycle), KKChatControllerTitle.cpp
// (title bar and banners), KKChatControllerRows.cpp (table rows and heights),
// KKChatControllerCells.cpp (cell taps and actions), KKChatControllerInput.cpp (input bars and
// recording), KKChatControllerSending.cpp (sending, receiving, history and uploads),
// KKChatControllerVoice.cpp (voice playback), KKChatControllerPictures.cpp (album, camera and
// the chat background), KKChatControllerMention.cpp (mentions typed with "@").

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ReusedChatScreen.h"
#include "base/Json.h"
#include "chat/bubbles/KKChatCellDelegate.h"
#include "chat/screen/PickedPictures.h"
#include "chat/screen/RootChatController.h"
#include "chat/screen/CustomInputDelegate.h"
#include "chat/screen/GroupAtSelectUserControllerDelegate.h"
#include "device/ImagePicker.h"
#include "media/PhotoPickerControllerDelegate.h"
#include "messages/voice/AudioDownLoaderDelegate.h"
#include "messages/voice/PlayingDelegate.h"
#include "messages/voice/RecordingDelegate.h"
#include "net/ChatUploadFileDelegate.h"
#include "teams/ATeamChatCreateTeamView.h"
#include "ui/ActionSheet.h"
#include "ui/GrowingTextView.h"
#include "ui/IndexPath.h"
#include "ui/MenuController.h"
#include "ui/TableView.h"
#include "media/PictureBrowser.h"
#include "groups/views/BgallView.h"
#include "messages/views/EmojiView.h"

namespace base {
struct Notification;
}
namespace ui {
struct Rect;
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class Label;
class LongPressGestureRecognizer;
class Image;
class TableViewCell;
class TapGestureRecognizer;
class TextField;
class View;
enum class StatusBarStyle;
}  // namespace ui

class BatchDetailManager;
class BgallView;
class CustomInputView;
class PhotoPickerController;
class KKChatCell;
class MCreateTeamView;
class MJDIYHeader;
class ShowRecordView;

class KKChatController : public RootChatController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public ui::ActionSheetDelegate,
                         public ui::GrowingTextViewDelegate,
                         public ChatUploadFileDelegate,
                         public KKChatCellDelegate,
                         public PictureBrowserDelegate,
                         public CustomInputDelegate,
                         public EmojiViewDelegate,
                         public RecordingDelegate,
                         public BgallViewDelegate,
                         public ChatCreateTeamViewDelegate,
                         public PlayingDelegate,
                         public AudioDownLoaderDelegate,
                         public device::ImagePickerDelegate,
                         public PhotoPickerControllerDelegate,
                         public GroupAtSelectUserControllerDelegate,
                         public ReusedChatScreen {
 public:
  KKChatController();
  ~KKChatController() override;

  void setConversation(const base::Json& settings) override;
  void forgetLoadedConversation() override { lastObjectId.reset(); }

  // The unread count of a group conversation from which a title shows "(未读消息n条)".
  static constexpr int64_t kUnreadTitleMin = 21;
  static constexpr int64_t kUnreadTitleMax = 99;
  // Rows of one page, and the row count from which an append first cuts back to one page.
  static constexpr int64_t kPageSize = 15;
  static constexpr int64_t kCutBackRows = 60;
  // Tags of the dialogs and sheets.
  static constexpr int64_t kLeaveAlertTag = 10001;
  static constexpr int64_t kResendSheetTag = 124;
  static constexpr int64_t kBackgroundSheetTag = 230;

  // ---- Conversation state ----
  std::string groupUsershipType;  // "0" owner, "1" manager, "2" member, "3" no longer in it
  std::string available;          // "1" dissolved, "2" left or removed, else usable
  std::string nickName;           // the title text
  std::optional<std::string> lastObjectId;  // the conversation whose rows are loaded
  bool isCreateTeam = false;
  bool oTherPage = false;   // covered by a page the screen opened itself
  bool isBackPage = false;  // left, rows released
  bool teamUsershipType = false;  // I lead the open team room
  std::string realmStr;
  std::string groupType;
  int64_t offHight = 0;        // 20 in group chats
  int64_t offsetTopHight = 0;  // 52 while the team-apply bar shows
  int64_t historyMsg = 0;
  bool endOfTable = false;
  base::Json aiteArray = base::Json::array();
  base::Json needAiteArray = base::Json::array();
  bool isDeleteText = false;
  std::map<std::string, double> tDict;  // upload progress per message id
  base::Json tqSDArray = base::Json::array();
  std::shared_ptr<BatchDetailManager> manager;
  std::shared_ptr<BatchDetailManager> refermanager;
  int64_t readyIndex = 0;
  ui::IndexPath indexPathTo;
  std::string tempStr;
  std::shared_ptr<ui::Button> tempBtn;
  bool isPlaying = false;
  int64_t clickCellNum = -1;
  uint64_t kkchatInputType = 0;  // 0 none or voice, 1 keyboard, 2 emoji, 3 add panel
  bool flag = false;

  // ---- Views ----
  std::shared_ptr<ui::ImageView> bgImageView;
  std::shared_ptr<CustomInputView> custview;
  std::shared_ptr<ShowRecordView> showRecordView;
  std::shared_ptr<ui::Button> titleBtn;
  std::shared_ptr<ui::Button> profileButton;
  std::shared_ptr<ui::Button> aiterBtn;
  std::shared_ptr<ui::Button> topItemView;
  std::shared_ptr<ui::ImageView> leftImage;
  std::shared_ptr<ui::ImageView> rightImage;
  std::shared_ptr<MCreateTeamView> ateamV;
  std::shared_ptr<ui::Button> titleImageV;
  std::shared_ptr<ui::Button> audioBtn;
  std::shared_ptr<ui::Button> emojiBtn;
  std::shared_ptr<ui::Button> kkChatAddButton;
  std::shared_ptr<EmojiView> theEmojiView;
  std::shared_ptr<ui::GrowingTextView> textView;
  std::shared_ptr<ui::TextField> messageTextField;
  base::Json moreMenus = base::Json::array();  // the add panel's entries, in display order
  ui::MenuItem copyItem;
  ui::MenuItem delItem;
  ui::MenuController* menu = nullptr;
  // Declared for the screen's openers; used by no path.
  std::shared_ptr<ui::View> recordView;
  std::shared_ptr<ui::ImageView> recordImgView;
  std::shared_ptr<ui::Button> startRecordBtn;
  std::shared_ptr<ui::View> noReadView;
  std::shared_ptr<ui::Label> noReadLable;
  std::shared_ptr<ui::ImageView> chatUserImg;
  std::string filename;

  // Views built on first use.
  const std::shared_ptr<ui::ImageView>& inPutView();
  void setInPutView(std::shared_ptr<ui::ImageView> view) { inPutView_ = std::move(view); }
  const std::shared_ptr<ui::View>& kkChatAddView();
  void setKkChatAddView(std::shared_ptr<ui::View> view) { kkChatAddView_ = std::move(view); }
  const std::shared_ptr<ui::Label>& titleLabel();
  void setTitleLabel(std::shared_ptr<ui::Label> label) { titleLabel_ = std::move(label); }
  const std::shared_ptr<ui::Label>& groupunReadMsgLable();
  void setGroupunReadMsgLable(std::shared_ptr<ui::Label> label) { groupunReadMsgLable_ = std::move(label); }
  const std::shared_ptr<ui::Label>& unReadL();
  void setUnReadL(std::shared_ptr<ui::Label> label) { unReadL_ = std::move(label); }
  const std::shared_ptr<BgallView>& groupballView();
  void setGroupballView(std::shared_ptr<BgallView> view) { groupballView_ = std::move(view); }
  // A 200-point title button, built on first use; the bar itself uses titleBtn.
  const std::shared_ptr<ui::Button>& titleButton();
  void setTitleButton(std::shared_ptr<ui::Button> button) { titleButton_ = std::move(button); }

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  ui::StatusBarStyle preferredStatusBarStyle() const override;
  void reInitData();
  void initMsessage();
  void initMsg(std::optional<Rows> page);
  void setBgImage();
  void changChatViewControllerBg();
  void longPress(ui::GestureRecognizer& recognizer);
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                           const ui::Touch& touch) override;
  void referChatBgImageNotification(const base::Notification& note);
  void appBecomeActiveWithNet(const base::Notification& note);
  void dotAction();
  void clearChatNotification(const base::Notification& note);
  void newMeSendNormalChatMessage(const base::Notification& note);
  void newMeSendGroupChatMessage(const base::Notification& note);
  void joinTeamReceived(const base::Notification& note);
  void changMsgToRead();
  void clearUserNotReadMsg();
  void viewDidFinish() override;
  void ceshi() override;
  // The back keys close an open panel under the bar (emoji keys, ⊕ panel) before they leave.
  void navigateBack() override;
  // Going back either way: the background is let go; leaving a team chat of game "2" selects the
  // first tab and marks the team's messages read.
  void prepareGoingBack();
  // Drops the pages between the chat and the last page below it that it returns to.
  void goBack();
  // Whether the back button returns to a page below the chat: the tab screens and the group pages
  // that open a chat. The wiring, which knows those screens, sets it; without it every page stays.
  using KeptBelow = std::function<bool(ui::ViewController& page)>;
  static void setKeptBelow(KeptBelow kept);
  void applicationWillResignActive(const base::Notification& note);
  void applicationDidBecomeActive(const base::Notification& note);
  void keyboardWillShow(const base::Notification& note);
  void keyboardWillHide(const base::Notification& note);
  void textFieldDidChange(const base::Notification& note);
  void groupInfoUploaded(const base::Notification& note);
  void userInfoUploaded(const base::Notification& note);
  void onDisbandGroup(const base::Notification& note);
  void onjoinGroupSuccess(const base::Notification& note);
  void onkickOffGroupGroup(const base::Notification& note);
  void teamMemberCountChang(const base::Notification& note);
  void changeGroupShiptype(const base::Notification& note);
  void groupMemberInfoUploaded(const base::Notification& note);
  void sendSystemMessage(const base::Notification& note);
  void teamInfoUploadNotification(const base::Notification& note);
  // The per-appearance observers: registered again on each appearance, removed on leaving.
  void addAppearanceObservers();
  void removeAppearanceObservers();
  // Whether they are registered now (the screen handles incoming messages).
  bool isObservingMessages() const { return observing_; }

  // ---- Title bar and banners ----
  void setTopViewWithTitle();
  void refreTitleText();
  void setGroupNotReadMsgCount();
  void hideUnReadLable();
  void loadMoreMsg(ui::Control* sender);
  void showErrorDialog();
  void showInVisableDialog();
  void showOutDialog();
  void initAiter();
  void hideAiterMenu();
  void initTopMenuView();
  void initApplyTopMenuIsSHow();
  void hideTopItemView();
  void showTeamInfoView();
  void teamInfoAction(ui::Control* sender);
  void readTeamApplyMsg();
  void userInfoClick(ui::Control* sender);
  void setBackButtonNoreadMsg();
  // The badge by the back button and the messages tab's: hidden for none, "N+" from 100.
  void setNoreadMsgView(int64_t count);
  void setActiviteBall();
  // A tap on the activity ball or its ring.
  void pushToSecond(ui::Control& sender);
  void ballWillShow(BgallView& ball) override;
  void ballWillHide(BgallView& ball) override;
  void ballDidShow(BgallView& ball) override;
  void ballDidHide(BgallView& ball) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void showAiterMenu(const std::string& text);
  void showTopItemView(const std::string& text);
  std::optional<ui::Rect> tableFrameBelowTopItemView(int64_t barHeight);
  void groupgroup();
  // "[memberCount/maxVol]" of a team record; "[n/n]" for none.
  static std::string getMemberCount(const base::Json& team);
  // "normal" in a one-to-one chat, "team" in a team room, "group" in another group.
  std::string getClassStr() const;

  // ---- Table rows and heights ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  double getCellHight(const base::Json& message, double msgHight);
  // Whether a row is the signed-in user's own ("you" or the user's id).
  static bool isOwnMessage(const base::Json& message);
  // Appends a row: a burst of appends is shown by one reload 0.5 s after the last; with
  // kCutBackRows rows or more and the user at the end, the rows go back to the newest page first.
  void addNewOneMessageToTable(const base::JsonRef& message);
  void addNewOneMessageToTable(const base::JsonRef& message, bool EndOfLast);
  // The table shows its end (less than 201 points below the visible area).
  bool isTOScrollBottom() const;
  // An own picture waiting for its upload: appended at once, then uploaded.
  void addNewOneMessageToTableImage(const base::JsonRef& message);
  // Runs the block on the global queue, or on the main queue.
  static void exChangeMessageDataSourceQueue(std::function<void()> block);
  static void exMainQueue(std::function<void()> block);
  // Drops the rows the user hid.
  static void removeHiddenRows(Rows& rows);
  void scrollTableViewToLast(bool animated);
  int64_t getMsgRowWithId(const std::string& msgId) const;
  int64_t uploadMessageIndex(const std::string& msgId) override;

  // ---- Cell taps and actions ----
  void changMsgStatus(int64_t row, const std::string& MsgStatus);
  void refreStatusView(const std::string& status, int64_t cellIndex);
  void copyMsg();
  void deleteMsg();
  void resendMsgAction(const base::JsonRef& message, int64_t Index);
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void toContactProfile(const std::string& userId);
  void headOnLongClick(KKChatCell& cell, const base::Json& msgDict) override;
  void onCellBgClick(ui::Button& bubble) override;
  void onCellBgLongClick(KKChatCell& cell) override;
  void onLongClickImg(KKChatCell& cell) override;
  void onResendMessage(KKChatCell& cell) override;
  void resendMsgClick(ui::Button& button);
  void myHeadImgClicked(KKChatCell& cell) override;
  void chatUserHeadImgClicked(KKChatCell& cell) override;
  void joinTeamAction(KKChatCell& cell, const base::Json& msgDict) override;
  // Fetches a team that is not stored ("266"), then joins it.
  void getTeamInfo(const std::string& roomId, const std::string& gameId);
  // Joins a team ("267") with the current character and opens the team's chat.
  void JoinInThisItemWithNet(const std::string& roomId, const std::string& gameId);
  void toRecordPage(const std::string& url, const std::string& characterId,
                    const std::string& characterName, const std::string& realmName,
                    const std::string& gameId);
  void lookBigImage(KKChatCell& cell) override;
  void didDisappearOfPictureBrowser(PictureBrowser& browser) override;
  // The long-press menu offers only transferMsg, copyMsg and deleteMsg.
  bool canPerformAction(const std::string& action, const void* sender) const;
  bool canBecomeFirstResponder() const { return true; }
  // Scrolling hides the long-press menu; a drag closes the input panels.
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void hideEditMenu();
  static std::string getGroupNickName(const base::Json& member);

  // ---- Input bars and recording ----
  void hideKeyEmView();
  void duduud();
  // The second input bar and the recording indicator, made with the screen over its other bars.
  void initInputViews();
  void showStartRecordBtn(ui::Control* sender);
  void kkChatEmojiBtnClicked(ui::Control* sender);
  void kkChatAddButtonClick(ui::Control* sender);
  void kkChatAddViewButtonsClick(ui::Control& sender);
  static base::Json createMoreMenu(const std::string& text, const std::string& isNew,
                                   const std::string& imageNormal, const std::string& imageClick,
                                   const std::string& menuType);
  void showKeyBoard();
  void showEmoji();
  void showMoreMenu();
  void showInputPanel(uint64_t type);
  void showAudio();
  void showBallView();
  void hideBallView();
  void autoMovekeyBoard(float height);
  void hideOrShowInputView(float height);
  void selectedEmoji(const std::string& text) override;
  void deleteEmojiStr() override;
  void emojiSendBtnDo() override;
  bool growingTextViewShouldBeginEditing(ui::GrowingTextView& view) override;
  void growingTextViewDidBeginEditing(ui::GrowingTextView& view) override;
  void willChangeHeight(ui::GrowingTextView& view, double height) override;
  bool growingTextViewShouldReturn(ui::GrowingTextView& view) override;
  bool shouldChangeTextInRange(ui::GrowingTextView& view, ui::TextRange range,
                               const std::string& replacement) override;
  void addAiterUserToEdit(const std::string& text);
  void addAiterUser(const base::Json& member);
  void aiDetailAction();
  void beginRecordWithView(CustomInputView& view) override;
  void touchMovedWithView(CustomInputView& view) override;
  void touchMoveBackWithView(CustomInputView& view) override;
  void RecordSuccessWithView(CustomInputView& view) override;
  void cancleRecordWithView(CustomInputView& view) override;
  void didClickEmjoWithView(CustomInputView& view) override;
  void didClickkkchatAddBtnWithView(CustomInputView& view) override;
  void didClickAudioWithView(CustomInputView& view) override;
  void levelMeterChanged(float level) override;
  void recordingStopped() override;
  void recordingFinishedWithFileName(const std::string& fileName, double time) override;
  void recordingTimeout() override;
  void recordingFailed(const std::string& fileName) override;
  // The screen turns with the device only into the upright portrait orientation.
  enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };
  static bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation);

  // ---- Creating a team from a group chat ----
  void btnAction(ui::Control* sender);
  void didSelectCharacterAction(ATeamChatCreateTeamView& form) override;
  using RootChatController::selectCharacter;
  void selectCharacter(CharacterView& chooser, const base::Json& characterInfo) override;
  void publishBtnAction(ATeamChatCreateTeamView& form, const base::Json& characterInfo,
                        const base::Json& personInfo, const base::Json& modelInfo,
                        const std::string& msgText) override;
  void didSelectUser(ui::ViewController& picker, const base::Json& userInfo) override;
  // Watches the input's inner text view for typed changes (textFieldDidChange).
  void observeTypedText();
  // The keyboard's notices are watched while the screen is on screen (from viewWillAppear to
  // viewDidDisappear) only: a chat that was left or is covered leaves the keyboard alone.
  void observeKeyboard();
  void stopObservingKeyboard();

  // ---- Sending ----
  void sendButton(ui::Control* sender);
  void sendMsg(const std::string& text);
  void sendImageMsgD(const std::string& thumbImage, const std::string& bigImagePath,
                     const std::string& uuid, const std::string& body, double imageW,
                     double imageH);
  void sendImageMsg(const std::string& fileKey, const std::string& uuid);
  // This chat's picture payload (one-to-one, group or team) for its two files.
  std::string imagePayload(const std::string& thumbImage, const std::string& bigImagePath,
                           double imageW, double imageH) const;
  void sendAudioMsgD(const std::string& filePath, float time, const std::string& uuid,
                     const std::string& body);
  void sendAudioMsg(const std::string& fileKey, const std::string& uuid);
  void sendNormalChatTextMsg(const std::string& text, const std::string& userId);
  void sendGroupChatTextMsg(const std::string& text, const std::string& groupId);
  void sendTeamChatTextMsg(const std::string& text, const std::string& groupId,
                           const std::string& roomId, const std::string& gameId,
                           const std::string& teamPosition);
  void sendNormalChatImageMsgD(const std::string& thumbImage, const std::string& bigImagePath,
                               const std::string& userId, double imageW, double imageH);
  void sendGroupChatImageMsgD(const std::string& thumbImage, const std::string& bigImagePath,
                              const std::string& groupId, double imageW, double imageH);
  void sendTeamChatImageMsgD(const std::string& thumbImage, const std::string& bigImagePath,
                             const std::string& groupId, const std::string& roomId,
                             const std::string& gameId, const std::string& teamPosition,
                             double imageW, double imageH);
  void sendNormalChatImageMsg(const std::string& fileKey, const std::string& messageId,
                              const std::string& userId);
  void sendGroupChatImageMsg(const std::string& fileKey, const std::string& messageId,
                             const std::string& groupId);
  void sendTeamChatImageMsg(const std::string& fileKey, const std::string& messageId,
                            const std::string& groupId, const std::string& roomId,
                            const std::string& gameId, const std::string& teamPosition);
  void sendNormalChatAudioMsgD(const std::string& filePath, float time,
                               const std::string& messageId, const std::string& userId);
  void sendGroupChatAudioMsgD(const std::string& filePath, float time,
                              const std::string& messageId, const std::string& groupId);
  void sendTeamChatAudioMsgD(const std::string& filePath, float time, const std::string& messageId,
                             const std::string& groupId, const std::string& roomId,
                             const std::string& gameId, const std::string& teamPosition);
  void sendNormalChatAudioMsg(const std::string& fileKey, const std::string& messageId,
                              const std::string& userId);
  void sendGroupChatAudioMsg(const std::string& fileKey, const std::string& messageId,
                             const std::string& groupId);
  void sendTeamChatAudioMsg(const std::string& fileKey, const std::string& messageId,
                            const std::string& groupId, const std::string& roomId,
                            const std::string& gameId, const std::string& teamPosition);
  // Builds the "message" element and hands it to the chat connection (not while the group is
  // dissolved); the time is not carried.
  void sendMessage(const std::string& text, const std::string& nowTime, const std::string& uuid,
                   const std::string& from, const std::string& to, const std::string& msgType,
                   const std::string& fileType, const std::string& chatType,
                   const std::string& payload);
  // Picture payloads (one-to-one; team).
  static std::string createPayLoadStr(const std::string& msg, const std::string& thumbImage,
                                      const std::string& bigImagePath, double imageW,
                                      double imageH);
  static std::string createPayLoadStr(const std::string& msg, const std::string& thumbImage,
                                      const std::string& bigImagePath,
                                      const std::string& teamPosition, const std::string& gameid,
                                      const std::string& roomId, const std::string& team,
                                      double imageW, double imageH);
  std::string getMsgBody(const std::string& text);
  std::string getDomain(const std::string& domain) const;
  std::string getMsgType() const;
  // NO only for a dissolved group; isOut YES only for a group the user left or was removed from.
  bool isGroupAvaitable() const;
  bool isOut() const;
  void addNewMessageToTable(const base::JsonRef& message);
  void addNewMessageToTable(const base::JsonRef& message, const std::string& MessageType);
  // Registers a message just shown and stored with the send-receipt tracker, unless it can never
  // go out (a dissolved group).
  void trackSending(const base::JsonRef& message);
  void groupNotAvailable(const std::string& payloadType, const std::string& message,
                         const std::string& groupId);
  void ifFirstSayHelloWithUser();
  void getSayHello();
  // Mentions: "1" when all members were chosen; the chosen user ids joined by ",".
  static std::string aiAll(const base::Json& members);
  static std::string detailAiUser(const base::Json& members);
  static void toAiTall(const std::string& groupId);

  // ---- Status ----
  void refreMessageStatus(int64_t row, const std::string& status);
  void refreMessageStatusByMessageId(const std::string& msgId, const std::string& status);
  void refreMessageStatus2(const base::JsonRef& message, const std::string& status);
  // The row with the id (the kept rows while the screen is away); a new empty one when none.
  base::JsonRef getMsgWithId(const std::string& msgId) const;
  static base::JsonRef getMessageWithId(const Rows& rows, const std::string& msgId);

  // ---- Receiving, history and uploads ----
  void setNewMsg(const base::JsonRef& message, const std::string& sender);
  // Whether the message is among the last three rows.
  bool repeat(const base::Json& message) const;
  void newMesgReceived(const base::Notification& note);
  void messageAck(const base::Notification& note);
  void loadMoreNormalChatMessages();
  void loadMoreGroupChatMessages(int64_t pageSize);
  void loadMoreGroupChatMessages(int64_t pageSize, bool scrollToTop);
  void loadAiTerMessage();
  // The group page: checked for holes in the serial numbers below the first row; the server's
  // history is asked for the missing ones first, then the page is read again.
  void needToRequest(Rows page, const std::string& lastsubMsgNumber,
                     const std::string& lastLastMsgType, int64_t maxSize,
                     const std::string& lastLastReceiveTime, bool scrollToTop);
  // {"lastsubMsgId", "needRequestCount"} when the server is to be asked, else null.
  base::Json needToRequest(const Rows& page, int64_t lastMsgNumber,
                           const std::string& lastMsgType, int64_t maxSize) const;
  base::Json requestParam(int64_t serial, const std::string& lastMsgType, int64_t maxSize) const;
  base::Json requestMsg(int64_t serial, int64_t count) const;
  void loadGroupChatMoreMessagesScrollTotop(const std::string& serial,
                                            const std::string& receiveTime, int64_t maxSize,
                                            bool scrollToTop);
  void initMoreMessage(std::optional<Rows> page, bool scrollToTop);
  void insertOldMessages(Rows page, bool scrollToTop);
  void appendMessagesToTable(Rows rows, bool scrollToTop);
  void insertOldMessagessss(Rows rows);
  void addGroupHistoryMsg();
  // The file of the chat background, one for all conversations.
  static std::filesystem::path backgroundFile();
  void uploading(int64_t row, const std::string& MessageId, const std::string& Type) override;
  void uploadProgressUpdated(int64_t row, const std::string& MessageId, float percent,
                             const std::string& Type) override;
  void uploadFinish(int64_t row, const std::string& MessageId, const std::string& FileKey,
                    const std::string& Type) override;
  void uploadFail(int64_t row, const std::string& MessageId, const std::string& Type) override;
  void reSendMsg(const base::JsonRef& message);
  void reSendAudioMsg(const base::JsonRef& message, int64_t cellIndex);
  void reSendimageMsg(const base::JsonRef& message, int64_t cellIndex);
  void playAudio(ui::Button& button);
  void startPayloadAudioAnimation(int64_t row);
  void stopPayloadAudioAnimation(int64_t row);

  // ---- Voice playback ----
  void playVoide(KKChatCell& cell) override;
  void startPlayAudio(const std::string& path, int64_t cellIndex, const std::string& messageUuid);
  void playingStart() override;
  void playingStoped() override;
  void playingFaile() override;
  void fileDownLoader(AudioDownLoader& downLoader, const std::string& data) override;
  void fileDownLoaderProgress(AudioDownLoader& downLoader, double progress) override;
  void fileDownLoaderFailedWithError(AudioDownLoader& downLoader, const io::HttpError& error) override;
  // The local copy of a downloaded voice file, empty when the key names no plain file there.
  static std::string downedFilePath(const std::string& key);
  static std::string getUrlPath(const std::string& key);
  static bool isFileExist(const std::string& path);
  static void isFileExistDelete(const std::string& path);
  // The message id of a voice file: its name up to the first ".".
  static std::string getuuidWithNS(const std::string& path);

  // ---- Pictures and the chat background ----
  void photoFromPhotoLibraryMore();
  void photoFromPhotoLibrary();
  void presentAlbumPicker(int64_t most);
  void photoFromCamera();
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;
  void chooseImage(const std::shared_ptr<ui::Image>& image);
  // Writes one message picture as tempImage/<uuid>_me.jpg; nullopt when the write failed.
  static std::optional<std::string> writeImageToFile(const std::string& data);
  void didSelectPhotosFromPhotoPickerController(
      PhotoPickerController& picker, const std::vector<std::shared_ptr<ui::Image>>& result) override;
  // Several photos picked: a row for each, stored at once in the order picked, then their files.
  void didSelectAssetsFromPhotoPickerController(
      PhotoPickerController& picker, const std::vector<std::shared_ptr<device::PhotoAsset>>& result) override;
  void didCancelPhotoPickerController() override;
  // The stored, shown row of one picked photo, waiting for its files.
  PickedPictures::Picture addPickedPicture(const std::shared_ptr<device::PhotoAsset>& photo);
  // Prepares the shown rows of picked photos whose files were never written (the program
  // stopped while they were).
  void preparePendingPictures();
  // A picked picture's files are written (its row then uploads) or its photo could not be read.
  void pickedPictureReady(const base::Notification& note);
  void selectBgImage(const std::shared_ptr<ui::Image>& image);
  std::optional<std::string> writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                              const std::string& imageName);

 protected:
  std::weak_ptr<KKChatController> weakChat();
  // The owner of the per-appearance observers (the screen itself owns the permanent ones).
  const void* appearanceOwner() const;

 private:
  // What a bubble tap opens: a share card by its "isDyn", a character card, a team invitation.
  void openShareCard(const base::Json& payload);
  void openCharacterCard(int64_t kind, const base::Json& payload);
  void joinTeamFromCard(const base::Json& message);
  // Pushes a page over the chat, marking that the chat is covered by its own page.
  void pushOtherPage(std::shared_ptr<ui::ViewController> page);
  // Opens the chat of a team (its group id, room and game) over this one.
  void pushTeamChat(const std::string& groupId, const std::string& roomId,
                    const std::string& gameId);
  // Shows the long-press menu with the items over a view of the row's cell.
  void showEditMenu(int64_t row, ui::View& anchor, std::vector<ui::MenuItem> items);
  // Rebuilds the table's frame below the top bar and the team-apply bar.
  void layoutTable();
  // Reads the page just older than the rows shown on a background queue and puts it in front.
  void loadOlderRows(int64_t pageSize, bool scrollToTop);
  void showLeaveAlert(const std::string& message);
  // A draft is kept per conversation under the screen's class.
  void restoreDraft();
  void saveDraft();
  // Whether the table shows its last rows (the visible end within 200 points of the content's).
  bool nearEnd() const;

  std::shared_ptr<ui::ImageView> inPutView_;
  std::shared_ptr<ui::View> kkChatAddView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> groupunReadMsgLable_;
  std::shared_ptr<ui::Label> unReadL_;
  std::shared_ptr<BgallView> groupballView_;
  std::shared_ptr<ui::Button> titleButton_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<MJDIYHeader> refreshHeader_;
  bool observing_ = false;
  // The open album picker and camera, kept until they are dismissed.
  std::shared_ptr<PhotoPickerController> photoPicker_;
  // The member picker an "@" opened is on top: coming back, with a pick or without one, the text
  // field takes the keyboard again.
  bool backFromMemberPicker_ = false;
  // The conversation whose words the text field holds: a screen shown again for another one
  // leaves them to that one's draft.
  std::string textConversation_;
  std::shared_ptr<device::ImagePicker> cameraPicker_;
  // Increases with each load of a first page, so that a page read for an earlier conversation
  // is dropped when it arrives after a newer load began.
  uint64_t loadGeneration_ = 0;
};
