// Finding a control of the window by its designer name and, for control arrays, its index. Every
// control carries its designer name as objectName; members of an array also carry their index in
// the property kIndexProperty.
#pragma once

#include <QWidget>

#include "control_table.h"

namespace htmlbatch {

inline constexpr const char* kIndexProperty = "index";

// The control named name (with index, for arrays) under root, or nullptr.
template <typename Widget = QWidget>
Widget* findControl(const QWidget* root, const char* name, int index = kNoIndex) {
  for (Widget* w : root->findChildren<Widget*>(QString::fromLatin1(name))) {
    const QVariant i = w->property(kIndexProperty);
    if (index == kNoIndex ? !i.isValid() : (i.isValid() && i.toInt() == index)) return w;
  }
  return nullptr;
}

}  // namespace htmlbatch
