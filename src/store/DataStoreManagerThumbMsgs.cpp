// Conversation rows that stand alone: say-hi moves, the group assistant and group-applications
// rows, the group message number, row deletes and group-application notice deletes.

#include <algorithm>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/NumberText.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

constexpr const char* kGroupApply = "DSGroupApplyMsg";

db::Predicate chatRowOf(const std::string& userId) {
  return store::same("sender", userId) && store::same("msgType", "normalchat");
}

db::Predicate groupApplicationsRow() { return store::same("msgType", "groupApplicationState"); }

}  // namespace

void DataStoreManager::storeThumbMsgUser(const std::string& userId, const std::string& type) {
  store::saveNow([&](db::Context& context) {
    if (auto row = context.findFirst(store::kThumbMsgs, chatRowOf(userId))) row->set("sayHiType", type);
  });
}

void DataStoreManager::uploadMessageSayHiType(const std::string& userId,
                                              const std::string& sayHiType,
                                              Completion completion) {
  const std::string type = GameCommon::getNewStringWithId(sayHiType);
  store::saveLater(
      [userId, type](db::Context& context) {
        if (auto row = context.findFirst(store::kThumbMsgs, chatRowOf(userId))) row->set("sayHiType", type);
      },
      std::move(completion));
}

void DataStoreManager::createGroupHelperMessage(Completion completion) {
  store::saveLater(
      [](db::Context& context) {
        auto row = store::findOrCreate(context, store::kThumbMsgs, store::same("sender", "groupnotice"));
        row->set("msgContent", "群组助手");
        row->set("sender", "groupnotice");
        row->set("senderNickname", "");
        row->set("senderType", "");
        row->set("unRead", "0");
        row->set("msgType", "groupnotice");
        row->set("messageuuid", "groupnotice123");
        row->set("status", "1");
        row->set("sayHiType", "1");
        row->set("sendTime", base::now());  // the real date, not a message time
        row->set("receiveTime", store::receiveTimeNow());
        row->set("payLoad", "");
      },
      std::move(completion));
}

void DataStoreManager::updateGroupMsgNum(const std::string& number, const std::string& groupId,
                                         Completion completion) {
  const int64_t n = base::integerValue(number);
  store::saveLater(
      [n, groupId](db::Context& context) {
        auto row = context.findFirst(store::kThumbMsgs, store::groupChatRowOf(groupId));
        if (!row || n <= 20) return;
        store::addUnread(*row, n - 20);
      },
      std::move(completion));
}

namespace {

// Heads the group-applications row with a notice (as the notices list gives it) and sets its
// unread count.
void headApplicationsRow(const base::Json& application, int64_t unread) {
  // The sender id is read like every other field: a missing or null id gives an empty sender
  // rather than a value the text field cannot hold (which would fail the whole save).
  const std::string senderId = store::text(application, "senderId");
  const std::string msgContent = store::text(application, "msgContent");
  const std::string msgId = store::text(application, "msgId");
  const double sendTime = store::messageDate(store::text(application, "senTime"));
  const std::string msgTitle = store::text(application, "msgTitle");
  std::string groupId;
  if (auto payload = base::parseJson(store::trimmed(application, "payload"), false);
      payload && payload->is_object() && payload->contains("groupId"))
    groupId = store::trimmed(*payload, "groupId");

  store::saveLater([=](db::Context& context) {
    auto row = store::findOrCreate(context, store::kThumbMsgs, groupApplicationsRow());
    row->set("sender", senderId);
    row->set("senderNickname", msgTitle);
    row->set("msgContent", msgContent);
    row->set("sendTime", sendTime);
    row->set("senderType", "joingroupmsg");
    row->set("msgType", "groupApplicationState");
    row->set("unRead", std::to_string(unread));
    row->set("messageuuid", msgId);
    row->set("status", "1");
    row->set("sayHiType", "1");
    row->set("groupId", groupId);
    row->set("receiveTime", store::noticeSortTime(sendTime));
  });
}

}  // namespace

void DataStoreManager::uploadStoreMsg(const base::Json& application) {
  headApplicationsRow(application, 0);
}

void DataStoreManager::deleteThumbMsgWithSender(const std::string& sender, Completion completion) {
  // One row per sender key, so the first match is the row.
  store::saveLater(
      [sender](db::Context& context) {
        store::deleteFirst(context, store::kThumbMsgs, store::same("sender", sender));
      },
      std::move(completion));
}

void DataStoreManager::deleteSayHiMsgWithSenderAndSayType(const std::string& senderType,
                                                          const std::string& sayHiType,
                                                          Completion completion) {
  store::saveLater(
      [senderType, sayHiType](db::Context& context) {
        context.deleteAll(store::kThumbMsgs, store::same("senderType", senderType) &&
                                      store::same("sayHiType", sayHiType));
      },
      std::move(completion));
}

void DataStoreManager::deleteThumbMsgWithGroupId(const std::string& groupId) {
  // One-to-one rows carry an empty group id; an empty id must not reach them.
  if (GameCommon::isEmtity(groupId)) return;
  // The team assistant row carries the group of its last team and stays.
  // The group-applications row serves every group: it stays while notices of other groups are
  // left, headed by the newest of them, and counts no more of them unread than are left.
  int64_t unread = 0;
  store::saveNow([&](db::Context& context) {
    if (auto row = context.findFirst(store::kThumbMsgs, groupApplicationsRow()))
      unread = store::unreadCount(row->text("unRead"));
    context.deleteAll(store::kThumbMsgs, store::same("groupId", groupId) &&
                                             store::notSame("msgType", "teamHelper") &&
                                             store::notSame("msgType", "groupApplicationState"));
  });
  base::Json left = base::Json::array();
  for (const base::Json& notice : queryDSGroupApplyMsg())
    if (store::text(notice, "groupId") != groupId) left.push_back(notice);
  if (left.empty()) {
    store::saveNow([](db::Context& context) {
      store::deleteFirst(context, store::kThumbMsgs, groupApplicationsRow());
    });
    return;
  }
  headApplicationsRow(left.front(), std::min<int64_t>(unread, static_cast<int64_t>(left.size())));
}

void DataStoreManager::deleteGroupChatThumbMsg(const std::string& groupId) {
  if (GameCommon::isEmtity(groupId)) return;
  store::saveNow([&](db::Context& context) {
    context.deleteAll(store::kThumbMsgs, store::same("groupId", groupId) && store::notSame("msgType", "teamHelper") &&
                                             store::notSame("msgType", "groupApplicationState"));
  });
}

void DataStoreManager::deleteJoinGroupApplication(Completion completion) {
  store::saveLater(
      [](db::Context& context) { store::deleteFirst(context, store::kThumbMsgs, groupApplicationsRow()); },
      std::move(completion));
}

void DataStoreManager::clearThumbMsgByMsgType(const std::string& msgType, SavedBlock block) {
  store::saveLater(
      [msgType](db::Context& context) {
        context.deleteAll(store::kThumbMsgs, store::same("msgType", msgType));
      },
      [block = std::move(block)](bool saved, const std::string&) {
        if (block) block(saved);
      });
}

void DataStoreManager::deleteJoinGroupApplicationWithMsgId(const std::string& msgId) {
  store::saveLater([msgId](db::Context& context) {
    store::deleteFirst(context, kGroupApply, store::same("msgId", msgId));
  });
}

void DataStoreManager::clearJoinGroupApplicationMsg(Completion completion) {
  store::saveLater(
      [](db::Context& context) {
        context.deleteAll(kGroupApply, store::notSame("msgType", "groupBillboard"));
      },
      std::move(completion));
}

void DataStoreManager::deleteJoinGroupApplicationByGroupId(const std::string& groupId) {
  // Billboards and notices without a group carry an empty group id; an empty id deletes nothing.
  if (GameCommon::isEmtity(groupId)) return;
  store::saveNow([&](db::Context& context) {
    context.deleteAll(kGroupApply, store::same("groupId", groupId));
  });
}
