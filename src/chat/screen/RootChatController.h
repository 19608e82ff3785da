#pragma once
// The model half of the chat screen: the rows of the open conversation (oldest first, one
// shared dictionary per row), the pictures among them, pages read from the store, the group
// history service of the chat server and the read receipts sent for shown messages.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/Geometry.h"

namespace ui {
class Image;
class TableView;
}  // namespace ui

class AppDelegate;

class RootChatController : public BaseViewController {
 public:
  using Rows = std::vector<base::JsonRef>;
  // The history answer's entity; the failure's error dictionary or transport error.
  using HistorySuccess = std::function<void(const base::Json& answer)>;
  using HistoryFailure = std::function<void(const base::Json& error)>;

  RootChatController();
  ~RootChatController() override;

  void viewDidLoad() override;

  // ---- Set by the screen that opens the chat ----
  std::string type;          // "normal" (one-to-one) or "group"
  std::string chatWithUser;  // the partner's or the group's id
  bool isTeam = false;
  std::string roomId;
  std::string gameId;
  int64_t unreadMsgCount = 0;  // unread count of a group conversation handed in on opening

  // ---- The conversation ----
  AppDelegate* appDel = nullptr;
  Rows messages;      // the rows of the table, oldest first
  Rows tempmessages;  // the rows kept while the screen is away
  std::vector<std::string> showImages;  // addresses of the picture rows, in order
  std::shared_ptr<ui::TableView> tView;
  // Pictures of picture rows that were at hand when the rows were prepared, by message id (the
  // row itself carries "msgImage" true).
  std::map<std::string, std::shared_ptr<ui::Image>> msgImages;

  // Empties the rows and the picture list.
  void clearMessage();
  // Removes one row (an index past the end removes nothing).
  void deleteFinalMsg(int64_t index);
  // Keeps the rows in tempmessages and empties the rows and the picture list.
  void resetFinalMsg();

  // One page of stored messages of the conversation, oldest first: offset records skipped,
  // at most size taken. Nothing for a type that is neither "normal" nor "group".
  std::optional<Rows> getMessageArray(int64_t offset, int64_t PageSize);
  // The same for any conversation; safe on any thread (the store reads in its own context).
  static std::optional<Rows> messagePage(const std::string& type, const std::string& chat,
                                         int64_t offset, int64_t pageSize);
  // Puts that page at the top of the rows and rebuilds the picture list.
  void loadMoreMessage(int64_t offset, int64_t PageSize);
  // Rebuilds showImages from the picture rows.
  void initShowBigImageArray();
  // On opening: an upload left running ("9") becomes failed ("8", stored); incoming one-to-one
  // rows get their read receipts; every row its size; the picture list is rebuilt.
  void normalMsgToFinalMsg();

  // Gives the row its bubble size ("msgHight", "msgWidth"); a picture row also lands in
  // showImages and gets its picture when at hand.
  void insertNewMessageObject(const base::JsonRef& message);
  // The same without touching showImages; the index is not used.
  void insertNewMessageObject(const base::JsonRef& message, int64_t Index);
  void insertNewMessageObject(const base::JsonRef& message, int64_t Index, ui::Size MsgHight);

  // The picture of a picture row: a file of the "tempImage" folder for a row made on this
  // device, else the cached picture of its cloud key; nothing when neither is at hand.
  std::shared_ptr<ui::Image> getImage(const base::Json& message);
  // The picture kept for a prepared row.
  std::shared_ptr<ui::Image> msgImage(const base::Json& message) const;
  // The address of a picture row for the picture browser. Only rows made on this device may
  // name a file (inside the "tempImage" folder); other rows give their cloud key.
  std::string getImageStr(const base::Json& message);
  static bool isFileExist(const std::string& path);
  // The chat page's text of a time in seconds.
  static std::string getMessageTime(const std::string& time);

  // Writes a message's status to the store of the conversation's kind.
  void referMsgDbState(const std::string& messageId, const std::string& State);
  // The serial number in a group message id (its third "_"-separated part), else "0".
  static std::string subMsgNumber(const std::string& messageId);

  // Asks the chat server's history service for count group messages before the id; stores each
  // element of this group; success (once) or failure on the main queue.
  void requestMoreMessage(const std::string& messageId, int64_t PageSize, HistorySuccess success,
                          HistoryFailure failure);
  // The history service's address: port 5380 of the chat host ($ZORVI_HISTORY_SERVER overrides
  // it for development and tests).
  static std::string historyAddress();
  // A history message dictionary from a parsed message element (null for none).
  base::Json createGroupMessage(const base::Json& node);
  // Completes and stores it; false when it was not stored (no element, another group).
  bool onMessage(const base::Json& node, base::Json& row);

  // The read receipt of a shown incoming one-to-one row not read yet.
  void detailMsg(const base::Json& message);
  // Sends the "Displayed" receipt of a shown message to its sender on a serial queue of its
  // own; the stored message becomes "4" once the connection took the receipt.
  void sendAckMessage(const std::string& partnerId, const std::string& msgId);
  // Tells the application server that a group notice was read ("719").
  void askBackGroundHaveReadedWithNoticeId(const std::string& noticeId);

 protected:
  std::weak_ptr<RootChatController> weakRoot();
  static bool isOwnRow(const base::Json& message);
  void keepImage(base::Json& message, std::shared_ptr<ui::Image> image);
};
