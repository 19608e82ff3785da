#pragma once
// What a screen that presents the country code picker hears: the chosen entry
// {"nationName", "nationNum", "nameSort"} as the countries file holds it.

#include "base/Json.h"

class CountriesController;

class CountriesControllerDelegate {
 public:
  virtual ~CountriesControllerDelegate() = default;
  virtual void selectCountrie(CountriesController& controller, const base::Json& countrie) {}
};
