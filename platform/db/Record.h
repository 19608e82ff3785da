#pragma once
// One record of an entity, owned by the context that fetched or created it: typed attribute
// values read by name, and changes that the context's next save writes. Use it on its context's
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"

namespace db {

struct Entity;
class Context;

class Record : public std::enable_shared_from_this<Record> {
 public:
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  const Entity& entity() const { return *entity_; }
  // The row's id in its table; 0 until the record's first save.
  int64_t objectId() const { return objectId_; }

  // The attribute's value: null when unset, else text, an integer, a double (dates: seconds since
  // 1970) or a bool, as the attribute's type keeps it. A record of a read that named its
  // properties reads the others from the file the first time one of them is asked for (see
  // FetchRequest::properties).
  base::Json value(std::string_view name) const;
  // The same without a copy, for reads that only look at it; valid until the attribute is set
  // again or the record goes. An undeclared name is logged and reads as null.
  const base::Json& valueRef(std::string_view name) const;
  // The value as text: numbers in decimal, bools as "1" or "0", "" when unset.
  std::string text(std::string_view name) const;
  // Sets an attribute; the value is kept as the attribute's type keeps it (57 on a text attribute
  // is "57"). Every set counts as a change, even to an equal value. An undeclared name, a
  // deleted record or one whose context is gone is logged and ignored.
  void set(std::string_view name, base::Json value);
  // Every attribute by name (null when unset).
  base::Json dictionary() const;

  // Changed, created or deleted since the last save of its context.
  bool hasChanges() const { return changed_; }
  // Created and not saved yet.
  bool isInserted() const { return inserted_; }
  bool isDeleted() const { return deleted_; }

 private:
  friend class Context;
  friend class Row;
  Record(std::shared_ptr<const Entity> entity, Context* context);
  // A record and its count of owners in one allocation.
  static std::shared_ptr<Record> make(std::shared_ptr<const Entity> entity, Context* context);

  // Whether the attribute at that position still waits to be read from the file.
  bool unread(size_t position) const { return !unread_.empty() && unread_[position]; }
  // Reads the attributes that a read naming its properties left out (Context::readRest).
  void readRest() const;

  std::shared_ptr<const Entity> entity_;
  Context* context_ = nullptr;  // cleared when the context goes or drops its changes
  int64_t objectId_ = 0;
  // Both change when a read of an attribute left out reads the rest.
  mutable std::vector<base::Json> values_;
  // Empty when every attribute was read; else true for the attributes not read yet.
  mutable std::vector<bool> unread_;
  std::vector<bool> pending_;  // set since the last write into the open transaction
  bool changed_ = false;
  bool inserted_ = false;
  bool deleted_ = false;
  bool rowDeleted_ = false;  // its DELETE ran in the open transaction
  bool queued_ = false;      // in the context's list of records to write
  bool written_ = false;     // in the context's list of records written since the last save
};

using RecordPtr = std::shared_ptr<Record>;

}  // namespace db
