// A view outlives its delegate or data source: once the delegate is destroyed, touches, scrolls,
// edits and loads of the view reach nobody.
//
// The memory of the destroyed delegate is given at once to a new object of the same kind, as the
// allocator does with the next object of that size: a view that kept a plain pointer to the old
// delegate now calls the newcomer, which counts every call it gets. A view that let go of its
// delegate leaves the newcomer uncalled.

#include <cctype>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewCell.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/ExpandableTableView.h"
#include "ui/GraphicsContext.h"
#include "ui/GrowingTextView.h"
#include "ui/Keyboard.h"
#include "ui/KeyboardObserver.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/LinkTextLabel.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/PickerView.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshHeaderView.h"
#include "ui/ScriptedWebView.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/SearchDisplay.h"
#include "ui/SwipeOptionsTableViewCell.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/TouchDriver.h"
#include "ui/Transaction.h"
#include "ui/WebViewProgress.h"
#include "ui/Window.h"

namespace delegate_end_test {

namespace {

using ui::IndexPath;
using ui::Point;
using ui::Rect;

// The memory one delegate lives in, and after its end the newcomer's.
template <class D>
class Slot {
 public:
  // Builds the delegate inside storage_ rather than on the heap. This is what guarantees that the
  // newcomer gets the same address; an allocator would only be likely to hand it out again.
  Slot() : object_(new (storage_) D()) {}
  // An object built by placement new is not destroyed along with its storage, so the destructor
  // has to be called by hand.
  ~Slot() { object_->~D(); }
  // A copied slot would hold an object_ that points into the first slot's storage, and the same
  // delegate would be destroyed twice.
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  D* get() { return object_; }
  // The delegate ends; a new one of its kind takes the same memory, counting from zero.
  void replace() {
    // The order matters: the old delegate's destructor runs to its end before the new one is built
    // over it. The address get() returns is the same before and after, so a view that kept the
    // bare address would reach the newcomer.
    object_->~D();
    object_ = new (storage_) D();
  }

 private:
  // Raw bytes with the size and alignment of D, so an object can be built here, destroyed and
  // built again without the memory moving.
  alignas(D) std::byte storage_[sizeof(D)];
  D* object_;
};

// Each delegate type used with measure has to derive from this, since measure resets and reads the
// count through it. A newly built delegate starts from zero.
struct Counted {
  int calls = 0;
};

// What one case measured: calls of a second drive that reach a living delegate (the drive does
// reach it), and those that reach the newcomer after the delegate's end.
struct Measure {
  // This has to come out above zero. If the drive reached nobody even with the delegate alive, a
  // zero in afterTheEnd would prove nothing.
  int whileAlive = 0;
  int afterTheEnd = 0;
};

// `build` makes the view (names the delegate) and returns the drive; the drive runs once with the
// delegate alive, then again either with it alive or after its end.
template <class D>
Measure measure(const std::function<std::function<void()>(D&)>& build) {
  Measure result;
  // Each round builds its own delegate and views. Both rounds run the drive twice and count only
  // the second run, so the sole difference between them is whether the delegate was replaced in
  // between. A drive therefore has to be repeatable: it must leave the view in a state from which
  // the same steps can reach the delegate again.
  for (const bool ends : {false, true}) {
    Slot<D> slot;
    std::function<void()> drive = build(*slot.get());
    drive();
    if (ends) slot.replace();
    // Clears what the build and the first drive added, so only calls made by the second drive are
    // measured.
    slot.get()->calls = 0;
    drive();
    (ends ? result.afterTheEnd : result.whileAlive) = slot.get()->calls;
    drive = nullptr;  // the views go before the delegate's memory
  }
  return result;
}

// ---- The delegates, each counting every call of its interfaces ----

struct Gestures : ui::GestureRecognizerDelegate, Counted {
  // Counts the call and answers yes in one expression: calls starts at zero, so after the
  // increment it is above zero.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return ++calls > 0; }
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch&) override { return ++calls > 0; }
  bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override {
    // Counts in the same way but answers no, because a count that has just gone up from zero or
    // more is never below zero.
    return ++calls < 0;
  }
};

// Used twice in cases(), once as a scroll view's delegate and once as an observer added beside it,
// since the view holds those two links separately.
struct Scrolling : ui::ScrollViewDelegate, Counted {
  void scrollViewDidScroll(ui::ScrollView&) override { ++calls; }
  void scrollViewWillBeginDragging(ui::ScrollView&) override { ++calls; }
  void scrollViewDidEndDragging(ui::ScrollView&, bool) override { ++calls; }
  void scrollViewDidEndDecelerating(ui::ScrollView&) override { ++calls; }
  void scrollViewDidSetContentSize(ui::ScrollView&) override { ++calls; }
};

// Serves as data source and delegate at once, with one counter, so a stale link of either kind
// shows. Twenty rows of 44 points make 880, more than the 568 of the window, which leaves room to
// scroll by 100.
struct Rows : ui::TableViewDataSource, ui::TableViewDelegate, Counted {
  int64_t numberOfRows(ui::TableView&, int64_t) override {
    ++calls;
    return 20;
  }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const IndexPath&) override {
    ++calls;
    auto cell = table.dequeueReusableCell("row");
    // The first cells are made here, under the same identifier the table is asked for, so cells
    // that scroll away can be reused.
    return cell ? cell : std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
  }
  double heightForRow(ui::TableView&, const IndexPath&) override { return ++calls > 0 ? 44 : 0; }
  void didSelectRow(ui::TableView&, const IndexPath&) override { ++calls; }
  void scrollViewDidScroll(ui::ScrollView&) override { ++calls; }
};

// Thirty items of 100 by 100 fit at most three to a line in a width of 320. That makes ten lines
// or more, at least 1000 points, so the case can scroll by 100.
struct Items : ui::CollectionViewDataSource, ui::CollectionViewDelegate, Counted {
  int64_t numberOfItems(ui::CollectionView&, int64_t) override {
    ++calls;
    return 30;
  }
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& view, const IndexPath& path) override {
    ++calls;
    // Makes no cell itself: it relies on the collection view case having registered a class for
    // "item" before the first layout.
    return view.dequeueReusableCell("item", path);
  }
  void didSelectItem(ui::CollectionView&, const IndexPath&) override { ++calls; }
  void scrollViewDidScroll(ui::ScrollView&) override { ++calls; }
};

// The sub-row methods are reached only once a row is open, so the case that uses this delegate
// taps a row instead of stopping after the reload.
struct Expanding : ui::ExpandableTableViewDelegate, Counted {
  int64_t numberOfRows(ui::ExpandableTableView&, int64_t) override {
    ++calls;
    return 3;
  }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::ExpandableTableView&, const IndexPath&) override {
    ++calls;
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
  }
  int64_t numberOfSubRows(ui::ExpandableTableView&, const IndexPath&) override {
    ++calls;
    return 2;
  }
  std::shared_ptr<ui::TableViewCell> cellForSubRow(ui::ExpandableTableView&, const ui::SubRowIndexPath&) override {
    ++calls;
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "sub");
  }
  void didSelectRow(ui::ExpandableTableView&, const IndexPath&) override { ++calls; }
};

// The questions are all answered with yes, so edit() runs through focus, typing, Return and
// leaving. A no to the first one would stop the field from taking the focus and end the drive at
// its first step.
struct Field : ui::TextFieldDelegate, Counted {
  bool textFieldShouldBeginEditing(ui::TextField&) override { return ++calls > 0; }
  void textFieldDidBeginEditing(ui::TextField&) override { ++calls; }
  bool textFieldShouldEndEditing(ui::TextField&) override { return ++calls > 0; }
  void textFieldDidEndEditing(ui::TextField&) override { ++calls; }
  bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string&) override { return ++calls > 0; }
  bool textFieldShouldReturn(ui::TextField&) override { return ++calls > 0; }
};

// textViewDidChangeSelection is counted as well as the edits, so a stale link shows even when only
// the caret moves.
struct Text : ui::TextViewDelegate, Counted {
  bool textViewShouldBeginEditing(ui::TextView&) override { return ++calls > 0; }
  void textViewDidBeginEditing(ui::TextView&) override { ++calls; }
  bool textViewShouldEndEditing(ui::TextView&) override { return ++calls > 0; }
  void textViewDidEndEditing(ui::TextView&) override { ++calls; }
  void textViewDidChange(ui::TextView&) override { ++calls; }
  void textViewDidChangeSelection(ui::TextView&) override { ++calls; }
};

struct Growing : ui::GrowingTextViewDelegate, Counted {
  bool growingTextViewShouldBeginEditing(ui::GrowingTextView&) override { return ++calls > 0; }
  void growingTextViewDidBeginEditing(ui::GrowingTextView&) override { ++calls; }
  bool growingTextViewShouldEndEditing(ui::GrowingTextView&) override { return ++calls > 0; }
  void growingTextViewDidEndEditing(ui::GrowingTextView&) override { ++calls; }
  void growingTextViewDidChange(ui::GrowingTextView&) override { ++calls; }
};

struct Search : ui::SearchBarDelegate, Counted {
  bool searchBarShouldBeginEditing(ui::SearchBar&) override { return ++calls > 0; }
  void searchBarTextDidBeginEditing(ui::SearchBar&) override { ++calls; }
  bool searchBarShouldEndEditing(ui::SearchBar&) override { return ++calls > 0; }
  void searchBarTextDidEndEditing(ui::SearchBar&) override { ++calls; }
  void textDidChange(ui::SearchBar&, const std::string&) override { ++calls; }
};

// The bar's own delegate, the display's, and its results table's data source and delegate.
struct Searching : ui::SearchBarDelegate, ui::SearchDisplayDelegate, ui::TableViewDataSource, ui::TableViewDelegate,
                   Counted {
  void searchBarTextDidBeginEditing(ui::SearchBar&) override { ++calls; }
  void textDidChange(ui::SearchBar&, const std::string&) override { ++calls; }
  void searchDisplayDidBeginSearch(ui::SearchDisplay&) override { ++calls; }
  void searchDisplayDidEndSearch(ui::SearchDisplay&) override { ++calls; }
  // A yes lets the results table reload for the typed text, which brings the row methods below
  // into the drive.
  bool shouldReloadTableForSearchString(ui::SearchDisplay&, const std::string&) override { return ++calls > 0; }
  int64_t numberOfRows(ui::TableView&, int64_t) override {
    ++calls;
    return 3;
  }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const IndexPath&) override {
    ++calls;
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "result");
  }
  double heightForRow(ui::TableView&, const IndexPath&) override { return ++calls > 0 ? 44 : 0; }
};

// One wheel of ten rows, each titled with its own number. didSelectRow reports a row chosen by the
// user's turn of the wheel, so the case drags the wheel as well as reloading it.
struct Wheel : ui::PickerViewDataSource, ui::PickerViewDelegate, Counted {
  int64_t numberOfComponentsInPickerView(ui::PickerView&) override {
    ++calls;
    return 1;
  }
  int64_t numberOfRowsInComponent(ui::PickerView&, int64_t) override {
    ++calls;
    return 10;
  }
  std::optional<std::string> titleForRow(ui::PickerView&, int64_t row, int64_t) override {
    ++calls;
    return std::to_string(row);
  }
  void didSelectRow(ui::PickerView&, int64_t, int64_t) override { ++calls; }
};

// The yes to shouldStartLoadWithRequest matters: a refused request would never get as far as the
// start, progress and finish calls.
struct Page : ui::WebViewDelegate, Counted {
  bool shouldStartLoadWithRequest(ui::WebView&, const ui::WebRequest&, ui::WebViewNavigationType) override {
    return ++calls > 0;
  }
  void webViewDidStartLoad(ui::WebView&) override { ++calls; }
  void webViewDidFinishLoad(ui::WebView&) override { ++calls; }
  void didFailLoadWithError(ui::WebView&, const ui::WebError&) override { ++calls; }
  void webViewDidChangeProgress(ui::WebView&, double) override { ++calls; }
};

// Takes two roles around one progress tracker: the web view callbacks the tracker passes on, and
// the progress it reports itself. Both add to one count, so either link left behind is noticed.
struct PageProgress : ui::WebViewDelegate, ui::WebViewProgressDelegate, Counted {
  void webViewDidStartLoad(ui::WebView&) override { ++calls; }
  void webViewDidFinishLoad(ui::WebView&) override { ++calls; }
  void webViewProgressUpdateProgress(ui::WebViewProgress&, double) override { ++calls; }
};

struct Hud : ui::ProgressHUDDelegate, Counted {
  void hudWasHidden(ui::ProgressHUD&) override { ++calls; }
};

struct Refresh : ui::RefreshHeaderViewDelegate, Counted {
  void refreshHeaderDidTriggerRefresh(ui::RefreshHeaderView&) override { ++calls; }
};

struct LoadMore : ui::LoadMoreFooterViewDelegate, Counted {
  void loadMoreFooterDidTriggerLoad(ui::LoadMoreFooterView&) override { ++calls; }
};

struct Links : ui::LinkTextLabelDelegate, Counted {
  void linkTextLabelDidSelectLink(ui::LinkTextLabel&, const std::string&, ui::LinkTextKind) override { ++calls; }
};

struct SwipeOptions : ui::SwipeOptionsCellDelegate, Counted {
  std::string titleForMoreOptionButton(ui::TableView&, const IndexPath&) override {
    ++calls;
    return "更多";
  }
};

// Both paths from a layer to its delegate are counted: the request to draw, and the question asked
// when a property changes, whether the change may animate.
struct Drawing : ui::LayerDelegate, Counted {
  void drawLayer(ui::Layer&, ui::GraphicsContext&) override { ++calls; }
  bool allowsImplicitAnimation(ui::Layer&, std::string_view) override { return ++calls > 0; }
};

struct KeyboardWatch : ui::KeyboardObserverDelegate, Counted {
  void keyboardChangedWithTransition(const ui::KeyboardTransition&) override { ++calls; }
};

// Rows for a table whose cells get a swipe delegate of their own.
struct PlainRows : ui::TableViewDataSource, ui::TableViewDelegate {
  // These rows are not Counted, because they are not what the case measures. They stay alive
  // through both drives, so the swipe delegate is the only one that ends.
  int64_t numberOfRows(ui::TableView&, int64_t) override { return 3; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const IndexPath&) override {
    return table.dequeueReusableCell("row");
  }
  // Rows have to be editable for a swipe to bring out their buttons.
  bool canEditRow(ui::TableView&, const IndexPath&) override { return true; }
};

ui::ScriptedWebPage onePage() {
  ui::ScriptedWebPage page;
  page.html = "<p>one</p>";
  page.title = "一";
  return page;
}

// ---- The stage: a key window of the phone's size ----

struct Stage {
  // Drives capture a Stage by value. With shared pointers each copy refers to the same window and
  // the same driver, and the window lives as long as the drive does.
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<ui::TouchDriver> driver = std::make_shared<ui::TouchDriver>(window);
  Stage() { window->makeKeyAndVisible(); }
};

// Focuses the input, types into it, presses Return and lets it go.
template <class Input>
void edit(Input& input) {
  // An ASSERT leaves only the function it stands in, so a failure here skips the rest of the edit,
  // while the drive that called it goes on.
  ASSERT_TRUE(input.becomeFirstResponder());
  ui::Keyboard::shared().insertText("ab");
  // Two letters are typed and one is deleted, so one drive covers both adding and removing text
  // and still leaves a letter behind.
  ui::Keyboard::shared().deleteBackward();
  ui::Keyboard::shared().pressReturn();
  // Giving up the focus produces the calls for the end of editing, and lets the next drive begin
  // by taking the focus again.
  input.resignFirstResponder();
}

// run is a function and not a finished result because the list is made while the tests are being
// registered. Windows, the keyboard and the test clock are touched only when the test itself calls
// it.
struct Case {
  std::string kind;
  std::function<Measure()> run;
};

// The entries share one shape: build makes the views, hands them the delegate's address and
// returns a drive that captures by value what has to outlive build. Views that were only local to
// build would be gone before the first drive. No drive captures the delegate itself, so the view's
// own link is the only way to it. A new kind of view needs a Counted delegate and an entry whose
// drive really reaches it.
std::vector<Case> cases() {
  return {
      {"gesture recognizer: a tap",
       [] {
         return measure<Gestures>([](Gestures& delegate) -> std::function<void()> {
           Stage stage;
           auto target = std::make_shared<ui::View>(Rect::make(50, 50, 100, 100));
           stage.window->addSubview(target);
           // The action is empty because only the questions put to the delegate are counted. The
           // drive does not capture the recognizer; it stays with the view it is attached to.
           auto tap = std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {});
           tap->setDelegate(&delegate);
           target->addGestureRecognizer(tap);
           return [stage, target] {
             stage.driver->tap(Point{100, 100});
             // The pause keeps the next drive's tap from following so closely that the two could
             // be taken for one double tap.
             stage.driver->wait(1);
           };
         });
       }},
      {"scroll view: a drag and an offset",
       [] {
         return measure<Scrolling>([](Scrolling& delegate) -> std::function<void()> {
           Stage stage;
           auto scroll = std::make_shared<ui::ScrollView>(Rect::make(0, 0, 320, 568));
           scroll->setContentSize({320, 3000});
           stage.window->addSubview(scroll);
           scroll->setDelegate(&delegate);
           return [stage, scroll] {
             // The finger moves 200 points up, which scrolls the content down. With 3000 points of
             // content in a view of 568 there is plenty of room for it.
             stage.driver->drag(Point{160, 400}, Point{160, 200});
             stage.driver->wait(3);
             // The wait before this lets the scroll come to rest. Going back to the top then gives
             // the next drive the same distance to travel.
             scroll->setContentOffset({0, 0});
           };
         });
       }},
      {"scroll view: an observer beside the delegate",
       [] {
         return measure<Scrolling>([](Scrolling& observer) -> std::function<void()> {
           Stage stage;
           auto scroll = std::make_shared<ui::ScrollView>(Rect::make(0, 0, 320, 568));
           stage.window->addSubview(scroll);
           // The scroll view has no delegate in this case, so calls that arrive can only have come
           // through the list of observers.
           scroll->addScrollObserver(&observer);
           return [stage, scroll] {
             scroll->setContentSize({320, 3000});
             // The second drive sets a content size the view already has, so the moves to 100 and
             // back are what make sure there is something to report.
             scroll->setContentOffset({0, 100});
             scroll->setContentOffset({0, 0});
           };
         });
       }},
      {"table view: a reload, a scroll and a tap",
       [] {
         return measure<Rows>([](Rows& rows) -> std::function<void()> {
           Stage stage;
           auto table = std::make_shared<ui::TableView>(Rect::make(0, 0, 320, 568));
           table->setDataSource(&rows);
           table->setDelegate(&rows);
           stage.window->addSubview(table);
           return [stage, table] {
             table->reloadData();
             // A reload alone need not ask for cells. Laying out makes the table fetch its visible
             // rows now, from the data source it has at this moment.
             table->layoutIfNeeded();
             table->setContentOffset({0, 100});
             table->layoutIfNeeded();
             table->setContentOffset({0, 0});
             // The table is back at the top by now, so y 20 lies within the first row, which
             // covers 0 to 44.
             stage.driver->tap(Point{160, 20});
           };
         });
       }},
      {"collection view: a reload, a scroll and a tap",
       [] {
         return measure<Items>([](Items& items) -> std::function<void()> {
           Stage stage;
           auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
           layout->setItemSize({100, 100});
           auto view = std::make_shared<ui::CollectionView>(Rect::make(0, 0, 320, 568), layout);
           // Registered before the data source is set, so the class is known by the time
           // cellForItem asks for a reusable "item" cell.
           view->registerCellClass("item", [] { return std::make_shared<ui::CollectionViewCell>(); });
           view->setDataSource(&items);
           view->setDelegate(&items);
           stage.window->addSubview(view);
           return [stage, view] {
             view->reloadData();
             view->layoutIfNeeded();
             view->setContentOffset({0, 100});
             view->layoutIfNeeded();
             view->setContentOffset({0, 0});
             // The first item covers 100 by 100 points from the top left, so this tap lands in its
             // middle and selects it.
             stage.driver->tap(Point{50, 50});
           };
         });
       }},
      {"expandable table view: a reload and a tap that opens a row",
       [] {
         return measure<Expanding>([](Expanding& rows) -> std::function<void()> {
           Stage stage;
           auto table = std::make_shared<ui::ExpandableTableView>(Rect::make(0, 0, 320, 568));
           table->setExpandableDelegate(&rows);
           stage.window->addSubview(table);
           return [stage, table] {
             table->reloadData();
             table->layoutIfNeeded();
             stage.driver->tap(Point{160, 20});
             // Closes the row again, so the tap of the next drive opens it and asks for sub-rows,
             // rather than closing it.
             table->collapseAll();
           };
         });
       }},
      {"text field: focus, typing, Return and leaving",
       [] {
         return measure<Field>([](Field& delegate) -> std::function<void()> {
           Stage stage;
           auto field = std::make_shared<ui::TextField>(Rect::make(20, 100, 280, 40));
           field->setDelegate(&delegate);
           stage.window->addSubview(field);
           return [stage, field] { edit(*field); };
         });
       }},
      {"text view: focus, typing, Return and leaving",
       [] {
         return measure<Text>([](Text& delegate) -> std::function<void()> {
           Stage stage;
           auto text = std::make_shared<ui::TextView>(Rect::make(20, 100, 280, 100));
           text->setDelegate(&delegate);
           stage.window->addSubview(text);
           return [stage, text] { edit(*text); };
         });
       }},
      {"growing text view: focus, typing, Return and leaving",
       [] {
         return measure<Growing>([](Growing& delegate) -> std::function<void()> {
           Stage stage;
           auto text = std::make_shared<ui::GrowingTextView>(Rect::make(20, 100, 280, 36));
           text->setDelegate(&delegate);
           stage.window->addSubview(text);
           return [stage, text] { edit(*text); };
         });
       }},
      {"search bar: focus, typing, Return and leaving",
       [] {
         return measure<Search>([](Search& delegate) -> std::function<void()> {
           Stage stage;
           auto bar = std::make_shared<ui::SearchBar>(Rect::make(0, 64, 320, 44));
           bar->setDelegate(&delegate);
           stage.window->addSubview(bar);
           return [stage, bar] { edit(*bar); };
         });
       }},
      {"search display: a search typed and ended",
       [] {
         return measure<Searching>([](Searching& screen) -> std::function<void()> {
           Stage stage;
           auto bar = std::make_shared<ui::SearchBar>(Rect::make(0, 64, 320, 44));
           stage.window->addSubview(bar);
           // The same object is set in four places: on the bar, on the display, and as data source
           // and delegate of the results table. Each is a link of its own that has to end with the
           // delegate.
           bar->setDelegate(&screen);
           auto display = std::make_shared<ui::SearchDisplay>(bar, stage.window);
           display->setDelegate(&screen);
           display->setSearchResultsDataSource(&screen);
           display->setSearchResultsDelegate(&screen);
           return [stage, bar, display] {
             // The search begins with a tap on the field, as a user would start it, so the bar and
             // the display both take part in the focus change.
             stage.driver->tap(*bar->searchField());
             ui::Keyboard::shared().insertText("8");
             // Lays the results out while the search is still active, so the table asks for its
             // rows before the search is ended below.
             display->searchResultsTableView()->layoutIfNeeded();
             // Ending the search produces the closing calls and leaves the display inactive, ready
             // for the next drive to start over.
             display->setActive(false);
           };
         });
       }},
      {"picker view: a reload and a turn of the wheel",
       [] {
         return measure<Wheel>([](Wheel& wheel) -> std::function<void()> {
           Stage stage;
           auto picker = std::make_shared<ui::PickerView>(Rect::make(0, 352, 320, 216));
           stage.window->addSubview(picker);
           picker->setDataSource(&wheel);
           picker->setDelegate(&wheel);
           return [stage, picker] {
             picker->reloadAllComponents();
             picker->layoutIfNeeded();
             // The picker covers y 352 to 568, so the drag starts at its middle, 460, and pulls
             // the wheel up by 100 points. The wait after it gives the wheel time to settle on a
             // row.
             stage.driver->drag(Point{160, 460}, Point{160, 360});
             stage.driver->wait(2);
           };
         });
       }},
      {"web view: a page loaded",
       [] {
         return measure<Page>([](Page& host) -> std::function<void()> {
           // No Stage is needed here: the page is loaded by a call, and no touch or focus is
           // involved.
           auto web = std::make_shared<ui::ScriptedWebView>(Rect::make(0, 0, 320, 504));
           web->setPage("https://a.example/1", onePage());
           web->setDelegate(&host);
           return [web] {
             web->loadRequest("https://a.example/1");
             // The load goes on with the test clock, so a second is let pass for the calls that
             // follow the start.
             test::clock().advance(1);
           };
         });
       }},
      {"web view progress: its proxy and its progress delegate",
       [] {
         return measure<PageProgress>([](PageProgress& host) -> std::function<void()> {
           auto web = std::make_shared<ui::ScriptedWebView>(Rect::make(0, 0, 320, 504));
           web->setPage("https://a.example/1", onePage());
           auto tracker = std::make_shared<ui::WebViewProgress>();
           tracker->setWebViewProxyDelegate(&host);
           tracker->setProgressDelegate(&host);
           // The web view talks to the tracker, and the tracker to the host. Only the host ends in
           // this case; the drive holds the tracker so that it stays alive as the web view's
           // delegate.
           web->setDelegate(tracker.get());
           return [web, tracker] {
             web->loadRequest("https://a.example/1");
             test::clock().advance(1);
           };
         });
       }},
      {"progress HUD: shown and hidden",
       [] {
         return measure<Hud>([](Hud& delegate) -> std::function<void()> {
           Stage stage;
           auto hud = std::make_shared<ui::ProgressHUD>(*stage.window);
           stage.window->addSubview(hud);
           hud->setDelegate(&delegate);
           return [stage, hud] {
             hud->show(false);
             hud->hide(false);
             // Shown and hidden without animation; the second on the clock leaves room for a
             // hidden report that comes later than the call to hide.
             test::clock().advance(1);
           };
         });
       }},
      {"refresh header: a pull past the threshold",
       [] {
         return measure<Refresh>([](Refresh& delegate) -> std::function<void()> {
           Stage stage;
           auto scroll = std::make_shared<ui::ScrollView>(Rect::make(0, 0, 320, 568));
           scroll->setContentSize({320, 2000});
           stage.window->addSubview(scroll);
           auto header = std::make_shared<ui::RefreshHeaderView>();
           header->attachTo(*scroll);
           header->setDelegate(&delegate);
           return [stage, header] {
             // The list is at its top, so pulling down by 300 points, from 100 to 400, draws the
             // header out and past its threshold.
             stage.driver->drag(Point{160, 100}, Point{160, 400}, 10, 0.5);
             stage.driver->wait(1);
             // The header has to leave its refreshing state, and the wait lets it close, before
             // another pull can trigger it again.
             header->endRefreshing();
             stage.driver->wait(1);
           };
         });
       }},
      {"load-more footer: loading begun",
       [] {
         return measure<LoadMore>([](LoadMore& delegate) -> std::function<void()> {
           Stage stage;
           auto scroll = std::make_shared<ui::ScrollView>(Rect::make(0, 0, 320, 568));
           scroll->setContentSize({320, 2000});
           stage.window->addSubview(scroll);
           auto footer = std::make_shared<ui::LoadMoreFooterView>();
           footer->observe(scroll);
           footer->setDelegate(&delegate);
           return [stage, footer] {
             // Loading is started by a call instead of a scroll to the end, so the case depends
             // only on the footer's link to its delegate. endLoading then lets the next drive
             // begin once more.
             footer->beginLoading();
             footer->endLoading();
           };
         });
       }},
      {"link label: a tap on a name",
       [] {
         return measure<Links>([](Links& delegate) -> std::function<void()> {
           Stage stage;
           auto label = std::make_shared<ui::LinkTextLabel>(Rect::make(0, 0, 320, 40));
           label->setFont(ui::Font::systemFont(16));
           label->setDetectsUsersAndTopics(true);
           label->setText("@小明 你好");
           label->setDelegate(&delegate);
           stage.window->addSubview(label);
           // The name stands at the start of the text, so 8 points from the left, at half the
           // label's height, falls on the link. The drive needs only the stage, whose window holds
           // the label.
           return [stage] { stage.driver->tap(Point{8, 20}); };
         });
       }},
      {"swipe-options cell: a swipe that shows the buttons",
       [] {
         return measure<SwipeOptions>([](SwipeOptions& delegate) -> std::function<void()> {
           Stage stage;
           auto rows = std::make_shared<PlainRows>();
           auto table = std::make_shared<ui::TableView>(Rect::make(0, 0, 320, 568));
           table->registerCellClass("row", [] {
             return std::make_shared<ui::SwipeOptionsTableViewCell>(ui::TableViewCellStyle::Default, "row");
           });
           table->setDataSource(rows.get());
           table->setDelegate(rows.get());
           stage.window->addSubview(table);
           // The table has no cells until it is laid out, and the next line asks it for the one in
           // its first row.
           table->layoutIfNeeded();
           // The cast is not checked at run time. It holds because the only class registered for
           // "row" is the swipe cell.
           auto cell = std::static_pointer_cast<ui::SwipeOptionsTableViewCell>(table->cellForRow(IndexPath{0, 0}));
           // The delegate belongs to this one cell and not to the table. The drive therefore never
           // reloads the table, which could put a different cell, without the delegate, in the
           // row.
           cell->setSwipeDelegate(&delegate);
           return [stage, rows, table, cell] {
             const Rect row = table->rectForRow(IndexPath{0, 0});
             // The finger moves 160 points to the left along the middle of the row, far enough to
             // show the buttons, whose title is asked of the swipe delegate.
             stage.driver->drag(Point{280, row.midY()}, Point{120, row.midY()});
             stage.driver->wait(0.5);
             // Hides the buttons again, so the next swipe has to bring them out anew and ask for
             // the title once more.
             cell->hideSwipeOptions(false);
           };
         });
       }},
      {"layer: drawn and changed",
       [] {
         return measure<Drawing>([](Drawing& delegate) -> std::function<void()> {
           auto layer = ui::Layer::create();
           layer->setFrame(Rect::make(0, 0, 10, 10));
           layer->setDelegate(&delegate);
           return [layer] {
             auto context = ui::GraphicsContext::makeImageContext({10, 10}, 1);
             // Drawing into an image context reaches drawLayer directly, so the layer needs no
             // window.
             layer->drawInContext(*context);
             ui::Transaction::begin();
             // Setting the value a layer already has might not count as a change, so the opacity
             // alternates between drives: the first leaves 0.4, and the second finds 0.4 and sets
             // 0.6.
             layer->setOpacity(layer->opacity() > 0.5 ? 0.4 : 0.6);
             ui::Transaction::commit();
           };
         });
       }},
      {"keyboard observer: the keyboard comes and goes",
       [] {
         return measure<KeyboardWatch>([](KeyboardWatch& observer) -> std::function<void()> {
           Stage stage;
           auto field = std::make_shared<ui::TextField>(Rect::make(20, 100, 280, 40));
           stage.window->addSubview(field);
           // The manager is shared by the whole program and outlives the case. Nothing here
           // removes the observer by hand, so its own end has to take it off the list.
           ui::KeyboardObserver::defaultManager().addObserver(&observer);
           return [stage, field] {
             // The lambda returns nothing, as an ASSERT requires. If the field does not take the
             // focus, the rest of this drive is skipped and the failure is reported.
             ASSERT_TRUE(field->becomeFirstResponder());
             field->resignFirstResponder();
             test::clock().advance(1);
           };
         });
       }},
  };
}

// Carries no state; it exists so that each entry of cases() becomes a test of its own, which can
// be run and can fail by itself.
class DelegateEndTest : public ::testing::TestWithParam<Case> {};

TEST_P(DelegateEndTest, AViewCallsNoDelegateOrDataSourceAfterItsEnd) {
  const Measure measured = GetParam().run();
  // Checked first because the zero below means something only when the same drive does reach a
  // delegate that is alive.
  EXPECT_GT(measured.whileAlive, 0) << "the drive never reaches a living delegate";
  EXPECT_EQ(measured.afterTheEnd, 0);
}

// "scroll view: a drag and an offset" → "scroll_view_a_drag_and_an_offset".
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  // Test names may hold only letters, digits and underscores, and must differ within the suite.
  // Two kinds that differ only in punctuation would end up with the same name.
  std::string name;
  for (const char c : info.param.kind) {
    // isalnum is undefined for negative values, and a plain char can be negative for bytes outside
    // ASCII, hence the cast.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      // A run of other characters gives a single underscore, and none at the start: "load-more
      // footer: loading begun" becomes "load_more_footer_loading_begun".
      name += '_';
    }
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DelegateEndTest, ::testing::ValuesIn(cases()), caseName);

}  // namespace

}  // namespace delegate_end_test
