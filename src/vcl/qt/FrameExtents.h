// Private: the frame (title bar and borders) the window manager draws around each kind of
// top-level window, known before such a window is first shown.
#pragma once

#include <QMargins>
#include <QWidget>
#include <chrono>
#include <map>
#include <memory>

namespace vcl::qt {

// X11 only: the frames are asked for with _NET_REQUEST_FRAME_EXTENTS, once per kind of window
// (its window flags) for the program's life. AskAhead asks for the usual kinds all at once at
// start-up, through windows that are never shown, so that a form needing its frame later
// finds the answer waiting instead of making a round trip through the window manager then.
// Null margins where no window manager answers within a quarter of a second, and on other
// platforms.
class FrameExtents {
 public:
  // The application object owns the one instance; null before and after it.
  static FrameExtents* Instance();
  FrameExtents();
  ~FrameExtents();
  FrameExtents(const FrameExtents&) = delete;
  FrameExtents& operator=(const FrameExtents&) = delete;

  void AskAhead();
  // The frame the window manager announces for windows of Window's kind.
  QMargins Expected(QWidget* Window);
  // The frame a window of this kind really got, for the next window of its kind.
  void Remember(int Kind, QMargins Actual) { FKnown[Kind] = Actual; }
  static int KindOf(const QWidget* Window) { return static_cast<int>(Window->windowFlags().toInt()); }

 private:
  struct Question {
    std::unique_ptr<QWidget> Probe;  // a window of the kind, never shown (null: the form's own)
    std::chrono::steady_clock::time_point Deadline;
    bool Sent = false;  // false where no window manager takes the request
  };
  Question Ask(std::unique_ptr<QWidget> Probe, QWidget* Window);
  std::map<int, QMargins> FKnown;
  std::map<int, Question> FAsked;
};

// X11: takes a window off the screen that the window manager mapped after the program had
// already withdrawn it (a hide that came while the window manager was still mapping the
// window): unmaps it and tells the window manager, as withdrawing a window is done.
void WithdrawWindow(QWidget* Window);

}  // namespace vcl::qt
