#include "store/ReceivedMessageWriter.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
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
  InsertMessage,
  InsertGroupMessage,
  InsertOwnMessage,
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

const Shape& shapeOf(ShapeId id) {
  static const std::array<Shape, size_t(ShapeId::Count)> shapes = {{
      {Kind::Exists, store::kCommonMsgs, {"messageuuid"}},
      {Kind::Exists, store::kGroupMsgs, {"messageuuid"}},
      {Kind::FindRow, store::kThumbMsgs, {"sender", "msgType"}},
      {Kind::FindRow, store::kThumbMsgs, {"sender"}},
      {Kind::FindRow, store::kThumbMsgs, {"groupId", "msgType", "sayHiType"}},
      {Kind::Insert,
       store::kCommonMsgs,
       {"sender", "msgContent", "senTime", "msgType", "payload", "messageuuid", "status",
        "audioType", "receiveTime"}},
      {Kind::Insert,
       store::kGroupMsgs,
       {"sender", "msgContent", "senTime", "msgType", "payload", "messageuuid", "status",
        "audioType", "groupId", "receiveTime", "teamPosition", "serialnumber", "hideStatus"}},
      {Kind::Insert,
       store::kCommonMsgs,
       {"sender", "senderNickname", "msgContent", "senTime", "receiver", "msgType", "payload",
        "messageuuid", "status", "receiveTime"}},
  }};
  return shapes[size_t(id)];
}

// The attributes of a conversation row that received messages write; the last four are the
// keys rows are found by.
enum Field : uint32_t {
  SenderNickname, MsgContent, SendTime, SenderType, UnRead, Messageuuid, Status, Senderimg,
  ReceiveTime, PayLoad, Serialnumber, Sender, MsgType, SayHiType, GroupId, kFields
};
constexpr size_t kKeyFields = kFields - Sender;
constexpr std::array<const char*, kFields> kFieldNames = {
    "senderNickname", "msgContent", "sendTime", "senderType", "unRead", "messageuuid", "status",
    "senderimg", "receiveTime", "payLoad", "serialnumber", "sender", "msgType", "sayHiType",
    "groupId"};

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

// The statements of one message's save on the save's connection.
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

  // A conversation row as the file holds it: its id (0: none) and what the writes read of it.
  struct Found {
    int64_t id = 0;
    int64_t unread = 0;
    std::array<std::string, 4> keys;  // sender, msgType, sayHiType, groupId
    std::array<bool, 4> present{};
  };

  // The first row made of those whose case-blind key attributes equal the values.
  bool findRow(ShapeId id, const std::vector<std::string_view>& key, Found& row) {
    db::Statement statement = prepare(id);
    if (!statement) return false;
    std::array<std::string, 3> folded;
    for (size_t i = 0; i < key.size(); ++i) {
      folded[i] = base::foldCase(key[i]);
      if (!statement.bindBorrowedText(int(i) + 1, folded[i])) return fail();
    }
    const db::Statement::Step step = statement.step();
    if (step == db::Statement::Step::Error) return fail();
    row = Found();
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

  // Binds the cells from ?1 on, each case-blind one followed by its folded text; the position
  // after the last. 0 when binding failed. `folded` keeps the folded texts bound.
  int bindCells(db::Statement& statement, const std::vector<bool>& caseBlind, const Cell* cells,
                std::vector<std::string>& folded) {
    folded.clear();
    folded.reserve(caseBlind.size());
    int position = 1;
    for (size_t i = 0; i < caseBlind.size(); ++i) {
      const Cell& cell = cells[i];
      if (!bindCell(statement, position++, cell)) return 0;
      if (!caseBlind[i]) continue;
      if (cell.kind == Cell::Kind::Null) {
        if (!bindCell(statement, position++, cell)) return 0;
        continue;
      }
      folded.push_back(cell.kind == Cell::Kind::Text ? base::foldCase(cell.text)
                       : cell.kind == Cell::Kind::Real
                           ? base::foldCase(db::values::numberText(cell.real))
                           : base::foldCase(std::to_string(cell.integer)));
      if (!statement.bindBorrowedText(position++, folded.back())) return 0;
    }
    return position;
  }

  // Inserts a message record, the values in the shape's order.
  bool insert(ShapeId id, const Cell* cells) {
    const Prepared* text = nullptr;
    db::Statement statement = prepare(id, &text);
    if (!statement) return false;
    std::vector<std::string> folded;
    if (bindCells(statement, text->caseBlind, cells, folded) == 0 || !statement.run())
      return fail();
    connection_.noteChanged(shapeOf(id).entity);
    return true;
  }

  // Runs a statement of its own text with the cells (and the row's id last, when not 0).
  bool run(const std::string& sql, const std::vector<bool>& caseBlind, const Cell* cells,
           int64_t rowId, int64_t& insertedId) {
    db::Statement statement = connection_.prepare(sql, &error_);
    if (!statement) {
      failed_ = true;
      return false;
    }
    std::vector<std::string> folded;
    const int next = bindCells(statement, caseBlind, cells, folded);
    if (next == 0 || (rowId != 0 && !statement.bind(next, base::Json(rowId))) || !statement.run())
      return fail();
    if (rowId == 0) insertedId = connection_.lastInsertId();
    connection_.noteChanged(store::kThumbMsgs);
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

// A value kept for a row until it is written.
struct Kept {
  Cell::Kind kind = Cell::Kind::Null;
  std::string text;
  double real = 0;

  static Kept of(const Cell& cell) {
    return {cell.kind, std::string(cell.text), cell.real};
  }
  bool sameText(const Cell& cell) const {
    return cell.kind == Cell::Kind::Null ? kind == Cell::Kind::Null
                                         : kind == Cell::Kind::Text && cell.kind == Cell::Kind::Text &&
                                               text == cell.text;
  }
  Cell cell() const { return {kind, text, real, 0}; }
};

// The statement texts of row writes by the set of fields they write, for one declaration of the
// rows' entity.
struct RowStatements {
  std::weak_ptr<const db::Entity> entity;
  std::unordered_map<uint32_t, std::pair<std::string, std::vector<bool>>> updates;
  std::unordered_map<uint32_t, std::pair<std::string, std::vector<bool>>> inserts;
};

const std::pair<std::string, std::vector<bool>>* rowStatement(
    db::Context& context, uint32_t fields, bool insert, std::string& error) {
  thread_local RowStatements kept;
  const std::shared_ptr<const db::Entity> entity = context.store().entity(store::kThumbMsgs);
  if (!entity) {
    error = std::string("no entity ") + store::kThumbMsgs;
    return nullptr;
  }
  if (kept.entity.lock() != entity) {
    kept.updates.clear();
    kept.inserts.clear();
    kept.entity = entity;
  }
  auto& texts = insert ? kept.inserts : kept.updates;
  auto found = texts.find(fields);
  if (found != texts.end()) return &found->second;
  Shape shape{insert ? Kind::Insert : Kind::Update, store::kThumbMsgs, {}};
  for (uint32_t field = 0; field < kFields; ++field) {
    if (fields & (1u << field)) shape.attributes.push_back(kFieldNames[field]);
  }
  std::pair<std::string, std::vector<bool>> made;
  made.first = writeSql(shape, *entity, made.second);
  return &texts.emplace(fields, std::move(made)).first->second;
}

// The row shapes, by the fields of their keys.
struct RowKey {
  ShapeId shape;
  std::vector<Field> fields;
};
const std::array<RowKey, 3>& rowKeys() {
  static const std::array<RowKey, 3> keys = {{{ShapeId::PartnerRow, {Sender, MsgType}},
                                               {ShapeId::RowBySender, {Sender}},
                                               {ShapeId::GroupRow, {GroupId, MsgType, SayHiType}}}};
  return keys;
}

}  // namespace

// The conversation rows the messages of one save changed, kept until they are written, and the
// rows found by each key looked up. A key's row stays the one found while no row leaves or joins
// the key (a row whose sender, kind, list or group changes); the keys such a row leaves or joins
// are asked of the file again, once every kept change that could change its answer is written.
struct ReceivedMessageWriter::Rows {
  struct Row {
    int64_t id = 0;  // 0: not inserted yet
    int64_t unread = 0;
    std::array<Kept, kFields> values;
    uint32_t changed = 0;  // the fields to write
    // The folded texts of the key attributes (sender, kind, list, group): as kept, and as the file
    // holds them (nothing: no text there, or not known). `keyChanged` while they may differ.
    std::array<std::optional<std::string>, kKeyFields> foldedKey;
    std::array<std::optional<std::string>, kKeyFields> filedKey;
    std::array<bool, kKeyFields> filedKnown{};
    bool keyChanged = false;
  };
  std::vector<Row> rows;
  // By the key's shape and folded values: the row's position in `rows`.
  std::unordered_map<std::string, size_t> found;

  static std::string memo(ShapeId shape, const std::vector<std::string_view>& values) {
    std::string text(1, char('0' + int(shape)));
    for (const std::string_view value : values) {
      text += '\x1F';
      text += base::foldCase(value);
    }
    return text;
  }

  // The row's key of that shape now; nothing when a field of it is unset.
  static std::optional<std::string> memoOf(const Row& row, const RowKey& key) {
    std::vector<std::string_view> values;
    for (const Field field : key.fields) {
      const Kept& value = row.values[field];
      if (value.kind != Cell::Kind::Text) return std::nullopt;
      values.push_back(value.text);
    }
    return memo(key.shape, values);
  }

  // Sets a field. A key field whose text stays is not written again (but for a new row); one
  // whose folded text changes makes the keys the row leaves and joins unknown.
  void set(size_t position, Field field, const Cell& cell) {
    Row& row = rows[position];
    const uint32_t bit = 1u << field;
    if (field >= Sender) {
      if (row.values[field].sameText(cell)) {
        if (row.id == 0) row.changed |= bit;
        return;
      }
      const bool sameFold = row.values[field].kind == Cell::Kind::Text &&
                            cell.kind == Cell::Kind::Text &&
                            base::foldCase(row.values[field].text) == base::foldCase(cell.text);
      if (!sameFold) {
        std::vector<std::string> stale;
        const auto note = [&] {
          for (const RowKey& key : rowKeys()) {
            if (std::find(key.fields.begin(), key.fields.end(), field) == key.fields.end())
              continue;
            if (auto known = memoOf(row, key)) stale.push_back(std::move(*known));
          }
        };
        note();
        row.values[field] = Kept::of(cell);
        note();
        for (const std::string& key : stale) found.erase(key);
        row.changed |= bit;
        row.foldedKey[field - Sender] = cell.kind == Cell::Kind::Text
                                            ? std::optional<std::string>(base::foldCase(cell.text))
                                            : std::nullopt;
        row.keyChanged = true;
        return;
      }
    }
    row.values[field] = Kept::of(cell);
    row.changed |= bit;
  }

  // Raises the row's unread count and sets its fields.
  void update(size_t position, const std::vector<std::pair<Field, Cell>>& fields) {
    const std::string unread = std::to_string(++rows[position].unread);
    set(position, UnRead, textCell(unread));
    for (const auto& [field, cell] : fields) set(position, field, cell);
  }

  // Writes every kept change, new rows first made first.
  bool write(MessageRows& statements, db::Context& context, std::string& error) {
    for (Row& row : rows) {
      if (row.changed == 0) continue;
      const auto* text = rowStatement(context, row.changed, row.id == 0, error);
      if (!text) return false;
      std::vector<Cell> cells;
      for (uint32_t field = 0; field < kFields; ++field) {
        if (row.changed & (1u << field)) cells.push_back(row.values[field].cell());
      }
      int64_t inserted = 0;
      if (!statements.run(text->first, text->second, cells.data(), row.id, inserted)) return false;
      if (row.id == 0) row.id = inserted;
      for (uint32_t field = Sender; field < kFields; ++field) {
        if (!(row.changed & (1u << field))) continue;
        row.filedKey[field - Sender] = row.foldedKey[field - Sender];
        row.filedKnown[field - Sender] = true;
      }
      row.changed = 0;
      row.keyChanged = false;
    }
    return true;
  }

  // Whether the row has the key of that shape (the folded values), as kept or, when `filed`, as
  // the file holds it; a key attribute of the file not known may be anything.
  static bool hasKey(const Row& row, const RowKey& key, const std::vector<std::string>& folded,
                     bool filed) {
    for (size_t i = 0; i < key.fields.size(); ++i) {
      const size_t at = key.fields[i] - Sender;
      if (filed && !row.filedKnown[at]) continue;
      const std::optional<std::string>& text = filed ? row.filedKey[at] : row.foldedKey[at];
      if (!text || *text != folded[i]) return false;
    }
    return true;
  }

  // Whether a kept change could make the file's answer for the key another than the rows as kept
  // give: a row not yet inserted, or one whose key attributes changed, that has the key as kept
  // or had it in the file. The other kept changes (the texts, times and counts that a message
  // writes again on a row it found) wait for the end of the save.
  bool unsettledFor(ShapeId shape, const std::vector<std::string_view>& values) const {
    const RowKey* key = nullptr;
    for (const RowKey& candidate : rowKeys()) {
      if (candidate.shape == shape) key = &candidate;
    }
    if (key == nullptr) return true;
    std::vector<std::string> folded;
    for (const std::string_view value : values) folded.push_back(base::foldCase(value));
    return std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
      if (row.id != 0 && !row.keyChanged) return false;
      return hasKey(row, *key, folded, false) || (row.id != 0 && hasKey(row, *key, folded, true));
    });
  }

  // The first row made whose key of that shape equals the values, ignoring case; nothing when
  // none does.
  bool find(MessageRows& statements, db::Context& context, std::string& error, ShapeId shape,
            const std::vector<std::string_view>& values, std::optional<size_t>& position) {
    const std::string key = memo(shape, values);
    if (auto known = found.find(key); known != found.end()) {
      position = known->second;
      return true;
    }
    // The file answers only once it holds every kept change that could change its answer.
    if (unsettledFor(shape, values) && !write(statements, context, error)) return false;
    MessageRows::Found row;
    if (!statements.findRow(shape, values, row)) return false;
    position.reset();
    if (row.id == 0) return true;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].id == row.id) position = i;
    }
    if (!position) {
      Row kept;
      kept.id = row.id;
      kept.unread = row.unread;
      const std::array<Field, 4> keyFields = {Sender, MsgType, SayHiType, GroupId};
      for (size_t i = 0; i < keyFields.size(); ++i) {
        if (!row.present[i]) continue;
        kept.values[keyFields[i]] = {Cell::Kind::Text, row.keys[i], 0};
        kept.foldedKey[i] = base::foldCase(row.keys[i]);
        kept.filedKey[i] = kept.foldedKey[i];
        kept.filedKnown[i] = true;
      }
      rows.push_back(std::move(kept));
      position = rows.size() - 1;
    }
    found.emplace(key, *position);
    return true;
  }

  // A new row, the first of the key looked up with no row; it joins the keys of its fields.
  size_t add(ShapeId shape, const std::vector<std::string_view>& values) {
    rows.emplace_back();
    found[memo(shape, values)] = rows.size() - 1;
    return rows.size() - 1;
  }
};

ReceivedMessageWriter::ReceivedMessageWriter(db::Context& context)
    : context_(context), rows_(std::make_unique<Rows>()) {}

ReceivedMessageWriter::~ReceivedMessageWriter() = default;

bool ReceivedMessageWriter::finish() {
  return context_.withSaveConnection([&](db::Connection& connection, std::string& error) {
    MessageRows statements(context_, connection, error);
    return rows_->write(statements, context_, error);
  });
}

bool ReceivedMessageWriter::saveOneToOne(const IncomingChatMessage& message) {
  bool stored = false;
  context_.withSaveConnection([&](db::Connection& connection, std::string& error) {
    MessageRows statements(context_, connection, error);
    // A repeated delivery changes nothing, not even the unread count.
    if (statements.stored(ShapeId::StoredMessage, message.msgId) || statements.failed())
      return !statements.failed();

    const std::string now = store::receiveTimeNow();
    const std::string& sender = message.sender;
    const std::string& msgType = message.msgType;
    const std::string& sayHiType = message.sayHiType;
    std::optional<size_t> row;
    if (!rows_->find(statements, context_, error, ShapeId::PartnerRow, {sender, msgType}, row))
      return false;
    if (!row) row = rows_->add(ShapeId::PartnerRow, {sender, msgType});
    rows_->update(*row,
              {{SenderNickname, textCell("")}, {MsgContent, textCell(message.msg)},
               {SendTime, realCell(message.sendTime)}, {SenderType, textCell("commonUser")},
               {Messageuuid, textCell(message.msgId)}, {Status, textCell("1")},
               {Senderimg, textCell("")}, {ReceiveTime, textCell(now)},
               {PayLoad, textCell(message.payload)}, {Sender, textCell(sender)},
               {MsgType, textCell(msgType)}, {SayHiType, textCell(sayHiType)}});

    // A greeting from a stranger also raises the greetings row of the main list.
    if (sayHiType == "2") {
      if (!rows_->find(statements, context_, error, ShapeId::RowBySender, {kGreetingsRowSender},
                       row))
        return false;
      if (!row) row = rows_->add(ShapeId::RowBySender, {kGreetingsRowSender});
      rows_->update(*row,
                {{MsgContent, textCell(message.msg)}, {SenderNickname, textCell("")},
                 {SenderType, textCell("commonUser")}, {Messageuuid, textCell("tq123")},
                 {Status, textCell("1")}, {SendTime, realCell(message.sendTime)},
                 {ReceiveTime, textCell(now)}, {PayLoad, textCell(message.payload)},
                 {Sender, textCell(kGreetingsRowSender)}, {MsgType, textCell("sayHi")},
                 {SayHiType, textCell("1")}});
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
    if (!statements.insert(ShapeId::InsertMessage, cells)) return false;
    stored = true;
    return true;
  });
  return stored;
}

bool ReceivedMessageWriter::saveGroup(const IncomingChatMessage& message, bool withRow,
                                      const base::Json& nickname) {
  bool stored = false;
  context_.withSaveConnection([&](db::Connection& connection, std::string& error) {
    MessageRows statements(context_, connection, error);
    if (statements.stored(ShapeId::StoredGroupMessage, message.msgId) || statements.failed())
      return !statements.failed();

    std::string senderText;
    const Cell sender = textOrNull(message.deliveredSender, senderText);
    if (withRow) {
      const std::string& groupId = message.groupId;
      const std::string& msgType = message.msgType;
      std::optional<size_t> row;
      if (!rows_->find(statements, context_, error, ShapeId::GroupRow, {groupId, msgType, "1"},
                       row))
        return false;
      if (!row) row = rows_->add(ShapeId::GroupRow, {groupId, msgType, "1"});
      const std::string now = store::receiveTimeNow();
      std::string nicknameText;
      // Unset fields are written too (null clears), so the row never keeps the previous sender's.
      rows_->update(*row,
                {{SenderNickname, textOrNull(nickname, nicknameText)},
                 {MsgContent, textCell(message.msg)}, {SendTime, realCell(message.sendTime)},
                 {SenderType, textCell("groupmsg")}, {Messageuuid, textCell(message.msgId)},
                 {Status, textCell("1")}, {PayLoad, textCell(message.payload)},
                 {ReceiveTime, textCell(now)}, {Serialnumber, textCell(message.serialText)},
                 {Sender, sender}, {GroupId, textCell(groupId)}, {MsgType, textCell(msgType)},
                 {SayHiType, textCell("1")}});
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
    if (!statements.insert(ShapeId::InsertGroupMessage, cells)) return false;
    stored = true;
    return true;
  });
  return stored;
}

bool ReceivedMessageWriter::saveOwnOneToOne(const OwnMessage& message) {
  return context_.withSaveConnection([&](db::Connection& connection, std::string& error) {
    MessageRows statements(context_, connection, error);
    std::optional<size_t> row;
    if (!rows_->find(statements, context_, error, ShapeId::PartnerRow,
                     {message.receiver, "normalchat"}, row))
      return false;
    if (!row) row = rows_->add(ShapeId::PartnerRow, {message.receiver, "normalchat"});
    const std::string now = store::receiveTimeNow();
    // Writing to someone moves a conversation out of the greetings list into the main list.
    const std::pair<Field, Cell> fields[] = {
        {Sender, textCell(message.receiver)},   {SenderNickname, textCell("")},
        {MsgContent, textCell(message.msg)},     {SendTime, realCell(message.sendTime)},
        {SenderType, textCell("commonUser")},    {MsgType, textCell(message.msgType)},
        {Senderimg, textCell("")},               {SayHiType, textCell("1")},
        {UnRead, textCell("0")},                 {Messageuuid, textCell(message.messageuuid)},
        {Status, textCell("2")},                 {GroupId, textCell(message.groupId)},
        {ReceiveTime, textCell(now)}};
    for (const auto& [field, cell] : fields) rows_->set(*row, field, cell);
    if (!rows_->write(statements, context_, error)) return false;

    const std::string receiveTime = store::messageReceiveTime();
    const Cell cells[] = {textCell(message.sender),   textCell(""),
                          textCell(message.msg),      realCell(message.sendTime),
                          textCell(message.receiver), textCell(message.msgType),
                          textCell(message.payload),  textCell(message.messageuuid),
                          textCell(message.status),   textCell(receiveTime)};
    return statements.insert(ShapeId::InsertOwnMessage, cells);
  });
}
