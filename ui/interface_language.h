// The window speaks Traditional Chinese, and so do the texts Qt draws itself: the standard buttons
// of message boxes read 確定 and 取消, as on the Chinese platform the window was designed for.
#pragma once

class QCoreApplication;

namespace htmlbatch {

// Loads Qt's own translations into Traditional Chinese (qtbase_zh_TW, from Qt's translations
// folder) and installs them in app; they live as long as app. Returns false, changing nothing,
// when they are not installed on this machine: Qt's texts then stay in English.
bool installQtTranslations(QCoreApplication& app);

}  // namespace htmlbatch
