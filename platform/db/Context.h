#pragma once
// A unit of work on a store: reads that give records, and changes (create, set, delete) that the
// context's next save writes in one transaction. Inside a save block every read sees the block's
// own changes, and one row is always the same record. Changes made outside a save block wait
// for the context's next save; reads outside a block read the file. A failed save drops the
// context's changes. A context is used on one thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/FetchRequest.h"
#include "db/Record.h"

namespace db {

class Connection;
class Row;
class Statement;
class Store;
struct Entity;

class Context {
 public:
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Store& store() const { return store_; }

  // The first matching record in the given order (the order of creation when none), or nullptr.
  RecordPtr findFirst(std::string_view entity, const Predicate& predicate = Predicate::all(),
                      const std::vector<SortDescriptor>& sort = {});
  std::vector<RecordPtr> findAll(const FetchRequest& request);
  // The matching rows in order, read in place for lists that only turn rows into values: no
  // record is made, yet each Row gives what findAll's record of it would (changes of this context
  // not saved yet included, rows it deleted left out). `each` must not use the store: the
  // connection stays busy with the fetch until it returns. Only the request's properties are read
  // when it names some.
  void forEach(const FetchRequest& request, const std::function<void(const Row&)>& each);
  int64_t count(std::string_view entity, const Predicate& predicate = Predicate::all());

  // A new record with every attribute unset; never nullptr (an undeclared entity is logged and
  // gives a record that is never saved).
  RecordPtr create(std::string_view entity);
  void deleteRecord(const RecordPtr& record);
  // Deletes every matching record; returns how many. Nothing matching is no error.
  int64_t deleteAll(std::string_view entity, const Predicate& predicate);

  // Whether the next save has something to write.
  bool hasChanges() const { return !pending_.empty() || !written_.empty(); }

  // Runs `use` on this thread's connection inside the open save block, once the block's changes
  // so far are written: for a path that keeps rows of its own through prepared statements of its
  // own, committed with the save. `use` notes each entity whose rows it changes
  // (Connection::noteChanged) and returns false, with the reason, to fail the save. Records this
  // context holds of rows that `use` changes are not refreshed. False, with nothing run, outside
  // a save block or when the store is closed.
  using ConnectionUse = std::function<bool(Connection& connection, std::string& error)>;
  bool withSaveConnection(const ConnectionUse& use);

 private:
  friend class Store;
  friend class Record;

  struct Key {
    const Entity* entity = nullptr;
    int64_t id = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };

  explicit Context(Store& store);

  // Runs the block inside a transaction and commits what it changed. Returns whether anything
  // was written; false with the error filled in when the save failed (and was rolled back).
  // `synced`: the commit is on the disk when this returns (see Connection::begin).
  bool save(const std::function<void(Context&)>& block, std::string* error, bool synced = false);

  void noteChange(Record& record);
  // Runs `use` on this thread's connection, locked, after writing pending changes into the open
  // transaction when a save block runs. False when the store is closed or a write failed.
  template <class Use>
  bool withConnection(std::string_view what, Use&& use);
  // Logs that the store is closed (and fails the open save); false.
  bool connectionClosed(std::string_view what);
  // Whether the locked connection is open, with the pending changes written when a save runs.
  bool readyToUse(std::string_view what, Connection& connection);
  bool flush(Connection& connection, std::string* error);
  // The text and values of a select (SqlWriter::select), the text written once per shape of
  // request and then taken from the store.
  bool selectFor(const Entity& entity, const FetchRequest& request,
                 std::shared_ptr<const std::string>& sql, std::vector<base::Json>& values,
                 std::string* error, const std::vector<size_t>* columns = nullptr);
  // The record of the statement's row, its values refreshed from it. `columns`: each attribute's
  // column in the row, 0 for one not read (which the record then reads when asked for); null:
  // attribute i is column i + 1.
  RecordPtr materialize(const std::shared_ptr<const Entity>& entity, const Statement& row,
                        const std::vector<int>* columns = nullptr);
  // The positions of the attributes a read naming `properties` reads, in their column order, and
  // each attribute's column (0: not read). False (logged) for an undeclared name.
  bool columnsFor(const Entity& entity, const std::vector<std::string>& properties,
                  bool withIndexed, std::vector<size_t>& read, std::vector<int>& columns);
  // Reads the attributes of the record that were left out when it was read.
  void readRest(Record& record);
  void remember(const Key& key, const RecordPtr& record);
  void detach(Record& record);
  // After a failed save: every changed record leaves the context; later reads read the file.
  void dropChanges();
  void markSaved();

  Store& store_;
  std::unordered_map<Key, std::weak_ptr<Record>, KeyHash> identity_;
  size_t sweepAt_ = 256;
  std::vector<RecordPtr> pending_;  // changes not yet written into a transaction
  std::vector<RecordPtr> written_;  // written into the open transaction, not committed yet
  int depth_ = 0;                   // nesting of save blocks
  uint64_t writes_ = 0;             // statements that changed the file's content
  std::string saveError_;           // the first failure inside the open save block
};

}  // namespace db
