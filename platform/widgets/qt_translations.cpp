#include "platform/widgets/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace platform::widgets {

bool LoadQtChineseTexts() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        // Called before the application exists (from main): loaded as it is made.
        static bool registered = false;
        if (!registered) {
            registered = true;
            qAddPreRoutine([] { LoadQtChineseTexts(); });
        }
        return false;
    }
    // The translator is a child of the application under a fixed name, so the program and
    // every plug-in (each links its own copy of this code) find the one already installed.
    const QString name = QStringLiteral("qtbase_zh_CN");
    if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(name);
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace platform::widgets
