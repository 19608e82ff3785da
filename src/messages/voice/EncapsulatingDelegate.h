#pragma once
// Told by the voice file writer when a file is complete.

class EncapsulatingDelegate {
 public:
  virtual ~EncapsulatingDelegate() = default;
  // Runs on the writer's encoding thread.
  virtual void encapsulatingOver() = 0;
};
