/*
 * Maps an errno value to a fixed Chinese phrase, with EACCES and EPERM sharing one text and EMFILE
 * and ENFILE another. Any other value, 0 included, falls to the default, which decodes systemText
 * from the local 8-bit encoding.
 */
#include "system_error_text.h"

#include <cerrno>

namespace htmlbatch {

QString shownSystemError(int err, const std::string& systemText) {
  switch (err) {
    case ENOENT:
      return QStringLiteral("找不到檔案或目錄");
    case EACCES:
    case EPERM:
      return QStringLiteral("權限不足");
    case ENOTDIR:
      return QStringLiteral("不是目錄");
    case EISDIR:
      return QStringLiteral("是目錄");
    case ENOSPC:
      return QStringLiteral("磁碟已滿");
    case EDQUOT:
      return QStringLiteral("超出磁碟配額");
    case EROFS:
      return QStringLiteral("唯讀的檔案系統");
    case EEXIST:
      return QStringLiteral("檔案已存在");
    case EIO:
      return QStringLiteral("輸入/輸出錯誤");
    case ENAMETOOLONG:
      return QStringLiteral("檔名太長");
    case ELOOP:
      return QStringLiteral("符號連結的層數太多");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("開啟的檔案太多");
    case ENOMEM:
      return QStringLiteral("記憶體不足");
    case EFBIG:
      return QStringLiteral("檔案太大");
    case EBUSY:
      return QStringLiteral("裝置或資源忙碌中");
    default:
      return QString::fromLocal8Bit(systemText);
  }
}

}  // namespace htmlbatch
