#pragma once
// The schema of each user's database ("LocalStore"): every kind of record the app keeps, with
// its typed fields and the fields that look-ups use. The model is declared once per process.

#include <string>

namespace db {
class Model;
}

// The name of the model every user's database opens with.
inline constexpr const char* kLocalStoreModelName = "LocalStore";

// Declares every entity of the local store in the model (again-declaring merges, so calling it
// twice is harmless).
void declareLocalStoreModel(db::Model& model);
