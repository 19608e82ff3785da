#pragma once
// The base of the feed's records that are made on the device rather than mapped.

class BaseCircleModel {
 public:
  virtual ~BaseCircleModel() = default;
};
