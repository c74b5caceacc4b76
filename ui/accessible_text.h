// The words a screen reader speaks for a control: its accessible name (what a sighted user reads
// beside it) and a description where the name alone does not say enough. Every window and dialog
// of the program names its controls through these calls.
#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace htmlbatch {

// Gives control the accessible name a screen reader speaks for it, and the description it reads
// on request when description is not empty. An empty name leaves the name the control takes from
// its own caption (a check box's, a button's).
void setAccessibleText(QWidget* control, const QString& name, const QString& description = {});

// Makes box (a combo box that cannot be typed into) speak its accessible name as its name and its
// current entry as its value. Qt on Linux names a combo box by its current entry and leaves the
// name to a caption that labels it, so a list with no caption beside it would be called by its
// value alone. Call once the box is built; until it is destroyed it stays so.
void nameComboBoxByAccessibleName(QComboBox* box);

}  // namespace htmlbatch
