#pragma once
// A bar with a search field and an optional cancel button. Its delegate hears of every text
// change, the search key and the cancel button.

#include <memory>
#include <string>

#include "ui/DelegatePtr.h"
#include "ui/AttributedString.h"
#include "ui/View.h"

namespace ui {

class Button;
class SearchBar;
class TextField;

class SearchBarDelegate : public virtual DelegateTarget {
 public:
  virtual ~SearchBarDelegate() = default;
  virtual bool searchBarShouldBeginEditing(SearchBar& searchBar) { return true; }
  virtual void searchBarTextDidBeginEditing(SearchBar& searchBar) {}
  virtual bool searchBarShouldEndEditing(SearchBar& searchBar) { return true; }
  virtual void searchBarTextDidEndEditing(SearchBar& searchBar) {}
  // `range` (UTF-16 units) of the text would become `replacement`; false refuses.
  virtual bool shouldChangeTextInRange(SearchBar& searchBar, TextRange range, const std::string& replacement) {
    return true;
  }
  // After the user changed the text (typing, deleting, clearing).
  virtual void textDidChange(SearchBar& searchBar, const std::string& searchText) {}
  virtual void searchButtonClicked(SearchBar& searchBar) {}
  virtual void cancelButtonClicked(SearchBar& searchBar) {}
};

class SearchBar : public View {
 public:
  static constexpr double kDefaultHeight = 44;
  static constexpr double kCancelButtonWidth = 60;

  SearchBar();
  explicit SearchBar(const Rect& frame);
  ~SearchBar() override;

  SearchBarDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(SearchBarDelegate* delegate) { delegate_ = delegate; }

  // Setting the text in code tells the delegate nothing.
  const std::string& text() const;
  void setText(std::string text);
  const std::string& placeholder() const;
  void setPlaceholder(std::string placeholder);
  bool showsCancelButton() const { return showsCancelButton_; }
  void setShowsCancelButton(bool shows, bool animated = false);
  Color barTintColor() const { return barTintColor_; }
  void setBarTintColor(Color color);

  const std::shared_ptr<TextField>& searchField() const { return field_; }
  // The view behind the field that shows the bar's tint, the bar's first subview. A styled bar
  // may hide and remove it to put a background of its own in its place.
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }

  bool becomeFirstResponder();
  bool resignFirstResponder();
  bool isFirstResponder() const;

  Size sizeThatFits(Size size) const override;

 protected:
  void layoutSubviews() override;

 private:
  struct FieldDelegate;

  DelegatePtr<SearchBarDelegate> delegate_;
  bool showsCancelButton_ = false;
  Color barTintColor_ = Color::hex(0xC9C9CE);
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<TextField> field_;
  std::shared_ptr<Button> cancelButton_;
  std::unique_ptr<FieldDelegate> fieldDelegate_;
};

}  // namespace ui
