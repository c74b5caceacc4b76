// Every caption of the window fits the rectangle its control shows it in, whatever the desktop's
// default font: measured on the live widgets, with the room the style gives the text, and with its
// ink clear of what a control stacked above covers.
#include "caption_font.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>

#include "fake_platform.h"
#include "main_window.h"
#include "window_test_support.h"

namespace htmlbatch {
namespace {

// The part of w where its caption is drawn: beside the indicator of a check box or option button,
// or the whole of a label.
QRect captionRect(const QWidget* w) {
  QStyleOptionButton option;
  option.initFrom(w);
  if (qobject_cast<const QCheckBox*>(w)) {
    return w->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, w);
  }
  if (qobject_cast<const QRadioButton*>(w)) {
    return w->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, w);
  }
  return w->rect();
}

// The caption rectangle less what later siblings (stacked above w) cover from the right or from
// below.
QRect shownCaptionRoom(const QWidget* w) {
  QRect room = captionRect(w);
  const QObjectList& siblings = w->parentWidget()->children();
  for (auto it = siblings.begin() + siblings.indexOf(w) + 1; it != siblings.end(); ++it) {
    const auto* above = qobject_cast<const QWidget*>(*it);
    if (!above || !above->isVisible()) continue;
    const QRect covered = above->geometry().translated(-w->pos());
    if (!covered.intersects(room)) continue;
    if (covered.left() > room.left()) {
      room.setRight(covered.left() - 1);
    } else if (covered.top() > room.top()) {
      room.setBottom(covered.top() - 1);
    }
  }
  return room;
}

QString captionOf(const QWidget* w) {
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  return qobject_cast<const QLabel*>(w)->text();
}

TEST(CaptionFontTest, EveryCaptionFitsItsControlWhateverTheDesktopFont) {
  const QFont saved = QApplication::font();
  for (const double points : {9.0, 12.0}) {  // a desktop's small and large default fonts
    QFont desktop = saved;
    desktop.setPointSizeF(points);
    QApplication::setFont(desktop);
    ScopedFolder folder;
    CurrentFolder cwd(folder.path());
    FakePlatform platform;
    MainWindow window(platform);
    window.show();

    EXPECT_LE(QFontInfo(window.font()).pixelSize(), 12) << "no larger than 9 points at 96 DPI";
    int captions = 0;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
      if (!qobject_cast<const QCheckBox*>(w) && !qobject_cast<const QRadioButton*>(w) &&
          !qobject_cast<const QLabel*>(w)) {
        continue;
      }
      ++captions;
      const QFontMetrics metrics(w->font());
      const QString caption = captionOf(w);
      const QRect room = shownCaptionRoom(w);
      SCOPED_TRACE(caption.toStdString() + " with a desktop font of " + std::to_string(points) +
                   " points");
      // The line, centred in the caption's rectangle as the style draws it, and its ink.
      const QRect line = captionRect(w);
      EXPECT_LE(metrics.height(), line.height());
      EXPECT_LE(metrics.horizontalAdvance(caption), room.width());
      const int baseline = line.top() + (line.height() - metrics.height()) / 2 + metrics.ascent();
      const QRect ink = metrics.tightBoundingRect(caption);
      EXPECT_GE(baseline + ink.top(), room.top());
      EXPECT_LE(baseline + ink.bottom(), room.bottom());
    }
    EXPECT_EQ(captions, 5 + 2 + 1 + kReplacementRows);
  }
  QApplication::setFont(saved);
}

}  // namespace
}  // namespace htmlbatch
