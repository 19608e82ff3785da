#include "store/ReceivedMessageWriter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "db/Connection.h"
#include "db/Context.h"
#include "db/Entity.h"
#include "db/SqlWriter.h"
#include "db/Statement.h"
#include "db/Store.h"
#include "db/Values.h"
#include "store/IncomingChatMessage.h"
#include "store/StoreSupport.h"

namespace {

// The fixed sender of the row that gathers greetings from strangers in the main list.
constexpr const char* kGreetingsRowSender = "1234567tqxxxxxxxx";

// One value written to a column: unset, a text, a real or an integer number.
struct Cell {
  enum class Kind { Null, Text, Real, Integer };
  Kind kind = Kind::Null;
  std::string_view text;
  double real = 0;
  int64_t integer = 0;
};

Cell textCell(std::string_view text) { return {Cell::Kind::Text, text}; }
Cell realCell(double real) { return {Cell::Kind::Real, {}, real}; }
Cell integerCell(int64_t integer) { return {Cell::Kind::Integer, {}, 0, integer}; }
Cell nullCell() { return {}; }

// A text value kept as a Text attribute keeps it (a number as its text), or unset.
Cell textOrNull(const base::Json& value, std::string& room) {
  if (value.is_null()) return nullCell();
  if (value.is_string()) return textCell(value.get_ref<const std::string&>());
  const base::Json kept = db::values::coerce(db::Type::Text, value);
  if (!kept.is_string()) return nullCell();
  room = kept.get<std::string>();
  return textCell(room);
}

// The shapes of the statements: which entity, what they narrow by or which attributes they
// write, in the order their values are bound.
enum class ShapeId {
  StoredMessage,
  StoredGroupMessage,
  PartnerRow,
  RowBySender,
  GroupRow,
  UpdatePartnerRow,
  UpdatePartnerRowKeys,
  InsertPartnerRow,
  UpdateGreetingsRow,
  UpdateGreetingsRowKeys,
  InsertGreetingsRow,
  UpdateGroupRow,
  UpdateGroupRowSender,
  UpdateGroupRowKeys,
  InsertGroupRow,
  InsertMessage,
  InsertGroupMessage,
  Count
};

enum class Kind { Exists, FindRow, Update, Insert };

struct Shape {
  Kind kind;
  const char* entity;
  // Exists and FindRow: the case-blind attributes compared; Update and Insert: those written.
  std::vector<const char*> attributes;
};

// What a row found is read for: its id, the unread count each message raises, and its key
// attributes, which a message writes again only when its text differs.
constexpr std::array<const char*, 5> kRowColumns = {"unRead", "sender", "msgType", "sayHiType",
                                                    "groupId"};

// The attributes a one-to-one message writes on its row, then the keys, when they change.
#define PARTNER_ROW "senderNickname", "msgContent", "sendTime", "senderType", "unRead", \
                    "messageuuid", "status", "senderimg", "receiveTime", "payLoad"
#define GREETINGS_ROW "msgContent", "senderNickname", "senderType", "unRead", "messageuuid", \
                      "status", "sendTime", "receiveTime", "payLoad"
#define GROUP_ROW "senderNickname", "msgContent", "sendTime", "senderType", "unRead", \
                  "messageuuid", "status", "payLoad", "receiveTime", "serialnumber"

const Shape& shapeOf(ShapeId id) {
  static const std::array<Shape, size_t(ShapeId::Count)> shapes = {{
      {Kind::Exists, store::kCommonMsgs, {"messageuuid"}},
      {Kind::Exists, store::kGroupMsgs, {"messageuuid"}},
      {Kind::FindRow, store::kThumbMsgs, {"sender", "msgType"}},
      {Kind::FindRow, store::kThumbMsgs, {"sender"}},
      {Kind::FindRow, store::kThumbMsgs, {"groupId", "msgType", "sayHiType"}},
      {Kind::Update, store::kThumbMsgs, {PARTNER_ROW}},
      {Kind::Update, store::kThumbMsgs, {PARTNER_ROW, "sender", "msgType", "sayHiType"}},
      {Kind::Insert, store::kThumbMsgs, {PARTNER_ROW, "sender", "msgType", "sayHiType"}},
      {Kind::Update, store::kThumbMsgs, {GREETINGS_ROW}},
      {Kind::Update, store::kThumbMsgs, {GREETINGS_ROW, "sender", "msgType", "sayHiType"}},
      {Kind::Insert, store::kThumbMsgs, {GREETINGS_ROW, "sender", "msgType", "sayHiType"}},
      {Kind::Update, store::kThumbMsgs, {GROUP_ROW}},
      {Kind::Update, store::kThumbMsgs, {GROUP_ROW, "sender"}},
      {Kind::Update, store::kThumbMsgs, {GROUP_ROW, "sender", "groupId", "msgType", "sayHiType"}},
      {Kind::Insert, store::kThumbMsgs, {GROUP_ROW, "sender", "groupId", "msgType", "sayHiType"}},
      {Kind::Insert,
       store::kCommonMsgs,
       {"sender", "msgContent", "senTime", "msgType", "payload", "messageuuid", "status",
        "audioType", "receiveTime"}},
      {Kind::Insert,
       store::kGroupMsgs,
       {"sender", "msgContent", "senTime", "msgType", "payload", "messageuuid", "status",
        "audioType", "groupId", "receiveTime", "teamPosition", "serialnumber", "hideStatus"}},
  }};
  return shapes[size_t(id)];
}

#undef PARTNER_ROW
#undef GREETINGS_ROW
#undef GROUP_ROW

// The text of a shape's statement for the store's declaration of its entity, and which of the
// shape's attributes keep a folded copy there. Written the first time and kept by the thread
// while that declaration lives (a store opened later has its own).
struct Prepared {
  std::weak_ptr<const db::Entity> entity;
  std::string sql;
  std::vector<bool> caseBlind;
};

std::string writeSql(const Shape& shape, const db::Entity& entity, std::vector<bool>& caseBlind) {
  const auto blind = [&entity](const char* name) {
    const db::Attribute* attribute = entity.attribute(name);
    return attribute != nullptr && attribute->caseBlind;
  };
  const std::string table = db::SqlWriter::quote(entity.name);
  std::string sql;
  switch (shape.kind) {
    case Kind::Exists:
    case Kind::FindRow: {
      std::string where;
      for (const char* name : shape.attributes) {
        if (!where.empty()) where += " AND ";
        where += db::SqlWriter::quote(db::foldedColumn(name)) + " = ?";
      }
      if (shape.kind == Kind::Exists) return "SELECT 1 FROM " + table + " WHERE " + where + " LIMIT 1";
      sql = "SELECT rowid";
      for (const char* column : kRowColumns) sql += ", " + db::SqlWriter::quote(column);
      return sql + " FROM " + table + " WHERE " + where + " ORDER BY rowid ASC LIMIT 1";
    }
    case Kind::Update:
    case Kind::Insert: {
      std::string columns;
      std::string marks;
      for (const char* name : shape.attributes) {
        caseBlind.push_back(blind(name));
        for (int copy = 0; copy < (caseBlind.back() ? 2 : 1); ++copy) {
          const std::string column = db::SqlWriter::quote(copy ? db::foldedColumn(name) : name);
          if (!columns.empty()) {
            columns += ", ";
            marks += ", ";
          }
          columns += shape.kind == Kind::Update ? column + " = ?" : column;
          marks += '?';
        }
      }
      if (shape.kind == Kind::Update) return "UPDATE " + table + " SET " + columns + " WHERE rowid = ?";
      return "INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")";
    }
  }
  return sql;
}

const Prepared* prepared(db::Context& context, ShapeId id, std::string& error) {
  thread_local std::array<Prepared, size_t(ShapeId::Count)> kept;
  const Shape& shape = shapeOf(id);
  const std::shared_ptr<const db::Entity> entity = context.store().entity(shape.entity);
  if (!entity) {
    error = std::string("no entity ") + shape.entity;
    return nullptr;
  }
  Prepared& statement = kept[size_t(id)];
  if (statement.entity.lock() != entity) {
    statement.caseBlind.clear();
    statement.sql = writeSql(shape, *entity, statement.caseBlind);
    statement.entity = entity;
  }
  return &statement;
}

bool bindCell(db::Statement& statement, int position, const Cell& cell) {
  switch (cell.kind) {
    case Cell::Kind::Null: return statement.bindBorrowed(position, base::Json());
    case Cell::Kind::Text: return statement.bindBorrowedText(position, cell.text);
    case Cell::Kind::Real: return statement.bind(position, base::Json(cell.real));
    case Cell::Kind::Integer: return statement.bind(position, base::Json(cell.integer));
  }
  return false;
}

// The rows of one message's save: every read and write of it on the save's connection.
class MessageRows {
 public:
  MessageRows(db::Context& context, db::Connection& connection, std::string& error)
      : context_(context), connection_(connection), error_(error) {}

  // Whether a record of the shape's entity has the id, ignoring case. An empty id is never
  // stored. Sets `failed` when the read failed.
  bool stored(ShapeId id, const std::string& msgId) {
    if (GameCommon::isEmtity(msgId)) return false;
    db::Statement statement = prepare(id);
    if (!statement) return false;
    const std::string folded = base::foldCase(msgId);
    if (!statement.bindBorrowedText(1, folded)) return fail();
    const db::Statement::Step step = statement.step();
    if (step == db::Statement::Step::Error) return fail();
    return step == db::Statement::Step::Row;
  }

  // A conversation row found by its key: its id (0: none) and what the write reads of it.
  struct Row {
    int64_t id = 0;
    int64_t unread = 0;
    // Whether the key attributes hold exactly these texts already.
    bool keysAre(std::initializer_list<std::string_view> texts) const {
      size_t i = 0;
      for (const std::string_view text : texts) {
        if (!present[i] || keys[i] != text) return false;
        ++i;
      }
      return true;
    }
    std::array<std::string, 4> keys;  // sender, msgType, sayHiType, groupId
    std::array<bool, 4> present{};
  };

  // The first row made of those whose case-blind key attributes equal the values.
  bool findRow(ShapeId id, std::initializer_list<std::string_view> key, Row& row) {
    db::Statement statement = prepare(id);
    if (!statement) return false;
    std::array<std::string, 3> folded;
    int position = 1;
    for (const std::string_view value : key) {
      folded[size_t(position - 1)] = base::foldCase(value);
      if (!statement.bindBorrowedText(position, folded[size_t(position - 1)])) return fail();
      ++position;
    }
    const db::Statement::Step step = statement.step();
    if (step == db::Statement::Step::Error) return fail();
    row = Row();
    if (step == db::Statement::Step::Done) return true;
    row.id = statement.columnInteger(0);
    const db::Statement::Cell unread = statement.cell(1);
    row.unread = unread.stored == db::Statement::Stored::Integer ? unread.integer
                 : unread.stored == db::Statement::Stored::Real
                     ? store::unreadCount(db::values::numberText(unread.real))
                     : store::unreadCount(std::string(unread.text));
    for (size_t i = 0; i < row.keys.size(); ++i) {
      const db::Statement::Cell cell = statement.cell(int(i) + 2);
      row.present[i] = cell.stored == db::Statement::Stored::Text;
      if (row.present[i]) row.keys[i] = cell.text;
    }
    return true;
  }

  // Writes the values in the shape's order: into the row `rowId`, or into a new row when 0.
  bool write(ShapeId id, const Cell* cells, int64_t rowId = 0) {
    const Prepared* text = nullptr;
    db::Statement statement = prepare(id, &text);
    if (!statement) return false;
    std::array<std::string, 8> folded;
    size_t foldedUsed = 0;
    int position = 1;
    for (size_t i = 0; i < text->caseBlind.size(); ++i) {
      const Cell& cell = cells[i];
      if (!bindCell(statement, position++, cell)) return fail();
      if (!text->caseBlind[i]) continue;
      if (cell.kind == Cell::Kind::Null) {
        if (!bindCell(statement, position++, cell)) return fail();
        continue;
      }
      std::string& fold = folded.at(foldedUsed++);
      fold = cell.kind == Cell::Kind::Text ? base::foldCase(cell.text)
             : cell.kind == Cell::Kind::Real ? base::foldCase(db::values::numberText(cell.real))
                                             : base::foldCase(std::to_string(cell.integer));
      if (!statement.bindBorrowedText(position++, fold)) return fail();
    }
    if (rowId != 0 && !statement.bind(position, base::Json(rowId))) return fail();
    if (!statement.run()) return fail();
    connection_.noteChanged(shapeOf(id).entity);
    return true;
  }

  bool failed() const { return failed_; }

 private:
  db::Statement prepare(ShapeId id, const Prepared** text = nullptr) {
    const Prepared* statement = prepared(context_, id, error_);
    if (!statement) {
      failed_ = true;
      return {};
    }
    if (text) *text = statement;
    db::Statement made = connection_.prepare(statement->sql, &error_);
    if (!made) failed_ = true;
    return made;
  }

  bool fail() {
    failed_ = true;
    if (error_.empty()) error_ = connection_.lastError();
    return false;
  }

  db::Context& context_;
  db::Connection& connection_;
  std::string& error_;
  bool failed_ = false;
};

}  // namespace

bool ReceivedMessageWriter::saveOneToOne(db::Context& context, const IncomingChatMessage& message) {
  bool stored = false;
  context.withSaveConnection([&](db::Connection& connection, std::string& error) {
    MessageRows rows(context, connection, error);
    // A repeated delivery changes nothing, not even the unread count.
    if (rows.stored(ShapeId::StoredMessage, message.msgId) || rows.failed()) return !rows.failed();

    const std::string now = store::receiveTimeNow();
    const std::string& sender = message.sender;
    const std::string& msgType = message.msgType;
    const std::string& sayHiType = message.sayHiType;
    MessageRows::Row row;
    if (!rows.findRow(ShapeId::PartnerRow, {sender, msgType}, row)) return false;
    std::string unread = std::to_string(row.unread + 1);
    {
      const Cell cells[] = {textCell(""),        textCell(message.msg),   realCell(message.sendTime),
                            textCell("commonUser"), textCell(unread),     textCell(message.msgId),
                            textCell("1"),       textCell(""),            textCell(now),
                            textCell(message.payload), textCell(sender), textCell(msgType),
                            textCell(sayHiType)};
      const ShapeId shape = row.id == 0 ? ShapeId::InsertPartnerRow
                            : row.keysAre({sender, msgType, sayHiType})
                                ? ShapeId::UpdatePartnerRow
                                : ShapeId::UpdatePartnerRowKeys;
      if (!rows.write(shape, cells, row.id)) return false;
    }

    // A greeting from a stranger also raises the greetings row of the main list.
    if (sayHiType == "2") {
      if (!rows.findRow(ShapeId::RowBySender, {kGreetingsRowSender}, row)) return false;
      unread = std::to_string(row.unread + 1);
      const Cell cells[] = {textCell(message.msg), textCell(""),  textCell("commonUser"),
                            textCell(unread),      textCell("tq123"), textCell("1"),
                            realCell(message.sendTime), textCell(now), textCell(message.payload),
                            textCell(kGreetingsRowSender), textCell("sayHi"), textCell("1")};
      const ShapeId shape = row.id == 0 ? ShapeId::InsertGreetingsRow
                            : row.keysAre({kGreetingsRowSender, "sayHi", "1"})
                                ? ShapeId::UpdateGreetingsRow
                                : ShapeId::UpdateGreetingsRowKeys;
      if (!rows.write(shape, cells, row.id)) return false;
    }

    std::string senderText;
    const std::string receiveTime = store::messageReceiveTime();
    const Cell cells[] = {textOrNull(message.deliveredSender, senderText),
                          textCell(message.msg),
                          realCell(message.sendTime),
                          textCell(msgType),
                          textCell(message.payload),
                          textCell(message.msgId),
                          textCell("1"),
                          textCell("1"),
                          textCell(receiveTime)};
    if (!rows.write(ShapeId::InsertMessage, cells)) return false;
    stored = true;
    return true;
  });
  return stored;
}

bool ReceivedMessageWriter::saveGroup(db::Context& context, const IncomingChatMessage& message,
                                      bool withRow, const base::Json& nickname) {
  bool stored = false;
  context.withSaveConnection([&](db::Connection& connection, std::string& error) {
    MessageRows rows(context, connection, error);
    if (rows.stored(ShapeId::StoredGroupMessage, message.msgId) || rows.failed())
      return !rows.failed();

    std::string senderText;
    const Cell sender = textOrNull(message.deliveredSender, senderText);
    if (withRow) {
      const std::string& groupId = message.groupId;
      const std::string& msgType = message.msgType;
      MessageRows::Row row;
      if (!rows.findRow(ShapeId::GroupRow, {groupId, msgType, "1"}, row)) return false;
      const std::string unread = std::to_string(row.unread + 1);
      const std::string now = store::receiveTimeNow();
      std::string nicknameText;
      // Unset fields are written too (null clears), so the row never keeps the previous sender's.
      const Cell cells[] = {textOrNull(nickname, nicknameText), textCell(message.msg),
                            realCell(message.sendTime),        textCell("groupmsg"),
                            textCell(unread),                  textCell(message.msgId),
                            textCell("1"),                     textCell(message.payload),
                            textCell(now),                     textCell(message.serialText),
                            sender,                            textCell(groupId),
                            textCell(msgType),                 textCell("1")};
      // Each attribute is written again only when its text changes: the sender (unset when the
      // message has none) with most messages, the row's key (group, kind, list) hardly ever.
      const bool senderSame = sender.kind == Cell::Kind::Null
                                  ? !row.present[0]
                                  : row.present[0] && row.keys[0] == sender.text;
      const bool keysSame = row.present[3] && row.keys[3] == groupId && row.present[1] &&
                            row.keys[1] == msgType && row.present[2] && row.keys[2] == "1";
      const ShapeId shape = row.id == 0 || !keysSame ? (row.id == 0 ? ShapeId::InsertGroupRow
                                                                    : ShapeId::UpdateGroupRowKeys)
                            : senderSame ? ShapeId::UpdateGroupRow
                                         : ShapeId::UpdateGroupRowSender;
      if (!rows.write(shape, cells, row.id)) return false;
    }

    const std::string receiveTime = store::messageReceiveTime();
    const Cell cells[] = {sender,
                          textCell(message.msg),
                          realCell(message.sendTime),
                          textCell(message.msgType),
                          textCell(message.payload),
                          textCell(message.msgId),
                          textCell("1"),
                          textCell("1"),
                          textCell(message.groupId),
                          textCell(receiveTime),
                          textCell(message.teamPosition),
                          integerCell(message.serialNumber),
                          integerCell(0)};
    if (!rows.write(ShapeId::InsertGroupMessage, cells)) return false;
    stored = true;
    return true;
  });
  return stored;
}
