#pragma once
// The receiver of a cloud upload's outcome and progress. The file path is the local path the
// caller gave for the upload; every call comes on the main queue.

#include <string>

#include "base/Json.h"

class CloudUploadDelegate {
 public:
  virtual ~CloudUploadDelegate() = default;

  // The file is stored; the answer is the storage's dictionary, its "key" the stored key.
  virtual void uploadSucceeded(const std::string& filePath, const base::Json& ret) = 0;
  // The token request failed (error null) or the upload failed (the upload client's error).
  virtual void uploadFailed(const std::string& filePath, const base::Json& error) = 0;
  // Progress as the fraction done, 0 to 1. Optional.
  virtual void uploadProgressUpdated(const std::string& filePath, float percent) {}
};
