/*
 * Opens one SQLite file, brings it to its model and runs blocks of changes against it through
 * Context::save(), at once or on a queue. Connections and contexts are kept by thread id, so each
 * thread works with its own. mutex_ guards those maps and the save queue, while the kept SQL texts
 * have mutexes of their own. The entity maps are filled before open() returns and are read without
 * a lock afterwards. A connection's own mutex is taken only after mutex_ has been released.
 */
#include "db/Store.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "db/Connection.h"
#include "db/Context.h"
#include "db/Entity.h"
#include "db/Model.h"
#include "db/Schema.h"
#include "db/SqlWriter.h"

namespace db {

namespace {

// Makes the file if needed, private to its user from the start (SQLite would make it 0644), and
// takes group and other access away from an existing one. The WAL and shared-memory files that
// SQLite makes next to it copy its mode.
bool preparePrivateFile(const std::filesystem::path& path, std::string& error) {
  // The mode given here counts only for a file made by this call; an existing file is opened as it
  // is and handled below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = fmt::format("cannot create {}: {}", path.string(), std::strerror(errno));
    return false;
  }
  struct stat info {};
  // For example 0644 & 077 is 044, so the mode becomes 0644 & 0700, which is 0600. A file already
  // at 0600 gives 0 and is not touched.
  if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, info.st_mode & 0700);
  ::close(fd);
  return true;
}

}  // namespace

Store::Store(std::filesystem::path path, std::string modelName,
             const std::vector<std::shared_ptr<const Entity>>& entities)
    : path_(std::move(path)), modelName_(std::move(modelName)) {
  // The counters are inserted only here. Later only their atomic values change, which is why the
  // map can be searched without a lock.
  for (const auto& entity : entities) commits_.try_emplace(entity->name, 0);
  noteEntities(entities);
}

// Rebuilds both maps from nothing, so the second call, made by open() after the migration, leaves
// no stale entries.
void Store::noteEntities(const std::vector<std::shared_ptr<const Entity>>& entities) {
  entities_.clear();
  indexed_.clear();
  for (const auto& entity : entities) {
    entities_.emplace(entity->name, entity);
    // The key is the entity's address, so look-ups work with the very object that entities_ holds,
    // not with an equal copy. An entity without indexes gets an empty list.
    std::vector<size_t>& positions = indexed_[entity.get()];
    for (const Index& index : entity->indexes) {
      for (const std::string& name : index.attributes) {
        if (const auto position = entity->indexOf(name)) positions.push_back(*position);
      }
    }
    // std::unique drops only neighbouring duplicates, hence the sort first: two indexes giving 3,
    // 1, 3 become 1, 3, 3 and then 1, 3.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  }
}

const std::vector<size_t>& Store::indexedPositions(const Entity& entity) const {
  // Static, so that a reference to it stays valid after the return.
  static const std::vector<size_t> none;
  const auto found = indexed_.find(&entity);
  return found == indexed_.end() ? none : found->second;
}

Store::~Store() { close(); }

std::shared_ptr<Store> Store::open(const std::filesystem::path& path, const Model& model,
                                   std::string* error) {
  std::string reason;
  // Reads `reason` by reference, so it must be set before the call. A store that was already made
  // is closed, which also closes its connection.
  const auto fail = [&](std::shared_ptr<Store> store) -> std::shared_ptr<Store> {
    if (store) store->close();
    base::log::error(fmt::format("db: cannot open the store {}: {}", path.string(), reason));
    if (error) *error = reason;
    return nullptr;
  };
  if (path.empty() || !path.has_filename()) {
    reason = "no file name";
    return fail(nullptr);
  }
  if (path.has_parent_path() && !base::Folders::ensure(path.parent_path())) {
    reason = fmt::format("cannot create the folder {}", path.parent_path().string());
    return fail(nullptr);
  }
  if (!preparePrivateFile(path, reason)) return fail(nullptr);

  auto entities = model.entities();
  const uint64_t version = model.version();
  std::shared_ptr<Store> store(new Store(path, model.name(), entities));
  // connection() returns nullptr while this is false, so it is set before the migration, which
  // needs a connection.
  store->open_ = true;
  auto connection = store->connection();
  if (!connection) {
    reason = "cannot open a connection";
    return fail(store);
  }
  bool migrated = false;
  {
    std::lock_guard lock(connection->mutex());
    migrated = Schema::migrate(*connection, model.name(), version, entities, &reason);
  }
  if (!migrated) return fail(store);
  store->noteEntities(entities);
  if (error) error->clear();
  return store;
}

void Store::close() {
  std::map<std::thread::id, std::shared_ptr<Connection>> connections;
  {
    std::lock_guard lock(mutex_);
    open_ = false;
    // The map is emptied under the lock but the connections are closed outside it: waiting for one
    // that is in use must not block other threads that need mutex_. A second close() finds no
    // connections.
    connections.swap(connections_);
  }
  for (auto& [thread, connection] : connections) {
    std::lock_guard lock(connection->mutex());
    connection->close();
  }
}

std::shared_ptr<const Entity> Store::entity(std::string_view name) const {
  auto found = entities_.find(name);
  return found == entities_.end() ? nullptr : found->second;
}

std::shared_ptr<Connection> Store::connection() {
  std::lock_guard lock(mutex_);
  if (!open_) return nullptr;
  auto& connection = connections_[std::this_thread::get_id()];
  if (!connection) {
    std::string error;
    connection = Connection::open(path_, &error);
    if (!connection) {
      // The look-up above inserted an empty entry. It is removed because close() uses every entry
      // without testing it for null.
      connections_.erase(std::this_thread::get_id());
      base::log::error(fmt::format("db: {}", error));
      return nullptr;
    }
    // A commit that fills the journal leaves copying it back to the queue it runs on, after the
    // work under way: the commit of a message about to go out, or to be announced, does not wait
    // for it. A thread that runs no serial queue copies at the commit.
    connection->deferCheckpoints([weak = weak_from_this()] {
      // The store is held weakly: it owns the connection that keeps this callback, so a strong
      // reference would keep both alive for good.
      base::Queue* queue = base::Queue::current();
      if (queue == nullptr || queue->concurrency() != 1) return false;
      queue->async([weak] {
        if (auto store = weak.lock()) store->copyBackOnThisThread();
      });
      return true;
    });
  }
  return connection;
}

void Store::copyBackOnThisThread() {
  std::shared_ptr<Connection> connection;
  {
    std::lock_guard lock(mutex_);
    auto found = connections_.find(std::this_thread::get_id());
    // Searches instead of calling connection(), so a thread that has none does not open one just
    // for this.
    if (found == connections_.end()) return;
    // This shared copy keeps the connection alive once mutex_ is released, even if close() takes
    // it out of the map meanwhile.
    connection = found->second;
  }
  std::lock_guard lock(connection->mutex());
  std::string error;
  if (!connection->copyBackIfDue(&error))
    base::log::warn(fmt::format("db: copying the journal of {} back failed: {}", path_.string(), error));
}

uint64_t Store::commitsChanging(std::string_view entity) const {
  auto found = commits_.find(entity);
  return found == commits_.end() ? 0 : found->second.load();
}

void Store::noteCommitted(const std::vector<std::string>& entities) {
  for (const std::string& entity : entities) {
    // Unknown names are skipped, not inserted: an insertion would change a map that other threads
    // search without a lock.
    if (auto found = commits_.find(entity); found != commits_.end()) ++found->second;
  }
}

bool Store::savingOnThisThread() {
  std::shared_ptr<Connection> connection;
  {
    std::lock_guard lock(mutex_);
    auto found = connections_.find(std::this_thread::get_id());
    if (found == connections_.end()) return false;
    connection = found->second;
  }
  std::lock_guard lock(connection->mutex());
  // The depth is read from this thread's own connection, so a save running on another thread does
  // not count.
  return connection->depth() > 0;
}

size_t Store::WriteKeyHash::operator()(const WriteKey& key) const {
  // Different keys may share a hash; WriteKey's comparison of all its fields tells them apart.
  return std::hash<const void*>()(key.entity) ^ (std::hash<uint64_t>()(key.positions) * 31) ^
         static_cast<size_t>(key.update);
}

const std::string& Store::writeStatement(const Entity& entity,
                                         const std::vector<size_t>* positions) {
  // The positions (increasing) as the bits of a number, for every entity small enough: a key
  // without a text to make.
  if (entity.attributes.size() <= 64) {
    // The flag separates an UPDATE of no positions from an INSERT, since both have the bits 0.
    WriteKey key{&entity, 0, positions != nullptr};
    if (positions) {
      // Positions 0, 2 and 5 give 1 + 4 + 32 = 37. The 1 is widened first because positions reach
      // 63. The bits do not keep the order, so lists in another order would share one text; this
      // is why the positions must be increasing.
      for (const size_t position : *positions) key.positions |= uint64_t(1) << position;
    }
    std::lock_guard lock(writeStatementsMutex_);
    auto [found, made] = smallWriteStatements_.try_emplace(key);
    if (made) found->second = positions ? SqlWriter::update(entity, *positions) : SqlWriter::insert(entity);
    // The reference stays valid after the lock is released: growing an unordered_map does not move
    // its elements, and none are erased from this one.
    return found->second;
  }
  const Entity* const address = &entity;
  // For larger entities the key is the raw bytes of the address, then for an UPDATE a 'u' and
  // three bytes for each position, low byte first: 300 becomes 44, 1, 0. The fixed width keeps
  // neighbouring positions from running together.
  std::string key(reinterpret_cast<const char*>(&address), sizeof address);
  if (positions) {
    key += 'u';
    for (const size_t position : *positions) {
      key += static_cast<char>(position & 0xFF);
      key += static_cast<char>((position >> 8) & 0xFF);
      key += static_cast<char>((position >> 16) & 0xFF);
    }
  }
  std::lock_guard lock(writeStatementsMutex_);
  auto [found, made] = writeStatements_.try_emplace(std::move(key));
  if (made) found->second = positions ? SqlWriter::update(entity, *positions) : SqlWriter::insert(entity);
  return found->second;
}

std::shared_ptr<const std::string> Store::knownSelect(const std::string& shape) {
  std::lock_guard lock(selectsMutex_);
  auto found = selects_.find(shape);
  return found == selects_.end() ? nullptr : found->second;
}

std::shared_ptr<const std::string> Store::keepSelect(std::string shape, std::string sql) {
  // The shapes come from the queries the code writes; this only bounds a set that something
  // unexpected (a predicate of a varying number of terms) keeps growing.
  constexpr size_t kMaxSelects = 1024;
  auto kept = std::make_shared<const std::string>(std::move(sql));
  std::lock_guard lock(selectsMutex_);
  // The whole set is dropped at the limit, and the texts are written again as they are asked for.
  // Callers still holding one keep it through their shared pointer.
  if (selects_.size() >= kMaxSelects) selects_.clear();
  // If another thread has kept this shape meanwhile, its text stays in the set and the caller gets
  // the one it brought, which reads the same.
  selects_.try_emplace(std::move(shape), kept);
  return kept;
}

Context& Store::currentContext() {
  std::lock_guard lock(mutex_);
  // The map holds pointers and entries are not removed, so the returned reference lasts as long as
  // the store. This does not look at open_: a thread gets its context even after close().
  auto& context = contexts_[std::this_thread::get_id()];
  if (!context) context.reset(new Context(*this));
  return *context;
}

std::shared_ptr<base::Queue> Store::saveQueue() {
  std::lock_guard lock(mutex_);
  if (!saveQueue_) saveQueue_ = base::Queue::createSerial("db.save." + path_.filename().string());
  return saveQueue_;
}

void Store::saveAsync(Block block, Completion completion) {
  // The task owns the store through `self`, so the store lives until the queued block has run. It
  // is mutable so that the completion can be moved out of it.
  auto task = [self = shared_from_this(), block = std::move(block),
               completion = std::move(completion)]() mutable {
    std::string error;
    // The context is looked up when the task runs, so it belongs to the thread running the block
    // and not to the one that called saveAsync().
    const bool saved = self->currentContext().save(block, &error);
    if (!completion) return;
    if (base::Queue::main().isCurrent()) {
      completion(saved, std::move(error));
    } else {
      // On the save queue the result is handed to the main queue, with the completion and the
      // error moved along because this task ends first.
      base::Queue::main().async([completion = std::move(completion), saved,
                                 error = std::move(error)] { completion(saved, error); });
    }
  };
  if (base::RunLoop::main().isCurrent()) {
    // Queued even though this is already the main thread, so saveAsync() returns before the block
    // runs.
    base::Queue::main().async(std::move(task));
  } else {
    saveQueue()->async(std::move(task));
  }
}

bool Store::saveAndWait(const Block& block, std::string* error) {
  return currentContext().save(block, error);
}

bool Store::saveInFreshContextAndWait(const Block& block, std::string* error) {
  // Lives only for this call, so whatever the block leaves in the context goes with it, while the
  // thread's kept context is not used.
  Context fresh(*this);
  return fresh.save(block, error);
}

bool Store::saveDurablyInFreshContextAndWait(const Block& block, std::string* error) {
  Context fresh(*this);
  // The last argument asks for the durable commit; the other saves here leave it at its default.
  return fresh.save(block, error, true);
}

}  // namespace db
