#pragma once
// What the hold-to-talk bar tells the chat screen; each event is given the bar itself.

class CustomInputView;

class CustomInputDelegate {
 public:
  virtual ~CustomInputDelegate() = default;
  virtual void beginRecordWithView(CustomInputView& view) = 0;
  virtual void touchMovedWithView(CustomInputView& view) = 0;
  virtual void touchMoveBackWithView(CustomInputView& view) = 0;
  virtual void RecordSuccessWithView(CustomInputView& view) = 0;
  virtual void cancleRecordWithView(CustomInputView& view) = 0;
  virtual void didClickEmjoWithView(CustomInputView& view) = 0;
  virtual void didClickkkchatAddBtnWithView(CustomInputView& view) = 0;
  virtual void didClickAudioWithView(CustomInputView& view) = 0;
};
