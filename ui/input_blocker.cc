/*
 * Drops user input aimed at one window for as long as the blocker exists, by filtering every event
 * the application dispatches. The constructor installs the filter on the application and the
 * destructor removes it, so the blocking follows the object's scope.
 */
#include "input_blocker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace htmlbatch {
namespace {

bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

InputBlocker::InputBlocker(QWidget* window) : window_(window) {
  QCoreApplication::instance()->installEventFilter(this);
}

InputBlocker::~InputBlocker() { QCoreApplication::instance()->removeEventFilter(this); }

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
  // Returning false lets painting, timers and other non-input events through, along with input
  // sent to objects that are not widgets.
  if (!isUserInput(event->type()) || !watched->isWidgetType()) return false;
  // isAncestorOf() stays within one window, so a dialog over the window is not matched.
  const auto* widget = static_cast<QWidget*>(watched);
  // Returning true swallows the event; this matches the window itself or any widget inside it.
  return widget == window_ || window_->isAncestorOf(widget);
}

}  // namespace htmlbatch
