#include "accessible_text.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QWidget>
#include <mutex>
#include <set>
#include <string>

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

std::mutex namedClassesMutex;
std::set<std::string>& namedClasses() {
  static std::set<std::string> classes;
  return classes;
}

QAccessibleInterface* namedComboBoxFactory(const QString& className, QObject* object) {
  {
    const std::lock_guard<std::mutex> lock(namedClassesMutex);
    if (namedClasses().count(className.toStdString()) == 0) return nullptr;
  }
  auto* box = qobject_cast<QComboBox*>(object);
  return box != nullptr && !box->isEditable() ? new NamedComboBox(box) : nullptr;
}

}  // namespace

void setAccessibleText(QWidget* control, const QString& name, const QString& description) {
  if (!name.isEmpty()) control->setAccessibleName(name);
  if (!description.isEmpty()) control->setAccessibleDescription(description);
}

void nameComboBoxesOfClass(const char* className) {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(namedComboBoxFactory); });
  const std::lock_guard<std::mutex> lock(namedClassesMutex);
  namedClasses().insert(className);
}

}  // namespace htmlbatch
