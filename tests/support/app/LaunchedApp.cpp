#include "support/app/LaunchedApp.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_set>

#include <gtest/gtest.h>

#include "app/CharacterGuideView2.h"
#include "app/screen/ActivityView.h"
#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "base/RunLoop.h"
#include "chat/screen/KKChatController.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/XMPPHelper.h"
#include "device/LocationService.h"
#include "io/HttpClient.h"
#include "io/Reachability.h"
#include "messages/MessageView.h"
#include "render/Painter.h"
#include "serving/AccountBook.h"
#include "serving/ChatHistoryService.h"
#include "serving/CloudStorage.h"
#include "serving/SignInHome.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "signin/LoginViewController.h"
#include "support/TestEnvironment.h"
#include "support/app/OtherUser.h"
#include "support/reset/AppState.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/KeyInput.h"
#include "ui/Keyboard.h"
#include "ui/CairoSupport.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/RichTextLabel.h"
#include "ui/RichTextLayout.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/TextView.h"
#include "ui/TouchDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "widgets/ToastLabel.h"

namespace test {

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// The mouse's one finger, as the desktop window sends it.
constexpr int kFinger = 0;
// settle() waits for the animations that end within this time (a turn without end never
// counts), and moves the clock at most this far in all.
constexpr double kAnimationHorizon = 10;
constexpr double kSettleBudget = 60;

// The text a view shows, "" when it shows none.
std::string shownText(const ui::View& view) {
  if (const auto* label = dynamic_cast<const ui::Label*>(&view)) {
    if (!label->text().empty()) return label->text();
    return label->attributedText() ? label->attributedText()->plainText() : std::string();
  }
  if (const auto* field = dynamic_cast<const ui::TextField*>(&view))
    return field->text().empty() ? field->placeholder() : field->text();
  if (const auto* text = dynamic_cast<const ui::TextView*>(&view)) return text->text();
  if (const auto* rich = dynamic_cast<const ui::RichTextLabel*>(&view))
    return rich->textLayout() ? rich->textLayout()->text().plainText() : std::string();
  return "";
}

// What shows of the view, in screen points: its bounds inside every superview that clips and
// inside the screen; empty when nothing does.
ui::Rect shownPart(const ui::View& view) {
  ui::Rect part = view.convertRectToView(view.bounds(), nullptr);
  for (const ui::View* above = view.superview(); above != nullptr; above = above->superview()) {
    if (above->clipsToBounds()) part = part.intersection(above->convertRectToView(above->bounds(), nullptr));
  }
  part = part.intersection(ui::Screen::main().bounds());
  return part.isNull() ? ui::Rect() : part;
}

// Every view of the windows, back to front in painting order.
void forEachView(const std::function<void(ui::View&)>& visit) {
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    visit(view);
    // A copy: a visit may change the tree.
    const auto subviews = view.subviews();
    for (const auto& sub : subviews) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
}

}  // namespace

const DemoUser& demoUserA() {
  static const DemoUser user{"13800000001", "10001", "晨风", "zorvi-a1"};
  return user;
}

const DemoUser& demoUserB() {
  static const DemoUser user{"13800000002", "10002", "夜雨", "zorvi-b2"};
  return user;
}

LaunchedApp::LaunchedApp() : LaunchedApp(Options()) {}

LaunchedApp::LaunchedApp(Options options) : options_(std::move(options)) { start(); }

LaunchedApp::~LaunchedApp() { stop(); }

void LaunchedApp::start() {
  if (options_.stateFolder.empty()) {
    std::string pattern = (fs::temp_directory_path() / "zorvi-stand-ins-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "no state folder for the stand-ins";
      return;
    }
    stateFolder_ = pattern;
  }
  serving::StandInServers::Options serversOptions;
  serversOptions.stateFolder = options_.stateFolder.empty() ? stateFolder_ : options_.stateFolder;
  serversOptions.sms = options_.sms;
  servers_ = std::make_unique<serving::StandInServers>(std::move(serversOptions));

  // The program's addresses of the stand-ins, as ./run gives them.
  setenv("ZORVI_APP_SERVER", servers_->app().baseUrl().c_str(), 1);
  setenv("ZORVI_UPLOAD_HOST", servers_->cloud().uploadHost().c_str(), 1);
  setenv("ZORVI_CLOUD_DOWNLOAD_URL", servers_->cloud().downloadUrl().c_str(), 1);
  setenv("ZORVI_HISTORY_SERVER", servers_->history().baseUrl().c_str(), 1);
  std::optional<serving::SignedInHome> home;
  if (options_.signedIn) {
    home = serving::signInHome(servers_->accounts(), options_.user.phone, "", servers_->chat().port(),
                               servers_->chat().domain());
    if (!home) {
      ADD_FAILURE() << "no demo account has the number " << options_.user.phone;
      return;
    }
    if (!options_.sessionKnown) servers_->accounts().endSession(home->token);
  }
  if (options_.characterGuideSeen) base::UserDefaults::standard().setBool(CharacterGuideView2::kHaveUsedKey, true);
  if (options_.beforeLaunch) options_.beforeLaunch(*servers_);

  // What the desktop program sets up around the application.
  ui::Keyboard::shared().setUsesHardwareKeyboard(true);
  device::LocationDevice::shared().applyDesktopSetting();
  if (!options_.networkAtLaunch) {
    io::Reachability::setSystemStatusForTesting(io::NetworkStatus::NotReachable);
    servers_->app().setReachable(false);
    servers_->cloud().setReachable(false);
  }
  delegate_ = std::make_shared<AppDelegate>();
  ui::Application& application = ui::Application::shared();
  application.setDelegate(delegate_);
  application.launch(options_.launchOptions);
  // Before any answer runs: the chat connection's port is the stream's own, not the answer's.
  if (delegate_->xmppHelper && delegate_->xmppHelper->xmppStream())
    delegate_->xmppHelper->xmppStream()->setHostPort(servers_->chat().port());
  settle();
  wait(AppDelegate::kConnectDelay);
  // A game's launch picture, kept from an earlier start, covers the window until the tabs come.
  if (options_.launchPictureWaitedOut && delegate_->splashViewController() != nullptr)
    wait(AppDelegate::kLaunchImageDuration - AppDelegate::kConnectDelay);
  if (home && options_.sessionKnown && options_.networkAtLaunch) {
    const std::string userId = home->userId;
    if (!waitUntil([&] {
          return delegate_->xmppHelper->isConnected() && servers_->chat().isOnline(userId);
        })) {
      ADD_FAILURE() << "the chat connection of " << userId << " never signed in";
      return;
    }
  }
  settle();
  if (options_.closeActivityAtStart) closeActivityPopUp();
  launched_ = true;
}

void LaunchedApp::stop() {
  other_.reset();
  if (delegate_) {
    // The chat goes as it does when the program leaves the screen: a connection that had signed
    // in otherwise asks for the address again at once and signs in anew while the program is
    // taken apart around it. An address asked for before and answered meanwhile connects once
    // more: that connection is closed too.
    for (int pass = 0; pass < 2 && delegate_->xmppHelper; ++pass) {
      delegate_->xmppHelper->setIsBackground(true);
      delegate_->xmppHelper->disconnect();
      base::drainAllLoops();
      if (delegate_->xmppHelper->isDisconnected()) break;
    }
    base::drainAllLoops();
    // The window closes: the program terminates as the desktop window has it do (its delegate
    // closes the user's database), then goes.
    ui::Application::shared().terminate();
    if (delegate_->window) delegate_->window->resignVisible();
    ui::Application::shared().resetForTesting();
    Custom_tabbar::resetForTesting();
    delegate_.reset();
  }
  // Requests still on their way end before the servers go.
  const auto deadline = SteadyClock::now() + kRealTimeGuard;
  while (io::HttpClient::transfersInFlight() > 0 && SteadyClock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  base::drainAllLoops();
  // What the program kept in the process goes with it, as with the process of a real program: the
  // next program of the case starts as a new one (its singletons, its tab bar, its counts).
  state_reset::putBackApp();
  servers_.reset();
  io::Reachability::setSystemStatusForTesting(std::nullopt);
  ui::Keyboard::shared().setUsesHardwareKeyboard(false);
  if (!stateFolder_.empty()) {
    std::error_code ignored;
    fs::remove_all(stateFolder_, ignored);
  }
}

ui::Window& LaunchedApp::window() { return *delegate_->window; }

void LaunchedApp::networkReturns() {
  io::Reachability::setSystemStatusForTesting(std::nullopt);
  if (servers_) {
    servers_->app().setReachable(true);
    servers_->cloud().setReachable(true);
  }
  // The program's monitor reads the system at its next look.
  wait(io::Reachability::kPollInterval);
}

void LaunchedApp::networkGoes() {
  io::Reachability::setSystemStatusForTesting(io::NetworkStatus::NotReachable);
  if (servers_) {
    servers_->app().setReachable(false);
    servers_->cloud().setReachable(false);
  }
  wait(io::Reachability::kPollInterval);
}

Custom_tabbar& LaunchedApp::tabBar() { return Custom_tabbar::showTabBar(); }

OtherUser& LaunchedApp::other() {
  if (!other_) {
    const DemoUser& them = options_.user.userId == demoUserA().userId ? demoUserB() : demoUserA();
    other_ = std::make_unique<OtherUser>(*servers_, them.userId, them.name);
  }
  return *other_;
}

namespace {

ActivityView* activityPopUpIn(const ui::View& view) {
  for (const auto& child : view.subviews()) {
    if (auto* popUp = dynamic_cast<ActivityView*>(child.get())) return popUp;
    if (auto* inner = activityPopUpIn(*child)) return inner;
  }
  return nullptr;
}

}  // namespace

bool LaunchedApp::turnIntroductionToItsLastPage() {
  const ui::Rect screen = ui::Screen::main().bounds();
  for (int page = 0; page < 8 && !showsText("登录"); ++page) {
    drag({screen.width() * 0.8, screen.height() / 2}, {screen.width() * 0.1, screen.height() / 2});
    // The page comes to rest, as a person waits for it.
    wait(1);
  }
  if (showsText("登录")) return true;
  ADD_FAILURE() << "the introduction shows no 登录; on screen: " << ::testing::PrintToString(visibleTexts());
  return false;
}

bool LaunchedApp::signInThroughTheScreens() { return signInThroughTheScreens(options_.user); }

bool LaunchedApp::signInThroughTheScreens(const DemoUser& user) {
  if (!turnIntroductionToItsLastPage() || !tapText("登录")) return false;
  auto* login = frontmostAs<LoginViewController>();
  if (login == nullptr) {
    ADD_FAILURE() << "登录 opened no sign-in screen: " << (frontmost() ? typeid(*frontmost()).name() : "none");
    return false;
  }
  // The number field may hold the number of the last sign-in: it is replaced.
  if (!tap(*login->phoneTextField())) return false;
  pressControl('a');
  if (!type(user.phone) || !tap(*login->passwordTextField()) || !type(user.password)) return false;
  if (!tapText("登 录")) return false;
  const std::string userId = user.userId;
  if (!waitUntil([&] {
        return Custom_tabbar::showTabBar().presentedViewController() == nullptr &&
               delegate_->xmppHelper->isConnected() && servers_->chat().isOnline(userId);
      })) {
    ADD_FAILURE() << "the sign-in did not end on the tabs with the chat signed in; on screen: "
                  << ::testing::PrintToString(visibleTexts());
    return false;
  }
  return true;
}

bool LaunchedApp::closeActivityPopUp() {
  auto* popUp = activityPopUpIn(window());
  if (popUp == nullptr || !isVisible(*popUp->closeButton())) return false;
  return tap(*popUp->closeButton());
}

bool LaunchedApp::otherWrites(const std::string& text) {
  int stored = 0;
  auto& centre = base::NotificationCenter::defaultCenter();
  auto watch = centre.addObserver("my_normalchatmsg", [&](const base::Notification&) { ++stored; });
  const bool sent = other().sendText(OtherUser::user(options_.user.userId), text) != "";
  const bool arrived = sent && waitUntil([&] { return stored > 0; });
  centre.removeObserver(watch);
  // The conversation list refreshes at most once a second.
  if (arrived) wait(1.5);
  return arrived;
}

KKChatController* LaunchedApp::openChatFromMessagesTab(const std::string& name) {
  if (!selectTab(3) || !waitForRow(name)) return nullptr;
  if (!tapText(name)) return nullptr;
  return frontmostAs<KKChatController>();
}

bool LaunchedApp::waitForRow(std::string_view text) {
  return waitUntil([&] {
    if (showsText(text)) return true;
    wait(MessageView::kRefreshInterval);
    return showsText(text);
  });
}

// ---- Time ----

bool LaunchedApp::awaitAnswers() {
  const auto deadline = SteadyClock::now() + kRealTimeGuard;
  for (;;) {
    base::drainAllLoops();
    // An answer a stand-in holds back for its turn comes only once the clock moves; one the
    // program gave up on (a request of the user signed in before) is awaited by no transfer.
    const size_t held = servers_ ? static_cast<size_t>(servers_->app().answersStillAwaited() +
                                                       servers_->cloud().answersStillAwaited())
                                 : 0;
    if (io::HttpClient::transfersInFlight() <= held) return true;
    if (SteadyClock::now() >= deadline) {
      ADD_FAILURE() << io::HttpClient::transfersInFlight() << " requests still unanswered";
      return false;
    }
    const auto before = SteadyClock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    waitedForAnswers_ += std::chrono::duration<double>(SteadyClock::now() - before).count();
  }
}

bool LaunchedApp::chatSigningIn() const {
  const ChatStream* stream = delegate_ && delegate_->xmppHelper ? delegate_->xmppHelper->xmppStream() : nullptr;
  // A signed-in connection is read without waiting for the stream's queue, which would hold the
  // main thread behind the frames coming in.
  if (stream == nullptr || stream->isConnectedNow()) return false;
  const ChatStreamState state = stream->state();
  return state == STATE_XMPP_CONNECTING || state == STATE_XMPP_OPENING;
}

bool LaunchedApp::awaitChatSignIn() {
  const auto deadline = SteadyClock::now() + kRealTimeGuard;
  for (;;) {
    if (!chatSigningIn()) return true;
    if (SteadyClock::now() >= deadline) {
      ADD_FAILURE() << "the chat connection never ended its sign-in";
      return false;
    }
    base::drainAllLoops();
    const auto before = SteadyClock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    waitedForAnswers_ += std::chrono::duration<double>(SteadyClock::now() - before).count();
  }
}

void LaunchedApp::moveClock(double seconds) {
  // A request a timer makes on the way is answered before the clock moves past that timer's
  // date, so that its answer comes in at one virtual time whatever the stand-ins' threads take.
  // A chat connection a timer (or an answer) started is signed in, or closed, before then too:
  // its sign-in's time-out is on this clock, the chat server's answer comes over a real socket.
  bool answering = true;
  clock().advance(seconds, [&] {
    while (answering) {
      answering = awaitAnswers();
      if (!answering || !chatSigningIn()) break;
      answering = awaitChatSignIn();
    }
  });
}

void LaunchedApp::settle() {
  const double start = base::now();
  for (;;) {
    if (!awaitAnswers()) return;
    const std::optional<double> end = ui::Layer::nextAnimationEndDate();
    const double now = base::now();
    if (!end || *end > now + kAnimationHorizon || now - start > kSettleBudget) return;
    moveClock(std::max(0.0, *end - now));
  }
}

void LaunchedApp::wait(double seconds) {
  moveClock(seconds);
  settle();
}

bool LaunchedApp::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds guard) {
  const auto deadline = SteadyClock::now() + guard;
  for (;;) {
    settle();
    if (condition()) return true;
    if (SteadyClock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// ---- Touches ----

void LaunchedApp::touch(ui::Point point, int phase) {
  ui::Window::sendTouch(kFinger, point, static_cast<ui::TouchPhase>(phase));
}

void LaunchedApp::tap(ui::Point point) {
  touch(point, static_cast<int>(ui::TouchPhase::Began));
  moveClock(ui::TouchDriver::kTapDuration);
  touch(point, static_cast<int>(ui::TouchPhase::Ended));
  settle();
}

bool LaunchedApp::tap(const ui::View& view) {
  if (!isVisible(view)) {
    ADD_FAILURE() << "the view to tap is not visible";
    return false;
  }
  const ui::Rect part = shownPart(view);
  tap(ui::Point{part.midX(), part.midY()});
  return true;
}

bool LaunchedApp::tapText(std::string_view text) {
  if (ui::View* view = visibleViewWithText(text)) return tap(*view);
  std::string shown;
  for (const std::string& each : visibleTexts()) shown += " \"" + each + "\"";
  ADD_FAILURE() << "nothing visible shows \"" << text << "\"; the screen shows" << shown;
  return false;
}

void LaunchedApp::touchDown(ui::Point point) { touch(point, static_cast<int>(ui::TouchPhase::Began)); }

void LaunchedApp::touchMove(ui::Point point) { touch(point, static_cast<int>(ui::TouchPhase::Moved)); }

void LaunchedApp::touchUp(ui::Point point) { touch(point, static_cast<int>(ui::TouchPhase::Ended)); }

void LaunchedApp::longPress(ui::Point point, double seconds) {
  touch(point, static_cast<int>(ui::TouchPhase::Began));
  moveClock(seconds);
  touch(point, static_cast<int>(ui::TouchPhase::Ended));
  settle();
}

void LaunchedApp::drag(ui::Point from, ui::Point to, int steps, double seconds) {
  touch(from, static_cast<int>(ui::TouchPhase::Began));
  for (int step = 1; step <= steps; ++step) {
    moveClock(seconds / steps);
    const double along = static_cast<double>(step) / steps;
    touch({from.x + (to.x - from.x) * along, from.y + (to.y - from.y) * along},
          static_cast<int>(ui::TouchPhase::Moved));
  }
  touch(to, static_cast<int>(ui::TouchPhase::Ended));
  settle();
}

bool LaunchedApp::wheel(ui::Point point, double dx, double dy) {
  const bool scrolled = ui::Window::sendWheel(point, dx, dy);
  settle();
  return scrolled;
}

// ---- Keys ----

bool LaunchedApp::type(const std::string& text) {
  const bool typed = ui::KeyInput::commitText(text);
  settle();
  return typed;
}

bool LaunchedApp::press(const ui::KeyPress& key) {
  const bool taken = ui::KeyInput::press(key);
  settle();
  return taken;
}

bool LaunchedApp::pressReturn() { return press({ui::KeyCode::Return}); }

bool LaunchedApp::pressBackspace() { return press({ui::KeyCode::Backspace}); }

bool LaunchedApp::pressEscape() { return press({ui::KeyCode::Escape}); }

bool LaunchedApp::pressAltLeft() { return press({ui::KeyCode::Left, true}); }

bool LaunchedApp::pressControl(char letter) {
  ui::KeyPress key;
  key.control = true;
  key.letter = letter;
  return press(key);
}

// ---- The tab bar and the life cycle ----

bool LaunchedApp::selectTab(int index) {
  const auto& buttons = tabBar().tab_btn();
  if (index < 0 || static_cast<size_t>(index) >= buttons.size()) {
    ADD_FAILURE() << "the tab bar has no tab " << index;
    return false;
  }
  return tap(*buttons[static_cast<size_t>(index)]);
}

void LaunchedApp::enterBackground() {
  ui::Application::shared().enterBackground();
  settle();
}

void LaunchedApp::enterForeground() {
  ui::Application::shared().becomeActive();
  settle();
}

// ---- What the screen shows ----

ui::ViewController* LaunchedApp::frontmost() const {
  if (!delegate_ || !delegate_->window) return nullptr;
  ui::ViewController* current = delegate_->window->rootViewController().get();
  // Each step goes one level deeper; the bound only guards against a cycle.
  for (int depth = 0; current != nullptr && depth < 64; ++depth) {
    ui::ViewController* next = nullptr;
    if (ui::ViewController* presented = current->presentedViewController();
        presented != nullptr && presented != current) {
      next = presented;
    } else if (auto* navigation = dynamic_cast<ui::NavigationController*>(current)) {
      next = navigation->topViewController();
    } else if (auto* tabs = dynamic_cast<ui::TabBarController*>(current)) {
      next = tabs->selectedViewController();
    }
    if (next == nullptr) break;
    current = next;
  }
  return current;
}

namespace {

// What is painted of the windows over a part of the screen, one pixel a point: everything, or
// only what lies under a view (painted before it) with or without the view itself.
enum class Painted { Everything, EverythingButTheView, UnderAndTheView, Under };

// The layers painted after the layer's, over it: for it and each of its superlayers, the
// siblings after it in painting order (each with what lies inside it).
std::unordered_set<const ui::Layer*> paintedOver(const ui::Layer& layer) {
  std::unordered_set<const ui::Layer*> over;
  for (const ui::Layer* each = &layer; each->superlayer() != nullptr; each = each->superlayer()) {
    bool after = false;
    for (const auto& sibling : each->superlayer()->sublayersInPaintOrder()) {
      if (after) over.insert(sibling.get());
      if (sibling.get() == each) after = true;
    }
  }
  return over;
}

std::shared_ptr<ui::Image> paintedPart(const ui::Rect& part, const ui::View& view, Painted painted) {
  auto context = ui::GraphicsContext::makeImageContext(part.size, 1);
  context->translate(-part.x(), -part.y());
  const ui::Layer* own = view.layer().get();
  const bool all = painted == Painted::Everything || painted == Painted::EverythingButTheView;
  const bool leftOut = painted == Painted::Under || painted == Painted::EverythingButTheView;
  const auto over = all ? std::unordered_set<const ui::Layer*>() : paintedOver(*own);
  for (ui::Window* window : ui::Window::windows()) {
    if (window->isHidden()) continue;
    const ui::Rect frame = window->frame();
    const ui::Rect bounds = window->bounds();
    const ui::Rect inWindow{part.x() - frame.x() + bounds.x(), part.y() - frame.y() + bounds.y(), part.width(),
                            part.height()};
    const ui::Layer& root = *window->layer();
    render::Painter painter;
    // Layers that clip to bounds outside the part are left out: nothing of them reaches it.
    painter.setLayerFilter([&](const ui::Layer& layer) {
      if (over.count(&layer) != 0 || (leftOut && &layer == own)) return false;
      if (&layer == &root || !layer.masksToBounds()) return true;
      return layer.convertRectToLayer(layer.bounds(), &root).intersects(inWindow);
    });
    context->save();
    context->translate(frame.x() - bounds.x(), frame.y() - bounds.y());
    painter.paint(root, *context);
    context->restore();
    // The windows above the view's are over it.
    if (!all && window == view.window()) break;
  }
  return context->makeImage();
}

// The rows of an image's pixels (premultiplied, four bytes each), read once.
struct PixelRows {
  explicit PixelRows(const ui::Image& image) {
    if (image.pixels() == nullptr) return;
    cairo_surface_t* surface = image.pixels()->surface;
    cairo_surface_flush(surface);
    data = cairo_image_surface_get_data(surface);
    stride = cairo_image_surface_get_stride(surface);
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
  }
  uint32_t at(int x, int y) const {
    return reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x];
  }
  const unsigned char* data = nullptr;
  int stride = 0;
  int width = 0;
  int height = 0;
};

// What the view's pixels do in that part of the screen.
enum class Shows { Nothing, Covered, OnTop };

// Whether the view (or what lies inside it) paints anything in that part, and if so whether any
// of its pixels is on top: nothing painted after it changes that pixel, and the screen's pixel
// there is not the same without the view (a cover of the text's own colour hides it too).
Shows pixelsShow(const ui::View& view, const ui::Rect& part) {
  const ui::Rect whole{std::floor(part.x()), std::floor(part.y()), std::ceil(part.maxX()) - std::floor(part.x()),
                       std::ceil(part.maxY()) - std::floor(part.y())};
  const auto withIt = paintedPart(whole, view, Painted::UnderAndTheView);
  const auto under = paintedPart(whole, view, Painted::Under);
  const PixelRows a(*withIt);
  const PixelRows b(*under);
  if (a.data == nullptr || b.data == nullptr || a.width != b.width || a.height != b.height) return Shows::Nothing;
  bool paints = false;
  for (int y = 0; y < a.height && !paints; ++y) {
    for (int x = 0; x < a.width && !paints; ++x) paints = a.at(x, y) != b.at(x, y);
  }
  if (!paints) return Shows::Nothing;
  const auto everything = paintedPart(whole, view, Painted::Everything);
  const auto withoutIt = paintedPart(whole, view, Painted::EverythingButTheView);
  const PixelRows c(*everything);
  const PixelRows d(*withoutIt);
  if (c.data == nullptr || d.data == nullptr || c.width != a.width || d.width != a.width || c.height != a.height ||
      d.height != a.height)
    return Shows::Covered;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.at(x, y) != b.at(x, y) && a.at(x, y) == c.at(x, y) && c.at(x, y) != d.at(x, y)) return Shows::OnTop;
    }
  }
  return Shows::Covered;
}

// Whether the view shows unhidden and opaque enough in a window, and the part of it on the screen.
std::optional<ui::Rect> unhiddenPart(const ui::View& view) {
  if (view.window() == nullptr) return std::nullopt;
  for (const ui::View* each = &view; each != nullptr; each = each->superview()) {
    if (each->isHidden() || each->alpha() <= 0.01) return std::nullopt;
  }
  const ui::Rect part = shownPart(view);
  if (part.isEmpty()) return std::nullopt;
  return part;
}

// Whether a touch at the middle of that part lands on the view, inside it or on a superview.
bool touchReaches(const ui::View& view, const ui::Rect& part) {
  ui::Window* window = view.window();
  const ui::Point middle{part.midX(), part.midY()};
  if (ui::Window::windowForTouchAt(middle) != window) return false;
  const ui::Point local{middle.x - window->frame().x() + window->bounds().x(),
                        middle.y - window->frame().y() + window->bounds().y()};
  const ui::View* hit = window->hitTest(local, nullptr);
  return hit != nullptr && (hit->isDescendantOfView(&view) || view.isDescendantOfView(hit));
}

}  // namespace

bool LaunchedApp::isVisible(const ui::View& view) {
  const auto part = unhiddenPart(view);
  if (!part) return false;
  const Shows shows = pixelsShow(view, *part);
  // A view that paints nothing there (a clear button over a row, a page that draws nothing)
  // shows where a touch reaches it.
  if (shows == Shows::Nothing) return touchReaches(view, *part);
  return shows == Shows::OnTop;
}

bool LaunchedApp::isReachable(const ui::View& view) {
  const auto part = unhiddenPart(view);
  return part && touchReaches(view, *part);
}

namespace {

// The texts of the toasts showing on every window, unhidden and not faded out.
std::vector<std::string> shownToastTexts() {
  std::vector<std::string> texts;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* toast = dynamic_cast<ToastLabel*>(&view)) {
      bool seen = !toast->frame().isEmpty() && !toast->text().empty();
      for (const ui::View* each = toast; each != nullptr; each = each->superview())
        seen = seen && !each->isHidden() && each->alpha() > 0.01;
      if (seen) texts.push_back(toast->text());
    }
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  return texts;
}

}  // namespace

std::vector<std::string> LaunchedApp::visibleTexts() {
  std::vector<std::string> texts;
  forEachView([&](ui::View& view) {
    if (dynamic_cast<ToastLabel*>(&view) != nullptr) return;
    std::string text = shownText(view);
    if (!text.empty() && isVisible(view)) texts.push_back(std::move(text));
  });
  for (std::string& toast : shownToastTexts()) texts.push_back(std::move(toast));
  return texts;
}

bool LaunchedApp::showsText(std::string_view text) { return visibleViewWithText(text) != nullptr || showsToast(text); }

bool LaunchedApp::showsToast(std::string_view text) {
  const auto toasts = shownToastTexts();
  return std::find(toasts.begin(), toasts.end(), text) != toasts.end();
}

ui::View* LaunchedApp::visibleViewWithText(std::string_view text) {
  ui::View* found = nullptr;
  forEachView([&](ui::View& view) {
    if (dynamic_cast<ToastLabel*>(&view) == nullptr && shownText(view) == text && isVisible(view)) found = &view;
  });
  return found;
}

ui::TextInput* LaunchedApp::firstResponder() { return ui::Keyboard::shared().firstResponder(); }

ui::AlertView* LaunchedApp::alert() { return ui::AlertView::visibleAlert(); }

ui::ActionSheet* LaunchedApp::actionSheet() { return ui::ActionSheet::visibleActionSheet(); }

}  // namespace test
