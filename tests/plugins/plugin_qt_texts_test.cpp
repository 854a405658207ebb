// The plug-ins' windows show Qt's own texts (the buttons of their message boxes and file
// choosers) in Chinese also when the program that calls them has not loaded the translation,
// as a test host or another caller may not have.

#include "chimeplan/scheduler/dll_binding.h"
#include "platform/gbk.h"
#include "tests/support/modal.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDialog>
#include <QTranslator>

#include <functional>
#include <string>

namespace {

QString QtOk() {
    return QCoreApplication::translate("QPlatformTheme", "OK");
}

// The host without Qt's Chinese texts.
void ForgetQtTranslations() {
    for (auto* translator :
         qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

TEST(PluginQtTexts, EveryPluginWindowShowsQtTextsInChinese) {
    testing_support::TempRunDirectory run;
    run.createScheduleDatabase();
    run.writeFile("setup/pz.ini", platform::Utf8ToGbk("[时令选择]\r\n时令列表=夏令#冬令\r\n"
                                                      "[当前时令]\r\n时令名=夏令\r\n")
                                      .value());
    for (const char* name : {"wetday", "about", "seasonpick", "seasoncross"})
        run.linkPlugin(name);
    chimeplan::DllBinding binding;
    binding.fill();

    const struct {
        const char* plugin;
        std::function<void()> call;
    } cases[] = {
        {"wetday", [&] { binding.wetday(); }},
        {"about", [&] { binding.about(); }},
        {"seasonpick", [&] { binding.seasonPick("夏令"); }},
        {"seasoncross", [&] { binding.seasonCross("夏令"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin);
        ForgetQtTranslations();
        ASSERT_EQ(QtOk(), QStringLiteral("OK"));
        QString seen;
        {
            testing_support::ModalAnswers answers;
            answers.on(
                "the plug-in's window", [](QWidget* w) { return qobject_cast<QDialog*>(w); },
                [&](QWidget* window) {
                    seen = QtOk();
                    window->close();
                });
            c.call();
            answers.waitUntilAnswered();
        }
        EXPECT_EQ(seen, QStringLiteral("确定"));
    }
}

}  // namespace
