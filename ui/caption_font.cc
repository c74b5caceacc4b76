/*
 * Picks the caption font by trying pixel sizes downward from the design size until every control's
 * caption fits the room it has. captionRoom turns a control's twip rectangle into pixels at the
 * given DPI, takes off the style's indicator and spacing for check boxes and option buttons, and
 * for a label cuts the width where a later control of the same container starts over it.
 * captionFont calls captionRoom for every table entry at each size it tries, and entries of other
 * kinds pass because their room is empty.
 */
#include "caption_font.h"

#include <QFontMetrics>
#include <QRect>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace htmlbatch {
namespace {

QRect pixelRect(const ControlSpec& design, double dpi) {
  return QRect(twipsToPixels(design.left, dpi), twipsToPixels(design.top, dpi),
               twipsToPixels(design.width, dpi), twipsToPixels(design.height, dpi));
}

bool sameContainer(const ControlSpec& a, const ControlSpec& b) {
  // Both sides on the window (nullptr) match; group box names are compared by their text, not by
  // pointer.
  if (a.container == nullptr || b.container == nullptr) return a.container == b.container;
  return std::strcmp(a.container, b.container) == 0;
}

}  // namespace

QSize captionRoom(const ControlSpec& design, double dpi, const QStyle& style) {
  const QRect rect = pixelRect(design, dpi);
  switch (design.kind) {
    case ControlKind::kCheckBox:
      return {rect.width() - style.pixelMetric(QStyle::PM_IndicatorWidth) -
                  style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing),
              rect.height()};
    case ControlKind::kOptionButton:
      return {rect.width() - style.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) -
                  style.pixelMetric(QStyle::PM_RadioButtonLabelSpacing),
              rect.height()};
    // At 96 DPI Label1 is 328 px from the left and 49 px wide, and Text2 starts at 352 px on the
    // same row, so the label keeps 352 − 328 = 24 px.
    case ControlKind::kLabel: {
      // Controls made later stand above the label; the caption ends where one starts over it.
      // The three controls of a replacement row share their row, so row 0 stands for them all.
      int width = rect.width();
      const auto* self = std::find_if(kControlTable.begin(), kControlTable.end(), [&](auto& d) {
        return std::strcmp(d.name, design.name) == 0 && d.index == design.index;
      });
      // Only entries after the label's own are checked; when the label is not in the table, the
      // loop starts at end and nothing is cut.
      for (const auto* later = self == kControlTable.end() ? self : self + 1;
           later != kControlTable.end(); ++later) {
        const QRect above = pixelRect(*later, dpi);
        if (sameContainer(design, *later) && above.intersects(rect) && above.left() > rect.left()) {
          width = std::min(width, above.left() - rect.left());
        }
      }
      return {width, rect.height()};
    }
    default:
      return {};
  }
}

QFont captionFont(QFont base, double dpi, const QStyle& style) {
  // At 96 DPI this is 9 × 96 / 72 = 12 px. Sizes 12 down to 2 are tried; when none fits, base
  // comes back at 2 px, the last size set.
  const int designPixels = static_cast<int>(std::lround(kDesignPointSize * dpi / 72.0));
  for (int pixels = designPixels; pixels > 1; --pixels) {
    base.setPixelSize(pixels);
    const QFontMetrics metrics(base);
    const bool fits = std::all_of(kControlTable.begin(), kControlTable.end(), [&](const auto& d) {
      const QSize room = captionRoom(d, dpi, style);
      // An empty room passes unchecked. This covers the other kinds and also a label whose width a
      // later control has cut to zero.
      return room.isEmpty() ||
             (metrics.horizontalAdvance(QString::fromUtf8(d.caption)) <= room.width() &&
              metrics.height() <= room.height());
    });
    if (fits) return base;
  }
  return base;
}

}  // namespace htmlbatch
