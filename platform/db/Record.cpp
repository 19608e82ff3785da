#include "db/Record.h"

#include <fmt/format.h>

#include "base/Log.h"
#include "db/Context.h"
#include "db/Entity.h"
#include "db/Values.h"

namespace db {

Record::Record(std::shared_ptr<const Entity> entity, Context* context)
    : entity_(std::move(entity)),
      context_(context),
      values_(entity_->attributes.size()),
      pending_(entity_->attributes.size(), false) {}

base::Json Record::value(std::string_view name) const { return valueRef(name); }

const base::Json& Record::valueRef(std::string_view name) const {
  static const base::Json unset;
  const auto position = entity_->indexOf(name);
  if (!position) {
    base::log::error(fmt::format("db: {} has no attribute \"{}\"", entity_->name, name));
    return unset;
  }
  return values_[*position];
}

std::string Record::text(std::string_view name) const { return values::text(valueRef(name)); }

void Record::set(std::string_view name, base::Json value) {
  const auto position = entity_->indexOf(name);
  if (!position) {
    base::log::error(fmt::format("db: {} has no attribute \"{}\"; not set", entity_->name, name));
    return;
  }
  if (context_ == nullptr || deleted_) {
    base::log::error(fmt::format("db: {} record {} is {}; \"{}\" not set", entity_->name, objectId_,
                                 deleted_ ? "deleted" : "not in a context", name));
    return;
  }
  // A text set on a text attribute is kept as it is: no converted copy of it is made.
  const Type type = entity_->attributes[*position].type;
  base::Json coerced =
      type == Type::Text && value.is_string() ? std::move(value) : values::coerce(type, value);
  // A stored row whose value stays the same still counts as changed (the save reports it), but
  // its column is not rewritten: rewriting it would touch the column's indexes for nothing.
  if (objectId_ == 0 || inserted_ || values_[*position] != coerced) pending_[*position] = true;
  values_[*position] = std::move(coerced);
  changed_ = true;
  context_->noteChange(*this);
}

base::Json Record::dictionary() const {
  base::Json dictionary = base::Json::object();
  for (size_t i = 0; i < values_.size(); ++i) dictionary[entity_->attributes[i].name] = values_[i];
  return dictionary;
}

}  // namespace db
