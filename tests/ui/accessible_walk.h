// A window as assistive technology sees it: the interactive elements under a widget, found through
// QAccessible::queryAccessibleInterface and the children of each interface, with role, name and
// description. For the tests that check every control of a window or dialog can be told apart.
#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace htmlbatch {

struct AccessibleElement {
  QObject* object;  // the widget behind the element; nullptr for an item of a list
  QAccessible::Role role;
  QString name;
  QString description;
};

// True for an element a user acts on or that tells a changing state: buttons, boxes, lists and
// their entries, progress bars, and whatever takes the keyboard focus.
inline bool isInteractive(QAccessibleInterface* element) {
  switch (element->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::ProgressBar:
    case QAccessible::ScrollBar:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Table:
    case QAccessible::Tree:
      return true;
    default:
      return element->state().focusable;
  }
}

inline void collectInteractive(QAccessibleInterface* element,
                               std::vector<AccessibleElement>& found) {
  if (element == nullptr || element->state().invisible) return;  // hidden, with all below it
  if (isInteractive(element)) {
    found.push_back({element->object(), element->role(), element->text(QAccessible::Name),
                     element->text(QAccessible::Description)});
  }
  for (int i = 0; i < element->childCount(); ++i) collectInteractive(element->child(i), found);
}

// The interactive elements shown under root (root included), in the order of the tree.
inline std::vector<AccessibleElement> interactiveElements(QWidget* root) {
  std::vector<AccessibleElement> found;
  collectInteractive(QAccessible::queryAccessibleInterface(root), found);
  return found;
}

// "role name" of every element without a name: what a screen reader could only call by its kind.
inline QStringList namelessElements(const std::vector<AccessibleElement>& elements) {
  QStringList nameless;
  for (const AccessibleElement& e : elements) {
    if (e.name.trimmed().isEmpty()) {
      nameless << QString::number(e.role, 16) + " " +
                      (e.object ? e.object->metaObject()->className() : "item") + " " +
                      (e.object ? e.object->objectName() : QString());
    }
  }
  return nameless;
}

}  // namespace htmlbatch
