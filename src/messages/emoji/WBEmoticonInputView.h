#pragma once
// The emoticon keyboard of the friend-circle comment bar: the emoticon groups in pages of 7 × 3
// cells (19 emoticons, the delete and the send key), page dots for the shown group and a toolbar
// with one button per group.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "messages/emoji/WBEmoticonScrollView.h"
#include "ui/View.h"

namespace ui {
class Button;
class Control;
}  // namespace ui

class WBEmoticonGroup;
class WBEmoticon;

// The host; every operation is optional.
class WBStatusComposeEmoticonViewDelegate {
 public:
  virtual ~WBStatusComposeEmoticonViewDelegate() = default;
  virtual void emoticonInputDidTapText(const std::string& text) {}
  virtual void emoticonInputDidTapBackspace() {}
  virtual void emoticonInputDidTapSendText() {}
};

class WBEmoticonInputView : public ui::View, public ui::CollectionViewDataSource, public WBEmoticonScrollViewDelegate {
 public:
  static constexpr double kHeight = 216;
  static constexpr double kToolbarHeight = 37;
  static constexpr int64_t kPerPage = 19;
  static constexpr int64_t kItemsPerPage = 21;

  // The one input view of the process, on the groups of the emoticon bundle.
  static const std::shared_ptr<WBEmoticonInputView>& sharedView();
  // A view on the given groups (the shared one uses the bundle's).
  static std::shared_ptr<WBEmoticonInputView> make(std::vector<std::shared_ptr<WBEmoticonGroup>> groups);
  ~WBEmoticonInputView() override;

  std::shared_ptr<WBStatusComposeEmoticonViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WBStatusComposeEmoticonViewDelegate> delegate) { delegate_ = std::move(delegate); }
  bool enableInputClicksWhenVisible() const { return true; }

  std::vector<std::shared_ptr<ui::Button>> toolbarButtons;
  std::shared_ptr<WBEmoticonScrollView> collectionView;
  std::shared_ptr<ui::View> pageControl;
  std::vector<std::shared_ptr<WBEmoticonGroup>> emoticonGroups;
  std::vector<int64_t> emoticonGroupPageIndexs;
  std::vector<int64_t> emoticonGroupPageCounts;
  int64_t emoticonGroupTotalPageCount = 0;
  int64_t currentPageIndex = std::numeric_limits<int64_t>::max();

  // ---- Collection answers ----
  int64_t numberOfSections(ui::CollectionView& collectionView) override { return emoticonGroupTotalPageCount; }
  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override { return kItemsPerPage; }
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  bool shouldHighlightItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override {
    return false;
  }
  bool shouldSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override { return false; }
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void emoticonScrollViewDidTapCell(WBEmoticonCell& cell) override;

  // The emoticon of a page's item (none for the keys and past the group's end).
  std::shared_ptr<WBEmoticon> emoticonForIndexPath(const ui::IndexPath& indexPath) const;
  // Shows the first page of the button's group.
  void toolbarBtnDidTapped(ui::Control& button);

  WBEmoticonInputView();

 private:
  void initGroups(std::vector<std::shared_ptr<WBEmoticonGroup>> groups);
  void initTopLine();
  void initCollectionView();
  void initToolbar();
  std::shared_ptr<ui::Button> createToolbarButton(const WBEmoticonGroup& group, int64_t index, double width);
  // The last group whose first page is at most the page, or -1.
  int64_t groupOfPage(int64_t page) const;

  std::weak_ptr<WBStatusComposeEmoticonViewDelegate> delegate_;
};
