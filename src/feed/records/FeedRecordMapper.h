#pragma once
// Fills the feed's records from server dictionaries. Each record class gives two tables of
// server keys: `modelCustomPropertyMapper()` for its plain fields and
// `modelContainerPropertyGenericClass()` for its nested records, and may give an after-mapping
// step `modelCustomTransformFromDictionary(dict)`. A key missing from the dictionary (or null)
// leaves its field at its zero value; numbers and number texts convert either way.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Json.h"

class FeedRecordMapper {
 public:
  template <class T>
  struct Key {
    const char* serverKey;
    // Sets the field from the dictionary's value under serverKey.
    void (*set)(T& record, const base::Json& dict, const char* serverKey);
  };

  // The record of a dictionary; null for anything else.
  template <class T>
  static std::shared_ptr<T> modelWithJSON(const base::Json& dict) {
    if (!dict.is_object()) return nullptr;
    auto record = std::make_shared<T>();
    for (const auto& table : {T::modelCustomPropertyMapper(), T::modelContainerPropertyGenericClass()})
      for (const auto& key : table)
        if (auto it = dict.find(key.serverKey); it != dict.end() && !it->is_null()) key.set(*record, dict, key.serverKey);
    if constexpr (requires { record->modelCustomTransformFromDictionary(dict); })
      record->modelCustomTransformFromDictionary(dict);
    return record;
  }

  // The records of the dictionaries of a list, in order (other entries are skipped).
  template <class T>
  static std::vector<std::shared_ptr<T>> modelArray(const base::Json& list) {
    std::vector<std::shared_ptr<T>> records;
    if (!list.is_array()) return records;
    for (const auto& entry : list)
      if (auto record = modelWithJSON<T>(entry)) records.push_back(std::move(record));
    return records;
  }

  // The field-read rule of the app: a text (numbers as their text), a number (texts as their
  // number), a boolean (true, a non-zero number or "true"/"1").
  static std::string text(const base::Json& dict, const char* key);
  static int64_t integer(const base::Json& dict, const char* key);
  static uint64_t unsignedInteger(const base::Json& dict, const char* key);
  static bool boolean(const base::Json& dict, const char* key);
};
