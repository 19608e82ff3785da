/*
 * Shows the compositor's surface in a GTK window and turns GTK's events into touches, wheel moves,
 * keys and text for the ui layer. Signals enter through the static Handlers, which get the window
 * back from their data pointer; input is passed on and then afterTurn() asks for a frame if the
 * compositor needs one. The frame clock runs tick(), renderFrameNow() repaints and queues the
 * changed areas, and draw() puts the surface on the widget. The application launches at the first
 * map event, and the destructor silences the callbacks before it destroys the widgets.
 */
#include "desktop/GtkPhoneWindow.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <gtk/gtk.h>

#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Text.h"
#include "desktop/Compositor.h"
#include "desktop/GtkClipboardBridge.h"
#include "desktop/GtkFrameConfinement.h"
#include "desktop/GtkRunLoopDriver.h"
#include "desktop/GtkWebViewHost.h"
#include "desktop/ProcessAge.h"
#include "ui/Application.h"
#include "ui/KeyInput.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/TextInput.h"
#include "ui/Touch.h"
#include "ui/Window.h"

namespace desktop {

namespace {

// The one finger a mouse has.
constexpr int kPointerFinger = 0;

// The UTF-16 length of the first `characters` characters of a UTF-8 text.
size_t utf16Prefix(const char* text, int characters) {
  // The input method counts characters, the text fields UTF-16 units: for an "a", an emoji outside
  // the basic plane and a "b", 2 characters are 5 bytes and give 3 units.
  if (text == nullptr || characters <= 0) return 0;
  const char* end = g_utf8_offset_to_pointer(text, characters);
  return base::utf16Length(std::string_view(text, static_cast<size_t>(end - text)));
}

}  // namespace

struct GtkPhoneWindow::Handlers {
  static gboolean draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto* self = static_cast<GtkPhoneWindow*>(data);
    // Cairo draws in widget units while the surface holds device pixels: at a scale factor of 2
    // each surface pixel covers 0.5 unit, so pixels map one to one.
    const double perPixel = 1.0 / gtk_widget_get_scale_factor(widget);
    cairo_save(cr);
    cairo_scale(cr, perPixel, perPixel);
    cairo_set_source_surface(cr, self->compositor_->surface(), 0, 0);
    // Replaces what is under the surface instead of blending with it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    // A draw can come before the compositor has painted anything, so the first frame counts only
    // once one was painted. The idle callback takes no window pointer and may run after the window
    // is gone; it also keeps prepare(), which can run the main context itself, out of this draw.
    if (!self->frameShown_ && self->compositor_->framesPainted() > 0) {
      self->frameShown_ = true;
      base::log::info(fmt::format("first frame shown {:.0f} ms after the program started ({:.0f} ms of "
                                  "processor time)",
                                  secondsSinceProcessStart() * 1000, processorSecondsUsed() * 1000));
      // The web engine and the frame rule of the server's pages come once the first frame is up:
      // the program's start does not wait for them (a web view made before prepares the rule).
      g_idle_add(
          [](gpointer) -> gboolean {
            GtkFrameConfinement::prepare();
            return G_SOURCE_REMOVE;
          },
          nullptr);
    }
    return TRUE;
  }

  static gboolean mapped(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkPhoneWindow*>(data);
    // A map event comes again whenever the window is shown anew; the launch happens only the first
    // time, the full repaint each time.
    if (!self->launched_) {
      self->launched_ = true;
      self->application_.launch();
    }
    self->compositor_->invalidateAll();
    self->afterTurn();
    return FALSE;
  }

  static gboolean buttonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<GtkPhoneWindow*>(data);
    // Double and triple clicks arrive as their presses too; the dispatcher counts taps itself.
    if (event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS) return FALSE;
    // Takes the focus back from a web page, so that pageHasFocus() turns false and the keys reach
    // the program again.
    gtk_widget_grab_focus(self->canvas_);
    self->endComposition();
    self->pointer(self->toScreenPoint(event->x, event->y), static_cast<int>(ui::TouchPhase::Began));
    return TRUE;
  }

  static gboolean motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto* self = static_cast<GtkPhoneWindow*>(data);
    // Without a pressed button there is no finger on the screen, so plain hovering sends nothing.
    if (!self->pointerDown_) return FALSE;
    self->pointer(self->toScreenPoint(event->x, event->y), static_cast<int>(ui::TouchPhase::Moved));
    return TRUE;
  }

  static gboolean buttonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<GtkPhoneWindow*>(data);
    // A touch that cancelPointer() already ended must not end a second time when the button comes
    // up.
    if (event->button != GDK_BUTTON_PRIMARY || !self->pointerDown_) return FALSE;
    self->pointer(self->toScreenPoint(event->x, event->y), static_cast<int>(ui::TouchPhase::Ended));
    return TRUE;
  }

  static gboolean grabBroken(GtkWidget*, GdkEvent*, gpointer data) {
    // The release may now go elsewhere, so the touch is cancelled here rather than left down.
    static_cast<GtkPhoneWindow*>(data)->cancelPointer();
    return FALSE;
  }

  static gboolean scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    auto* self = static_cast<GtkPhoneWindow*>(data);
    double dx = 0;
    double dy = 0;
    // A wheel notch counts as one step; smooth devices give fractions in the same measure, so a
    // delta of 0.5 moves half as far as a notch.
    switch (event->direction) {
      case GDK_SCROLL_UP: dy = -1; break;
      case GDK_SCROLL_DOWN: dy = 1; break;
      case GDK_SCROLL_LEFT: dx = -1; break;
      case GDK_SCROLL_RIGHT: dx = 1; break;
      case GDK_SCROLL_SMOOTH: gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy); break;
    }
    self->wheel(self->toScreenPoint(event->x, event->y), dx * kWheelStep, dy * kWheelStep);
    return TRUE;
  }

  static bool goesBack(const ui::KeyPress& press) {
    return press.code == ui::KeyCode::Escape || (press.code == ui::KeyCode::Left && press.alt);
  }

  // The platform's form of a key: the keys it knows, the letter and the modifiers held.
  static ui::KeyPress keyPressOf(const GdkEventKey* event) {
    ui::KeyPress press;
    switch (event->keyval) {
      case GDK_KEY_Escape: press.code = ui::KeyCode::Escape; break;
      case GDK_KEY_Left:
      case GDK_KEY_KP_Left: press.code = ui::KeyCode::Left; break;
      case GDK_KEY_Right:
      case GDK_KEY_KP_Right: press.code = ui::KeyCode::Right; break;
      case GDK_KEY_BackSpace: press.code = ui::KeyCode::Backspace; break;
      case GDK_KEY_Delete:
      case GDK_KEY_KP_Delete: press.code = ui::KeyCode::Delete; break;
      case GDK_KEY_Return:
      case GDK_KEY_KP_Enter:
      case GDK_KEY_ISO_Enter: press.code = ui::KeyCode::Return; break;
      default: break;
    }
    const guint lower = gdk_keyval_to_lower(event->keyval);
    // Lowering the key value first makes "C" and "c" both give the letter 'c' (offset 2 from 'a');
    // whether Shift was held is told by press.shift alone. Other keys leave the letter unset.
    if (lower >= GDK_KEY_a && lower <= GDK_KEY_z) press.letter = static_cast<char>('a' + (lower - GDK_KEY_a));
    press.alt = (event->state & GDK_MOD1_MASK) != 0;
    press.control = (event->state & GDK_CONTROL_MASK) != 0;
    press.shift = (event->state & GDK_SHIFT_MASK) != 0;
    return press;
  }

  // Serves presses and releases alike. FALSE lets GTK carry on with the key, for example to the
  // focused web page; TRUE ends it here.
  static gboolean key(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<GtkPhoneWindow*>(data);
    // A web page that took the focus (a click into one of its fields) types for itself; only
    // the keys that go back stay the program's.
    if (self->pageHasFocus() && !goesBack(keyPressOf(event))) return FALSE;
    // The input method sees every key first (it composes Chinese from them).
    if (gtk_im_context_filter_keypress(self->inputMethod_, event)) {
      self->afterTurn();
      return TRUE;
    }
    // The input method needs releases too, but KeyInput takes presses only; otherwise each key
    // would act twice.
    if (event->type != GDK_KEY_PRESS) return FALSE;
    if (!ui::KeyInput::press(keyPressOf(event))) return FALSE;
    self->afterTurn();
    return TRUE;
  }

  static void commit(GtkIMContext*, const gchar* text, gpointer data) {
    auto* self = static_cast<GtkPhoneWindow*>(data);
    if (text == nullptr || *text == '\0') return;
    ui::KeyInput::commitText(text);
    // An input method may commit outside any key event, so the frame is asked for here and not
    // left to key().
    self->afterTurn();
  }

  static void preeditChanged(GtkIMContext*, gpointer data) {
    static_cast<GtkPhoneWindow*>(data)->preeditChanged();
  }

  static gboolean focusIn(GtkWidget*, GdkEvent*, gpointer data) {
    gtk_im_context_focus_in(static_cast<GtkPhoneWindow*>(data)->inputMethod_);
    return FALSE;
  }

  static gboolean focusOut(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkPhoneWindow*>(data);
    gtk_im_context_focus_out(self->inputMethod_);
    // Whatever holds the pointer loses it with the focus.
    self->cancelPointer();
    return FALSE;
  }

  static void realized(GtkWidget* widget, gpointer data) {
    // The input method needs the widget's GDK window, which exists only from this signal on; the
    // destructor takes it away again.
    gtk_im_context_set_client_window(static_cast<GtkPhoneWindow*>(data)->inputMethod_,
                                     gtk_widget_get_window(widget));
  }

  static gboolean windowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    // Other state changes, such as maximizing or focus, arrive by the same event and are left out
    // by the mask.
    if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) != 0) {
      static_cast<GtkPhoneWindow*>(data)->windowStateChanged(
          (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0);
    }
    return FALSE;
  }

  static void destroyed(GtkWidget*, gpointer data) { static_cast<GtkPhoneWindow*>(data)->closed(); }

  static gboolean tick(GtkWidget*, GdkFrameClock*, gpointer data) {
    auto* self = static_cast<GtkPhoneWindow*>(data);
    self->renderFrameNow();
    // While frames are still needed the callback stays and runs at the next clock tick. Before it
    // goes, tickCallback_ is zeroed, or requestFrame() would take it for active and never add
    // another.
    if (self->compositor_->needsFrame()) return G_SOURCE_CONTINUE;
    self->tickCallback_ = 0;
    return G_SOURCE_REMOVE;
  }
};

GtkPhoneWindow::GtkPhoneWindow(ui::Application& application)
    : application_(application),
      compositor_(std::make_unique<Compositor>(ui::Screen::main().size(), ui::Screen::main().scale())) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // An own reference keeps the pointer valid after the user closes the window, which destroys the
  // widget while this object still lives.
  g_object_ref_sink(window_);
  gtk_window_set_title(GTK_WINDOW(window_), "Zorvi");
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  canvas_ = gtk_drawing_area_new();
  // Held past the window's destruction (a close destroys the window first).
  g_object_ref_sink(canvas_);
  gtk_widget_set_can_focus(canvas_, TRUE);
  // Size requests are in widget units: a surface 1200 pixels wide asks for 600 units at a scale
  // factor of 2.
  const int gdkScale = std::max(1, gtk_widget_get_scale_factor(window_));
  gtk_widget_set_size_request(canvas_, compositor_->pixelWidth() / gdkScale,
                              compositor_->pixelHeight() / gdkScale);
  gtk_widget_add_events(canvas_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                     GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK |
                                     GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                     GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
  // Web pages live in a layer over the painted area; installing it makes ui::WebView give
  // WebKitGTK views.
  gtk_container_add(GTK_CONTAINER(window_), GtkWebViewHost::install(canvas_, unitsPerPoint()));

  // Typing comes from the computer's keyboard: no on-screen keys take room from the screens.
  ui::Keyboard::shared().setUsesHardwareKeyboard(true);
  inputMethod_ = gtk_im_multicontext_new();
  g_signal_connect(inputMethod_, "commit", G_CALLBACK(Handlers::commit), this);
  g_signal_connect(inputMethod_, "preedit-changed", G_CALLBACK(Handlers::preeditChanged), this);

  g_signal_connect(canvas_, "draw", G_CALLBACK(Handlers::draw), this);
  g_signal_connect(canvas_, "realize", G_CALLBACK(Handlers::realized), this);
  g_signal_connect(canvas_, "button-press-event", G_CALLBACK(Handlers::buttonPress), this);
  g_signal_connect(canvas_, "button-release-event", G_CALLBACK(Handlers::buttonRelease), this);
  g_signal_connect(canvas_, "motion-notify-event", G_CALLBACK(Handlers::motion), this);
  g_signal_connect(canvas_, "grab-broken-event", G_CALLBACK(Handlers::grabBroken), this);
  g_signal_connect(canvas_, "scroll-event", G_CALLBACK(Handlers::scroll), this);
  // Keys are taken at the window, whose handlers run before GTK hands the key to the focused
  // widget; so key() can claim the keys that go back even while a page has the focus.
  g_signal_connect(window_, "key-press-event", G_CALLBACK(Handlers::key), this);
  g_signal_connect(window_, "key-release-event", G_CALLBACK(Handlers::key), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(Handlers::focusIn), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(Handlers::focusOut), this);
  g_signal_connect(window_, "map-event", G_CALLBACK(Handlers::mapped), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(Handlers::windowState), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(Handlers::destroyed), this);

  clipboard_ = std::make_unique<GtkClipboardBridge>();
  // Comes last because its callback runs afterTurn(), which uses the compositor and the canvas.
  driver_ = std::make_unique<GtkRunLoopDriver>(base::RunLoop::main(), [this] { afterTurn(); });
}

GtkPhoneWindow::~GtkPhoneWindow() {
  // The driver goes first, so no further turn calls afterTurn() on a window being taken down.
  driver_.reset();
  clipboard_.reset();
  if (tickCallback_ != 0) gtk_widget_remove_tick_callback(canvas_, tickCallback_);
  g_signal_handlers_disconnect_by_data(inputMethod_, this);
  g_signal_handlers_disconnect_by_data(canvas_, this);
  // Must precede gtk_widget_destroy(): with "destroy" still connected, closed() would run from
  // inside the destructor and call the application and onClosed_.
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_im_context_set_client_window(inputMethod_, nullptr);
  g_object_unref(inputMethod_);
  gtk_widget_destroy(window_);
  g_object_unref(canvas_);
  g_object_unref(window_);
}

void GtkPhoneWindow::show() { gtk_widget_show_all(window_); }

// Takes the path of the title bar's close button: unless something stops it, the window is
// destroyed and its "destroy" signal leads to closed().
void GtkPhoneWindow::close() { gtk_window_close(GTK_WINDOW(window_)); }

bool GtkPhoneWindow::isSettled() const {
  // Each condition covers a gap of the others: before the launch nothing is pending yet, and an
  // idle run loop can still leave a frame unpainted.
  return launched_ && compositor_->framesPainted() > 0 && !compositor_->needsFrame() &&
         base::RunLoop::main().isIdle();
}

ui::Point GtkPhoneWindow::toScreenPoint(double x, double y) const {
  // Event positions are in widget units: with a compositor scale of 4 and a scale factor of 2 a
  // point is 2 units, so x = 150 becomes 75.
  const double units = unitsPerPoint();
  return {x / units, y / units};
}

double GtkPhoneWindow::unitsPerPoint() const {
  return compositor_->scale() / std::max(1, gtk_widget_get_scale_factor(canvas_));
}

bool GtkPhoneWindow::pageHasFocus() const {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window_));
  GtkWidget* pages = GtkWebViewHost::pageLayer();
  // Only a visible widget inside the page layer counts; the canvas or the layer itself having the
  // focus leaves the keys with the program.
  return focus != nullptr && pages != nullptr && focus != pages && gtk_widget_is_ancestor(focus, pages) &&
         gtk_widget_get_visible(focus);
}

void GtkPhoneWindow::afterTurn() {
  if (compositor_->needsFrame()) requestFrame();
}

void GtkPhoneWindow::requestFrame() {
  // One callback serves any number of requests. An unmapped canvas gets none; mapped() calls
  // afterTurn() once the window shows.
  if (tickCallback_ != 0 || !gtk_widget_get_mapped(canvas_)) return;
  tickCallback_ = gtk_widget_add_tick_callback(canvas_, Handlers::tick, this, nullptr);
}

void GtkPhoneWindow::renderFrameNow() {
  const std::vector<ui::Rect> painted = compositor_->renderFrame();
  if (painted.empty()) return;
  const int gdkScale = std::max(1, gtk_widget_get_scale_factor(canvas_));
  // Pixel rectangles are rounded outward to whole widget units, so no edge is left stale: pixels 3
  // to 9 at a factor of 2 are 1.5 to 4.5 and queue units 1 to 5.
  for (const ui::Rect& rect : painted) {
    const int x = static_cast<int>(std::floor(rect.minX() / gdkScale));
    const int y = static_cast<int>(std::floor(rect.minY() / gdkScale));
    const int right = static_cast<int>(std::ceil(rect.maxX() / gdkScale));
    const int bottom = static_cast<int>(std::ceil(rect.maxY() / gdkScale));
    gtk_widget_queue_draw_area(canvas_, x, y, right - x, bottom - y);
  }
  if (onFramePainted_) onFramePainted_();
}

void GtkPhoneWindow::pointer(ui::Point point, int phase) {
  const auto touchPhase = static_cast<ui::TouchPhase>(phase);
  // Ended and Cancelled clear the flag. The position is kept because cancelPointer() has no event
  // to take one from.
  pointerDown_ = touchPhase == ui::TouchPhase::Began || touchPhase == ui::TouchPhase::Moved;
  lastPointer_ = point;
  ui::Window::sendTouch(kPointerFinger, point, touchPhase);
  afterTurn();
}

void GtkPhoneWindow::cancelPointer() {
  if (!pointerDown_) return;
  // Cleared before sending, so a broken grab followed by a focus loss cancels the touch once.
  pointerDown_ = false;
  ui::Window::sendTouch(kPointerFinger, lastPointer_, ui::TouchPhase::Cancelled);
  afterTurn();
}

void GtkPhoneWindow::wheel(ui::Point point, double dx, double dy) {
  ui::Window::sendWheel(point, dx, dy);
  afterTurn();
}

// A click settles what the input method is composing before the touch goes anywhere: the
// composed text stays in the field as typed, and the input method starts afresh, so a
// composition left open never carries over into the next field nor the next keys.
void GtkPhoneWindow::endComposition() {
  ui::Keyboard& keyboard = ui::Keyboard::shared();
  ui::TextInput* input = keyboard.firstResponder();
  if (input != nullptr && input->hasMarkedText()) keyboard.unmarkText();
  // Follows unmarkText(): a reset can report an empty pre-edit, and preeditChanged() would then
  // replace text that was still marked.
  gtk_im_context_reset(inputMethod_);
}

void GtkPhoneWindow::preeditChanged() {
  gchar* text = nullptr;
  gint cursor = 0;
  // The cursor comes back in characters; the text is ours to free, and only after utf16Prefix()
  // has read it.
  gtk_im_context_get_preedit_string(inputMethod_, &text, nullptr, &cursor);
  ui::Keyboard& keyboard = ui::Keyboard::shared();
  ui::TextInput* input = keyboard.firstResponder();
  const std::string preedit = text != nullptr ? text : "";
  // The desktop's input method says nothing of its language; one that composes before it commits
  // is taken for the Chinese one, so that the fields that wait for a composition to end before
  // they cut their text wait for this one too.
  if (!preedit.empty()) keyboard.setUsesChineseInput(true);
  // An empty pre-edit ends a composition; without one there is nothing to end.
  if (input != nullptr && (!preedit.empty() || input->hasMarkedText())) {
    keyboard.setMarkedText(preedit, ui::TextRange{utf16Prefix(text, cursor), 0});
  }
  g_free(text);
  afterTurn();
}

void GtkPhoneWindow::windowStateChanged(bool iconified) {
  // Drops repeats of the same state, and anything before the launch, so the application hears of
  // the background only once it runs.
  if (iconified == iconified_ || !launched_) return;
  iconified_ = iconified;
  if (iconified) {
    application_.enterBackground();
  } else {
    application_.becomeActive();
  }
  afterTurn();
}

void GtkPhoneWindow::closed() {
  if (terminated_) return;
  // Set first, so termination and onClosed_ happen once even if closed() is entered again. A
  // window that never launched has no application to terminate, but its owner is still told.
  terminated_ = true;
  if (launched_) application_.terminate();
  if (onClosed_) onClosed_();
}

}  // namespace desktop
