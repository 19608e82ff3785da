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

std::shared_ptr<Record> Record::make(std::shared_ptr<const Entity> entity, Context* context) {
  // The constructor is private: a shared object is made of a class that may call it.
  struct Made : Record {
    Made(std::shared_ptr<const Entity> entity, Context* context)
        : Record(std::move(entity), context) {}
  };
  return std::make_shared<Made>(std::move(entity), context);
}

base::Json Record::value(std::string_view name) const { return valueRef(name); }

const base::Json& Record::valueRef(std::string_view name) const {
  static const base::Json unset;
  const auto position = entity_->indexOf(name);
  if (!position) {
    base::log::error(fmt::format("db: {} has no attribute \"{}\"", entity_->name, name));
    return unset;
  }
  if (unread(*position)) readRest();
  return values_[*position];
}

void Record::readRest() const {
  if (context_ != nullptr) {
    context_->readRest(const_cast<Record&>(*this));
    return;
  }
  // Out of its context the file is not read any more: what was left out stays unset.
  base::log::error(fmt::format("db: {} record {} is not in a context; its attributes not read "
                               "are unset",
                               entity_->name, objectId_));
  for (size_t i = 0; i < unread_.size(); ++i) {
    if (unread_[i]) values_[i] = nullptr;
  }
  unread_.clear();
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
  // One not read from the file is written whatever it holds there.
  if (objectId_ == 0 || inserted_ || unread(*position) || values_[*position] != coerced)
    pending_[*position] = true;
  if (unread(*position)) unread_[*position] = false;
  values_[*position] = std::move(coerced);
  changed_ = true;
  context_->noteChange(*this);
}

base::Json Record::dictionary() const {
  if (!unread_.empty()) readRest();
  base::Json dictionary = base::Json::object();
  for (size_t i = 0; i < values_.size(); ++i) dictionary[entity_->attributes[i].name] = values_[i];
  return dictionary;
}

}  // namespace db
