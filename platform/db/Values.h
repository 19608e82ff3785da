#pragma once
// How attribute values are held: a value set on an attribute is turned into what a column of the
// attribute's type keeps, so that a record reads the same before and after it is stored.

#include <string>

#include "base/Json.h"
#include "db/Entity.h"

namespace db::values {

// The value as an attribute of that type keeps it: numbers become text on a Text attribute,
// numeric text becomes a number on a number attribute, Boolean attributes hold bools. Text that
// is not a number stays text, as SQLite keeps it.
base::Json coerce(Type type, const base::Json& value);

// Whether coerce() gives a value (not null) for it, found without making the value.
bool keepsAsValue(Type type, const base::Json& value);

// A column's stored value as an attribute of that type holds it (a Boolean's 1 as true, a
// Date's integral seconds as a double).
base::Json fromColumn(Type type, base::Json stored);

// The folded text (base::foldCase) of a value's text, which a case-blind attribute keeps beside
// it; null for null.
base::Json folded(const base::Json& value);

// The text of a value: "" for null, numbers in decimal, bools as "1" and "0".
std::string text(const base::Json& value);

// Decimal text of a number: integral values without a fraction, others in the shortest form
// that reads back the same.
std::string numberText(double value);

}  // namespace db::values
