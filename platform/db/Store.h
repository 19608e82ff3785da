#pragma once
// One store file (SQLite, WAL journal) opened with a model, its connections (one per thread),
// the contexts of its threads, and the three ways of saving a block of changes.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace base {
class Queue;
}

namespace db {

class Connection;
class Context;
class Model;
struct Entity;

class Store : public std::enable_shared_from_this<Store> {
 public:
  using Block = std::function<void(Context&)>;
  using Completion = std::function<void(bool saved, std::string error)>;

  // Creates or opens the file (mode 0600, its folder 0700), switches it to the WAL journal and
  // brings it to the model: missing tables and columns are added, nothing is dropped. nullptr
  // (with the reason in `error` and in the log) when that fails.
  static std::shared_ptr<Store> open(const std::filesystem::path& path, const Model& model,
                                     std::string* error = nullptr);

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Closes every connection. Afterwards reads find nothing and saves fail with an error.
  void close();
  bool isOpen() const { return open_; }
  const std::filesystem::path& path() const { return path_; }
  const std::string& modelName() const { return modelName_; }
  std::shared_ptr<const Entity> entity(std::string_view name) const;

  // The calling thread's context (on the main thread: the main context), made on first use.
  Context& currentContext();

  // Saves later. Called on the main thread, the block runs on the main queue after the current
  // work, in the main context; called elsewhere, it runs on this store's own serial queue in that
  // queue's context. The completion always runs on the main queue: (true, "") when the changes
  // reached the file, (false, "") when the block changed nothing, (false, error) when the save
  // failed and was rolled back.
  void saveAsync(Block block, Completion completion = nullptr);
  // Runs the block now in the calling thread's context and commits before returning. Returns
  // whether changes reached the file; failures are logged (and given in `error`). Called inside
  // another save of this thread, the block joins that save's transaction.
  bool saveAndWait(const Block& block, std::string* error = nullptr);
  // The same in a new context that sees none of the thread context's unsaved changes and is
  // dropped afterwards (for incoming messages).
  bool saveInFreshContextAndWait(const Block& block, std::string* error = nullptr);
  // As saveInFreshContextAndWait, and the commit is on the disk when this returns: the journal
  // is synced at the commit (synchronous=FULL), for changes that someone outside is told about
  // once they are saved. Other saves keep the connection's own level. Inside another durable save
  // of this thread the block joins that save; inside a save that is not durable it fails (the
  // level of an open transaction cannot be raised) instead of committing without the sync.
  bool saveDurablyInFreshContextAndWait(const Block& block, std::string* error = nullptr);

  // How many commits have changed the entity's rows since the store opened, whichever thread or
  // context made them; 0 for an unknown entity. It moves once a commit is visible to every
  // connection: an in-memory copy of the rows read after taking the count is current while the
  // count stays the same.
  uint64_t commitsChanging(std::string_view entity) const;
  // Whether the calling thread is inside a save, whose reads see its changes before they commit.
  bool savingOnThisThread();

 private:
  friend class Context;
  Store(std::filesystem::path path, std::string modelName,
        const std::vector<std::shared_ptr<const Entity>>& entities);

  // The positions of the entity's attributes that its indexes hold, in order; none for an entity
  // of another store.
  const std::vector<size_t>& indexedPositions(const Entity& entity) const;
  void noteEntities(const std::vector<std::shared_ptr<const Entity>>& entities);

  // The calling thread's connection, opened on first use; nullptr once closed.
  std::shared_ptr<Connection> connection();
  // The text of the INSERT of an entity of this store (no positions) or of the UPDATE of its
  // attributes at `positions`, made the first time it is asked for and kept while the store lives.
  const std::string& writeStatement(const Entity& entity, const std::vector<size_t>* positions);
  // The text of a select by its shape (SqlWriter::selectShape), once a select of that shape was
  // written: false when none is kept yet.
  // Shared, so that a text is handed out without a copy and outlives a clearing of the set.
  std::shared_ptr<const std::string> knownSelect(const std::string& shape);
  std::shared_ptr<const std::string> keepSelect(std::string shape, std::string sql);
  std::shared_ptr<base::Queue> saveQueue();
  // The copy of the journal back into the file that a commit of the calling thread left due.
  void copyBackOnThisThread();
  // Counts a commit of changes to each of the entities.
  void noteCommitted(const std::vector<std::string>& entities);

  const std::filesystem::path path_;
  const std::string modelName_;
  std::map<std::string, std::shared_ptr<const Entity>, std::less<>> entities_;
  // Set with the entities, read without a lock.
  std::unordered_map<const Entity*, std::vector<size_t>> indexed_;
  // One count per entity, made with the store and read without its lock.
  std::map<std::string, std::atomic<uint64_t>, std::less<>> commits_;
  std::atomic<bool> open_ = false;
  mutable std::mutex mutex_;
  std::map<std::thread::id, std::shared_ptr<Connection>> connections_;
  // Kept until the store goes: a thread may be using its context while another closes the store.
  std::map<std::thread::id, std::unique_ptr<Context>> contexts_;
  std::shared_ptr<base::Queue> saveQueue_;
  std::mutex writeStatementsMutex_;
  // By the entity's address and the positions written (none for an insert).
  std::unordered_map<std::string, std::string> writeStatements_;
  struct WriteKey {
    const Entity* entity = nullptr;
    uint64_t positions = 0;  // bit i: the attribute at position i
    bool update = false;
    bool operator==(const WriteKey&) const = default;
  };
  struct WriteKeyHash {
    size_t operator()(const WriteKey& key) const;
  };
  // The same for entities of at most 64 attributes.
  std::unordered_map<WriteKey, std::string, WriteKeyHash> smallWriteStatements_;
  std::mutex selectsMutex_;
  std::unordered_map<std::string, std::shared_ptr<const std::string>> selects_;
};

}  // namespace db
