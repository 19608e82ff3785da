#pragma once
// One buffer of an audio queue: its bytes, how many of them hold sound, and its place among the
// queue's buffers.

#include <cstdint>
#include <vector>

namespace media {

class AudioQueueBuffer {
 public:
  AudioQueueBuffer(int index, uint32_t capacity) : index_(index), data_(capacity) {}

  int index() const { return index_; }
  uint32_t capacity() const { return static_cast<uint32_t>(data_.size()); }
  char* data() { return data_.data(); }
  const char* data() const { return data_.data(); }
  uint32_t byteSize() const { return byteSize_; }
  void setByteSize(uint32_t size) { byteSize_ = size < capacity() ? size : capacity(); }

 private:
  int index_ = 0;
  std::vector<char> data_;
  uint32_t byteSize_ = 0;
};

}  // namespace media
