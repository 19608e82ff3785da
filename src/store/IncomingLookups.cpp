#include "store/IncomingLookups.h"

#include <algorithm>
#include <optional>

#include "app/GameCommon.h"
#include "base/Text.h"
#include "db/Context.h"
#include "db/Entity.h"
#include "db/Predicate.h"
#include "db/Row.h"
#include "store/StoreSupport.h"

namespace {

// The folded text of a value, or nothing for an unset one: how a case-blind key compares it.
std::optional<std::string> foldedKey(const base::Json& value) {
  if (value.is_null()) return std::nullopt;
  return base::foldCase(value.is_string() ? value.get_ref<const std::string&>()
                                          : base::toJsonText(value));
}

// What a row found is read for: its key's attributes, and the unread count that each message
// raises. The saves set the rest, and the record reads any other it is asked for then.
db::FetchRequest rowRequest(const char* entity, db::Predicate predicate,
                            const std::vector<std::string>& keyAttributes, int64_t limit) {
  db::FetchRequest request{entity, std::move(predicate), {}, 0, limit};
  request.properties = keyAttributes;
  request.properties.emplace_back("unRead");
  return request;
}

}  // namespace

void IncomingLookups::expect(const char* entity, const std::string& msgId) {
  if (GameCommon::isEmtity(msgId)) return;
  Ids& ids = ids_[entity];
  if (ids.loaded) return;
  if (ids.expectedFolded.insert(base::foldCase(msgId)).second) ids.expected.emplace_back(msgId);
}

bool IncomingLookups::alreadyStored(db::Context& context, const char* entity,
                                    const std::string& msgId) {
  if (GameCommon::isEmtity(msgId)) return false;
  Ids& ids = ids_[entity];
  const std::string folded = base::foldCase(msgId);
  // An id nobody announced is looked for on its own.
  if (!ids.expectedFolded.contains(folded)) return store::alreadyStored(context, entity, msgId);
  if (!ids.loaded) {
    ids.loaded = true;
    // Read in place: only the ids of the rows found are kept.
    db::FetchRequest request{entity,
                             db::Predicate::oneOf("messageuuid", std::move(ids.expected), true)};
    request.properties.emplace_back("messageuuid");
    ids.expected.clear();
    context.forEach(request, [&ids](const db::Row& row) {
      ids.stored.insert(base::foldCase(row.text("messageuuid")));
    });
  }
  return ids.stored.contains(folded);
}

void IncomingLookups::noteStored(const char* entity, const std::string& msgId) {
  if (GameCommon::isEmtity(msgId)) return;
  ids_[entity].stored.insert(base::foldCase(msgId));
}

namespace {

void appendKeyPart(std::string& key, std::string_view attribute, std::string_view folded) {
  key += '\x1F';
  key += attribute;
  key += '\x1F';
  key += folded;
}

}  // namespace

std::string IncomingLookups::rowKey(const char* entity, const std::vector<KeyPart>& key) {
  std::string text = entity;
  for (const auto& [attribute, value] : key) appendKeyPart(text, attribute, base::foldCase(value));
  return text;
}

std::optional<std::string> IncomingLookups::rowKeyOf(const db::Record& row, const Shape& shape) {
  std::string text = shape.entity;
  for (const std::string& attribute : shape.attributes) {
    const std::optional<std::string> folded = foldedKey(row.valueRef(attribute));
    if (!folded) return std::nullopt;
    appendKeyPart(text, attribute, *folded);
  }
  return text;
}

bool IncomingLookups::Shape::of(const char* entityName, const std::vector<KeyPart>& key) const {
  if (entity != entityName || attributes.size() != key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    if (attributes[i] != key[i].first) return false;
  }
  return true;
}

IncomingLookups::Shape IncomingLookups::Shape::make(const char* entity,
                                                    const std::vector<KeyPart>& key) {
  Shape shape{entity, {}};
  for (const auto& part : key) shape.attributes.emplace_back(part.first);
  return shape;
}

void IncomingLookups::expectRow(const char* entity, const std::vector<KeyPart>& key) {
  if (key.empty()) return;
  // Every message of a burst announces its row: the shape is made once, not per message.
  auto expected = std::find_if(expectedRows_.begin(), expectedRows_.end(),
                               [&](const ExpectedRows& rows) { return rows.shape.of(entity, key); });
  if (expected == expectedRows_.end())
    expected = expectedRows_.insert(expectedRows_.end(), {Shape::make(entity, key), {}, {}});
  if (expected->memos.insert(rowKey(entity, key)).second) expected->keys.push_back(key);
}

const IncomingLookups::Shape& IncomingLookups::addShape(const char* entity,
                                                        const std::vector<KeyPart>& key) {
  auto known = std::find_if(shapes_.begin(), shapes_.end(),
                            [&](const Shape& shape) { return shape.of(entity, key); });
  if (known == shapes_.end()) known = shapes_.insert(shapes_.end(), Shape::make(entity, key));
  return *known;
}

void IncomingLookups::loadExpectedRows(db::Context& context, const Shape& shape) {
  auto expected = std::find_if(expectedRows_.begin(), expectedRows_.end(), [&](const ExpectedRows& rows) {
    return rows.shape.entity == shape.entity && rows.shape.attributes == shape.attributes;
  });
  if (expected == expectedRows_.end()) return;
  ExpectedRows rows = std::move(*expected);
  expectedRows_.erase(expected);
  // A key alone is looked up by itself: its own query is the cheaper one.
  if (rows.keys.size() < 2) return;
  // Every row whose first key attribute is one of the keys' is read, in the order the rows were
  // made; the first row of each key is the one a look-up of that key alone would find.
  std::vector<base::Json> firsts;
  std::unordered_set<std::string> seen;
  for (const auto& key : rows.keys) {
    if (seen.insert(base::foldCase(key.front().second)).second) firsts.emplace_back(key.front().second);
  }
  const auto found = context.findAll(rowRequest(
      shape.entity.c_str(), db::Predicate::oneOf(shape.attributes.front(), std::move(firsts), true),
      shape.attributes, 0));
  for (const db::RecordPtr& row : found) {
    const std::optional<std::string> memo = rowKeyOf(*row, shape);
    if (memo && rows.memos.erase(*memo) > 0) rows_.emplace(*memo, row);
  }
  absent_.merge(rows.memos);
}

db::RecordPtr IncomingLookups::findOrCreate(db::Context& context, const char* entity,
                                            const std::vector<KeyPart>& key) {
  std::string memo = rowKey(entity, key);
  if (auto found = rows_.find(memo); found != rows_.end()) return found->second;
  const Shape& shape = addShape(entity, key);
  if (!expectedRows_.empty()) {
    loadExpectedRows(context, shape);
    if (auto found = rows_.find(memo); found != rows_.end()) return found->second;
  }
  // Only the first look-up of a key found empty makes its row at once: the row made is of that
  // key once its key is set, and the next look-up asks the store.
  if (absent_.erase(memo) > 0) return context.create(entity);
  db::Predicate predicate = db::Predicate::all();
  for (const auto& [attribute, value] : key) predicate = predicate && store::same(attribute, value);
  const auto found = context.findAll(rowRequest(entity, std::move(predicate), shape.attributes, 1));
  if (!found.empty()) {
    rows_.emplace(std::move(memo), found.front());
    return found.front();
  }
  // A new row matches its key only once its key is set, which forgets the rows found so far.
  return context.create(entity);
}

void IncomingLookups::setKey(db::Record& row, const char* attribute, const base::Json& value) {
  // The same text again leaves every key as it was (the row's own sender, kind and list, set
  // anew for each of its messages).
  if (const base::Json& current = row.valueRef(attribute);
      value.is_string() && current.is_string() && current == value) {
    row.set(attribute, value);
    return;
  }
  const std::optional<std::string> before = foldedKey(row.valueRef(attribute));
  std::vector<const Shape*> shapes;
  std::vector<std::optional<std::string>> left;
  for (const Shape& shape : shapes_) {
    if (shape.entity != row.entity().name ||
        std::find(shape.attributes.begin(), shape.attributes.end(), attribute) ==
            shape.attributes.end())
      continue;
    shapes.push_back(&shape);
    left.push_back(rowKeyOf(row, shape));
  }
  row.set(attribute, value);
  if (shapes.empty() || foldedKey(row.valueRef(attribute)) == before) return;
  // The row may now be the first of the key it joins, or no longer of the key it left: those two
  // are asked of the store again. No other key's rows changed.
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (left[i]) {
      rows_.erase(*left[i]);
      absent_.erase(*left[i]);
    }
    if (auto joined = rowKeyOf(row, *shapes[i])) {
      rows_.erase(*joined);
      absent_.erase(*joined);
    }
  }
}
