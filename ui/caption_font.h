// The font of the window's controls. The design was drawn for a 9-point font on a 96-DPI screen;
// the CJK font of this platform is taller than the one it was drawn with, so the font takes the
// largest size, up to 9 points at the screen's DPI, at which every caption of the design fits its
// rectangle. Positions and sizes of the controls stay as designed.
#pragma once

#include <QFont>
#include <QSize>

#include "control_table.h"

class QStyle;

namespace htmlbatch {

// The design's caption size: 9 points.
inline constexpr double kDesignPointSize = 9.0;

// The room, in pixels at dpi, that the caption of a check box, option button or label has: the
// control's rectangle less the indicator and its spacing (as style draws them), and for a label
// less the part a later control of the same container covers (Text2 stands over the right of
// Label1). An empty size for a control of another kind.
QSize captionRoom(const ControlSpec& design, double dpi, const QStyle& style);

// base at the largest pixel size, up to kDesignPointSize at dpi, at which the caption of every
// check box, option button and label of kControlTable fits its captionRoom(): its advance within
// the width and the font's height within the height.
QFont captionFont(QFont base, double dpi, const QStyle& style);

}  // namespace htmlbatch
