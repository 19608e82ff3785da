/*
 * Keeps a named set of entity declarations that grows by merging and can be hashed. A declaration
 * comes in through addEntity, which checks the names, merges it into a copy of what is held and
 * puts the result in place as a new immutable snapshot, so a caller still holding an earlier one
 * sees no change. One mutex per model guards the list of snapshots; another guards the
 * process-wide registry. The list stays sorted by name, and the hash relies on that order.
 */
#include "db/Model.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <map>

#include "base/Log.h"

namespace db {

namespace {

// SQLite compares identifiers ignoring ASCII case, so names must be unique that way.
std::string asciiLower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

bool sameIdentifier(std::string_view a, std::string_view b) {
  return asciiLower(a) == asciiLower(b);
}

// Names starting with "_" or "sqlite_" and the rowid aliases belong to the store itself.
bool isUsableName(std::string_view name) {
  // The empty test has to come first, since front() below needs a character. A NUL inside would
  // end the name early wherever it is handled as a C string.
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  const std::string lowered = asciiLower(name);
  // The third rowid alias, "_rowid_", is caught here by its underscore, and so are names that
  // foldedColumn makes, such as "_folded_name".
  if (lowered.front() == '_' || lowered.starts_with("sqlite_")) return false;
  return lowered != "rowid" && lowered != "oid";
}

// Keeps the valid, not yet declared attributes and the valid indexes not yet declared. An
// attribute declared again may become case-blind; nothing else of it changes.
void mergeInto(Entity& target, const Entity& addition) {
  // Attributes go in before indexes, so that an index may name an attribute declared in the same
  // addition. The loop copies each one because caseBlind may have to be cleared on it.
  for (Attribute attribute : addition.attributes) {
    if (!isUsableName(attribute.name)) {
      base::log::error(fmt::format("db: entity {}: attribute name \"{}\" is reserved or empty",
                                   target.name, attribute.name));
      continue;
    }
    if (attribute.caseBlind && attribute.type != Type::Text) {
      base::log::error(fmt::format("db: entity {}: attribute \"{}\" has no case to ignore",
                                   target.name, attribute.name));
      attribute.caseBlind = false;
    }
    auto existing =
        std::find_if(target.attributes.begin(), target.attributes.end(),
                     [&](const Attribute& a) { return sameIdentifier(a.name, attribute.name); });
    if (existing == target.attributes.end()) {
      target.attributes.push_back(attribute);
    } else if (existing->name != attribute.name || existing->type != attribute.type) {
      base::log::error(
          fmt::format("db: entity {}: attribute \"{}\" clashes with \"{}\"; kept the first",
                      target.name, attribute.name, existing->name));
    } else if (attribute.caseBlind) {
      // The flag is only switched on here: a later declaration without it leaves the attribute
      // case-blind.
      existing->caseBlind = true;
    }
  }
  for (const Index& index : addition.indexes) {
    // Matches the exact name, unlike the clash test above: an index of "userid" is left out when
    // the attribute is "userId".
    const auto undeclared = std::find_if(
        index.attributes.begin(), index.attributes.end(),
        [&](const std::string& name) { return target.attribute(name) == nullptr; });
    if (index.name.empty() || index.name.find('\0') != std::string::npos ||
        index.attributes.empty()) {
      base::log::error(fmt::format("db: entity {}: an index needs a name and attributes",
                                   target.name));
    } else if (undeclared != index.attributes.end()) {
      base::log::error(fmt::format("db: entity {}: index {} of undeclared attribute \"{}\"",
                                   target.name, index.name, *undeclared));
    } else if (const Index* existing = target.index(index.name)) {
      // Equality covers the attributes in order and both flags, so an identical repeat passes
      // silently and any difference is logged.
      if (!(*existing == index)) {
        base::log::error(fmt::format("db: entity {}: index {} declared twice; kept the first",
                                     target.name, index.name));
      }
    } else {
      target.indexes.push_back(index);
    }
  }
}

// 64-bit FNV-1a. Passing an earlier result as `hash` continues it: hashing "b" from the hash of
// "a" gives the hash of "ab". std::hash may give other values in another run. The unsigned char
// keeps bytes above 127 from being sign-extended.
uint64_t fnv1a(std::string_view text, uint64_t hash = 14695981039346656037ull) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

Model::Model(std::string name) : name_(std::move(name)) {}

Model& Model::named(const std::string& name) {
  static std::mutex registryMutex;
  // Never freed, so that references to models stay valid while static objects are destroyed at
  // exit.
  static auto* registry = new std::map<std::string, std::unique_ptr<Model>, std::less<>>();
  std::lock_guard lock(registryMutex);
  // A new name first gets a null pointer, which the next line fills. Both steps run under the
  // lock, so threads asking for one name share one model.
  auto& model = (*registry)[name];
  if (!model) model = std::make_unique<Model>(name);
  return *model;
}

void Model::addEntity(Entity entity) {
  if (!isUsableName(entity.name)) {
    base::log::error(
        fmt::format("db: model {}: entity name \"{}\" is reserved or empty", name_, entity.name));
    return;
  }
  // Held from the search to the insertion; otherwise two threads declaring the same entity could
  // each merge into the old snapshot and one set of additions would be lost.
  std::lock_guard lock(mutex_);
  auto existing = std::find_if(entities_.begin(), entities_.end(),
                               [&](const auto& e) { return sameIdentifier(e->name, entity.name); });
  // "msg" after "Msg" would be the same table to SQLite, so it is refused whole rather than
  // merged.
  if (existing != entities_.end() && (*existing)->name != entity.name) {
    base::log::error(fmt::format("db: model {}: entity \"{}\" clashes with \"{}\"", name_,
                                 entity.name, (*existing)->name));
    return;
  }
  Entity merged;
  if (existing != entities_.end()) {
    merged = **existing;
  } else {
    merged.name = entity.name;
  }
  mergeInto(merged, entity);
  auto snapshot = std::make_shared<const Entity>(std::move(merged));
  if (existing != entities_.end()) {
    *existing = std::move(snapshot);
    return;
  }
  // An entity replaced above keeps its name and so its place; only a new one needs its sorted
  // position found.
  auto position = std::lower_bound(entities_.begin(), entities_.end(), snapshot->name,
                                   [](const auto& e, const std::string& n) { return e->name < n; });
  entities_.insert(position, std::move(snapshot));
}

std::shared_ptr<const Entity> Model::entity(std::string_view entityName) const {
  std::lock_guard lock(mutex_);
  for (const auto& entity : entities_) {
    if (entity->name == entityName) return entity;
  }
  return nullptr;
}

std::vector<std::shared_ptr<const Entity>> Model::entities() const {
  std::lock_guard lock(mutex_);
  return entities_;
}

// Feeds the model's name, then each entity's name and its sorted lines, into one running hash.
// entities() takes the lock and returns a copy, so the hashing runs without it. A case-blind text
// attribute "name" gives the line "Aname:0:c"; the 0 is the enumerator's position, so reordering
// Type changes the hash.
uint64_t Model::version() const {
  uint64_t hash = fnv1a(name_);
  for (const auto& entity : entities()) {
    hash = fnv1a(fmt::format("\nE{}", entity->name), hash);
    std::vector<std::string> lines;
    for (const Attribute& attribute : entity->attributes) {
      lines.push_back(fmt::format("A{}:{}{}", attribute.name, static_cast<int>(attribute.type),
                                  attribute.caseBlind ? ":c" : ""));
    }
    for (const Index& index : entity->indexes) {
      lines.push_back(fmt::format("I{}:{}{}", index.name, fmt::join(index.attributes, ","),
                                  index.onlyWhereSet ? ":set" : ""));
    }
    // Attributes and indexes are held in order of declaration; sorting their lines takes that
    // order out of the hash.
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) hash = fnv1a("\n" + line, hash);
  }
  return hash;
}

}  // namespace db
