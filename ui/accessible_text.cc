#include "accessible_text.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QWidget>
#include <mutex>

namespace htmlbatch {
namespace {

// A non-editable combo box as assistive technology sees it: named by its accessible name, its
// value the current entry, its one child the list that drops down, opened by its press action.
class NamedComboBox : public QAccessibleWidget {
 public:
  explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return box()->currentText();
    return QAccessibleWidget::text(t);  // the name: the accessible name
  }
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == box()->view() ? 0 : -1;
  }
  QStringList actionNames() const override {
    QStringList names{showMenuAction(), pressAction()};
    names << QAccessibleWidget::actionNames();
    names.removeDuplicates();
    return names;
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      box()->showPopup();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// Marks a combo box that NamedComboBox serves.
constexpr const char* kNamedProperty = "htmlbatch_named_combo_box";

QAccessibleInterface* namedComboBoxFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QComboBox") || !object->property(kNamedProperty).toBool()) {
    return nullptr;
  }
  return new NamedComboBox(static_cast<QComboBox*>(object));
}

}  // namespace

void setAccessibleText(QWidget* control, const QString& name, const QString& description) {
  if (!name.isEmpty()) control->setAccessibleName(name);
  if (!description.isEmpty()) control->setAccessibleDescription(description);
}

void nameComboBoxByAccessibleName(QComboBox* box) {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(namedComboBoxFactory); });
  box->setProperty(kNamedProperty, true);
  // Assistive technology may have met the box while it was being built, before it was marked, and
  // keeps the interface it was given then: that one is dropped, so the next look finds the named
  // one.
  QAccessibleInterface* current = QAccessible::queryAccessibleInterface(box);
  if (current != nullptr && dynamic_cast<NamedComboBox*>(current) == nullptr) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
  }
}

}  // namespace htmlbatch
