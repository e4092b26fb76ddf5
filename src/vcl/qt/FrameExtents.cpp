#include "vcl/qt/FrameExtents.h"

#include <QGuiApplication>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <xcb/xcb.h>

namespace vcl::qt {

namespace {

FrameExtents* gInstance = nullptr;

// Qt's connection to the X server; null on other platforms.
xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* C) { return xcb_setup_roots_iterator(xcb_get_setup(C)).data->root; }

xcb_atom_t Atom(xcb_connection_t* C, const char* Name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, static_cast<uint16_t>(strlen(Name)), Name), nullptr), &free);
  return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> Cardinals(xcb_connection_t* C, xcb_window_t W, xcb_atom_t Property, xcb_atom_t Type) {
  std::vector<uint32_t> values;
  std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> r(
      xcb_get_property_reply(C, xcb_get_property(C, 0, W, Property, Type, 0, 1024), nullptr), &free);
  if (r && r->format == 32) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    values.assign(v, v + xcb_get_property_value_length(r.get()) / 4);
  }
  return values;
}

// The atoms of the request and its answer, or none where the window manager does not take
// the request.
struct Atoms {
  xcb_atom_t Request = XCB_ATOM_NONE, Extents = XCB_ATOM_NONE;
};

Atoms RequestAtoms(xcb_connection_t* C) {
  Atoms a{Atom(C, "_NET_REQUEST_FRAME_EXTENTS"), Atom(C, "_NET_FRAME_EXTENTS")};
  const std::vector<uint32_t> supported = Cardinals(C, RootWindow(C), Atom(C, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  if (a.Request == XCB_ATOM_NONE || std::find(supported.begin(), supported.end(), a.Request) == supported.end())
    return {};
  return a;
}

// Asks the window manager to announce the frame of a window that is not mapped yet; false
// where it does not take the request.
bool SendRequest(xcb_connection_t* C, const Atoms& A, xcb_window_t Window) {
  if (A.Request == XCB_ATOM_NONE) return false;
  // An answer to an earlier request, made while the window was of another kind, is stale.
  xcb_delete_property(C, Window, A.Extents);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = Window;
  message.type = A.Request;
  xcb_send_event(C, 0, RootWindow(C), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(C);
  return true;
}

// The window manager answers by setting the property on the window; no answer by the
// deadline counts as no frame.
QMargins AwaitAnswer(xcb_connection_t* C, const Atoms& A, xcb_window_t Window,
                     std::chrono::steady_clock::time_point Deadline) {
  for (;;) {
    const std::vector<uint32_t> v = Cardinals(C, Window, A.Extents, XCB_ATOM_CARDINAL);
    if (v.size() == 4)  // left, right, top, bottom
      return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
    if (std::chrono::steady_clock::now() >= Deadline) return {};
    QThread::msleep(1);
  }
}

const Atoms& TheAtoms(xcb_connection_t* C) {
  static const Atoms atoms = RequestAtoms(C);  // one X server per program
  return atoms;
}

}  // namespace

FrameExtents* FrameExtents::Instance() { return gInstance; }

FrameExtents::FrameExtents() { gInstance = this; }

FrameExtents::~FrameExtents() {
  if (gInstance == this) gInstance = nullptr;
}

// Asks with the probe's window, or else with the form's own.
FrameExtents::Question FrameExtents::Ask(std::unique_ptr<QWidget> Probe, QWidget* Window) {
  Question q;
  q.Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
  if (xcb_connection_t* c = X11Connection()) {
    const WId id = Probe ? Probe->winId() : Window->winId();
    q.Sent = SendRequest(c, TheAtoms(c), static_cast<xcb_window_t>(id));
  }
  q.Probe = std::move(Probe);
  return q;
}

// The kinds of window forms take: normal, tool window, and each of them staying on top.
void FrameExtents::AskAhead() {
  xcb_connection_t* c = X11Connection();
  if (!c || TheAtoms(c).Request == XCB_ATOM_NONE) return;
  for (Qt::WindowFlags flags : {Qt::WindowFlags(Qt::Window), Qt::WindowFlags(Qt::Tool),
                                Qt::Window | Qt::WindowStaysOnTopHint, Qt::Tool | Qt::WindowStaysOnTopHint}) {
    // A window set up as a form sets its kind, so it ends up with the same flags (Qt adds
    // the usual buttons) and carries them to the window manager as the form's would.
    auto probe = std::make_unique<QWidget>();
    if (flags != Qt::Window) probe->setWindowFlags(flags);
    const int kind = KindOf(probe.get());
    if (FKnown.count(kind) || FAsked.count(kind)) continue;
    FAsked.emplace(kind, Ask(std::move(probe), nullptr));
  }
}

QMargins FrameExtents::Expected(QWidget* Window) {
  const int kind = KindOf(Window);
  if (auto it = FKnown.find(kind); it != FKnown.end()) return it->second;
  auto asked = FAsked.find(kind);
  if (asked == FAsked.end()) asked = FAsked.emplace(kind, Ask(nullptr, Window)).first;
  QMargins answer;
  if (xcb_connection_t* c = X11Connection(); c && asked->second.Sent) {
    const WId id = asked->second.Probe ? asked->second.Probe->winId() : Window->winId();
    answer = AwaitAnswer(c, TheAtoms(c), static_cast<xcb_window_t>(id), asked->second.Deadline);
  }
  FAsked.erase(asked);
  FKnown.emplace(kind, answer);
  return answer;
}

void WithdrawWindow(QWidget* Window) {
  xcb_connection_t* c = X11Connection();
  if (!c) return;
  const auto window = static_cast<xcb_window_t>(Window->winId());
  const xcb_window_t root = RootWindow(c);
  xcb_unmap_window(c, window);
  xcb_unmap_notify_event_t withdrawn{};
  withdrawn.response_type = XCB_UNMAP_NOTIFY;
  withdrawn.event = root;
  withdrawn.window = window;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&withdrawn));
  xcb_flush(c);
}

}  // namespace vcl::qt
