#pragma once
// What the received messages of one save read from the store, read once for all of them: which
// of their ids are stored already (one query for the whole save), and the conversation rows
// they change (one query per row, not per message). Lives for one transaction: its answers are
// those the save's own queries would give at that point of the save.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "db/Record.h"

namespace db {
class Context;
}

class IncomingLookups {
 public:
  // An attribute of a row's key and the value it must equal, ignoring case.
  using KeyPart = std::pair<const char*, std::string>;

  // An id a message of the save will be looked for by, before the save runs.
  void expect(const char* entity, const std::string& msgId);
  // A row key a message of the save will look up (findOrCreate), before the save runs: the rows
  // of every key so announced are read in one query when the first of them is looked up.
  void expectRow(const char* entity, const std::vector<KeyPart>& key);

  // Whether a record of the entity has the id, ignoring case: stored before the save, or made by
  // an earlier message of it (see noteStored). An empty id is never stored.
  bool alreadyStored(db::Context& context, const char* entity, const std::string& msgId);
  // A record of the entity with the id was made in this save.
  void noteStored(const char* entity, const std::string& msgId);

  // The first record (in the order they were made) whose key attributes equal the values,
  // ignoring case, or a new record when none does.
  db::RecordPtr findOrCreate(db::Context& context, const char* entity,
                             const std::vector<KeyPart>& key);
  // Sets an attribute that keys of rows are made of. Rows found before stay found while no row
  // changes its key; the keys a changed row leaves or joins (also by the first values of a new
  // row) are asked of the store again.
  void setKey(db::Record& row, const char* attribute, const base::Json& value);

 private:
  struct Ids {
    std::vector<base::Json> expected;
    bool loaded = false;
    // Folded ids.
    std::unordered_set<std::string> stored;
    std::unordered_set<std::string> expectedFolded;
  };

  // The attributes of the keys looked up, in the order given.
  struct Shape {
    std::string entity;
    std::vector<std::string> attributes;

    // Whether the key's attributes are this shape's, in its order.
    bool of(const char* entityName, const std::vector<KeyPart>& key) const;
    static Shape make(const char* entity, const std::vector<KeyPart>& key);
  };

  // Row keys announced and not read yet, by shape (entity and attributes); each key once.
  struct ExpectedRows {
    Shape shape;
    std::vector<std::vector<KeyPart>> keys;
    std::unordered_set<std::string> memos;
  };

  static std::string rowKey(const char* entity, const std::vector<KeyPart>& key);
  // The key of that shape the row has now; nothing when one of its attributes is unset.
  static std::optional<std::string> rowKeyOf(const db::Record& row, const Shape& shape);
  // The known shape of the key, added when it is new; valid until another shape is added.
  const Shape& addShape(const char* entity, const std::vector<KeyPart>& key);
  // Reads the rows of the announced keys of that shape, when there are some.
  void loadExpectedRows(db::Context& context, const Shape& shape);

  std::unordered_map<std::string, Ids> ids_;
  std::vector<Shape> shapes_;
  std::unordered_map<std::string, db::RecordPtr> rows_;
  // Keys read with no row: a look-up of one makes the row without asking the store again.
  std::unordered_set<std::string> absent_;
  std::vector<ExpectedRows> expectedRows_;
};
