#include "qt_platform.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTextEdit>
#include <QUrl>

#include "accessible_text.h"

namespace htmlbatch {

QString shownMessageText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kStop:
      return QMessageBox::Critical;
    case MessageIcon::kWarning:
      return QMessageBox::Warning;
    case MessageIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

MessageAnswer QtPlatform::messageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                                     const QString& title) {
  const bool withCancel = buttons != MessageButtons::kOk;
  QMessageBox box(boxIcon(icon), title, shownMessageText(text),
                  withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                  owner_.data());
  box.setTextFormat(Qt::PlainText);
  QPushButton* preview = nullptr;
  if (buttons == MessageButtons::kOkPreviewCancel) {
    // Between 確定 and 取消; Alt+P presses it.
    preview = box.addButton(QStringLiteral("預覽(&P)…"), QMessageBox::ActionRole);
    setAccessibleText(preview, QStringLiteral("預覽"), QStringLiteral("先看每個檔案會怎麼變更"));
  }
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::Ok);
  const int answer = box.exec();
  if (preview != nullptr && box.clickedButton() == preview) return MessageAnswer::kPreview;
  if (!withCancel) return MessageAnswer::kOk;
  return answer == QMessageBox::Ok ? MessageAnswer::kOk : MessageAnswer::kCancel;
}

void QtPlatform::messageBoxWithDetails(const QString& text, const QString& details,
                                       MessageIcon icon, const QString& title) {
  QMessageBox box(boxIcon(icon), title, shownMessageText(text), QMessageBox::Ok, owner_.data());
  box.setTextFormat(Qt::PlainText);
  box.setDetailedText(shownMessageText(details));
  // The details are what the box is for: shown at once, not behind the button that opens them.
  for (QAbstractButton* button : box.buttons()) {
    if (box.buttonRole(button) == QMessageBox::ActionRole) button->click();
  }
  // The box keeps its details out of the keyboard's reach: Tab reaches them here, the arrow keys
  // move through them, and a screen reader hears what they are.
  if (auto* area = box.findChild<QTextEdit*>()) {
    area->setFocusPolicy(Qt::StrongFocus);
    area->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setAccessibleText(area, QStringLiteral("詳細資料"),
                      QStringLiteral("每個檔案一行，說明沒有轉換的原因或須留意之處"));
  }
  box.exec();
}

void QtPlatform::setBusyPointer(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

void QtPlatform::openWithDesktop(const std::filesystem::path& path) {
  // A doubled separator ("//a.htm" in the root folder) would read as a host name in a URL.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(QFile::decodeName(path.c_str()))));
}

bool QtPlatform::startProgram(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments) {
  QStringList args;
  for (const std::string& a : arguments) args << QFile::decodeName(QByteArray::fromStdString(a));
  return QProcess::startDetached(QFile::decodeName(program.c_str()), args);
}

}  // namespace htmlbatch
