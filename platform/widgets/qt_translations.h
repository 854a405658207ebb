#pragma once
// Qt's own texts in Chinese: the buttons of message boxes (确定, 是, 否), the file chooser (打开,
// 查找范围, 取消) and the context menus of edit boxes, from Qt's translations in Debian's
// qt6-translations-l10n (qtbase_zh_CN in QLibraryInfo::TranslationsPath).

namespace platform::widgets {

// Installs the translation into the running QApplication once; a later call, from a plug-in
// inside the same process or from a test host, finds it installed and does nothing. Called
// before the application exists (a program's main), it is installed as the application is made.
// Returns whether Qt's texts are in Chinese now (false before the application exists or without
// the translation file).
bool LoadQtChineseTexts();

}  // namespace platform::widgets
