// Qt's own texts in Chinese, loaded the way the programs' main() does it: before the application
// exists. This program has its own main() for that reason.

#include "platform/widgets/qt_translations.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace {

// The "&" in a text marks the letter shown as the button's keyboard shortcut.
TEST(QtChineseTexts, MessageBoxButtonsReadInChinese) {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No |
                           QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
}

TEST(QtChineseTexts, FileChooserReadsInChinese) {
    QFileDialog dialog(nullptr, QStringLiteral("选择文件"));
    // Forces Qt's own widget dialog, whose child widgets carry Qt's translated texts and can be
    // found by object name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.show();
    // "buttonBox" and "lookInLabel" are the object names of children inside Qt's widget file
    // dialog.
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("打开(&O)"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), QStringLiteral("查找范围："));
}

// Asking again after the texts are loaded still reports success and must not install a second
// QTranslator on the application.
TEST(QtChineseTexts, AreInstalledOnceWhoeverAsks) {
    EXPECT_TRUE(platform::widgets::LoadQtChineseTexts());
    EXPECT_TRUE(platform::widgets::LoadQtChineseTexts());
    EXPECT_EQ(qApp->findChildren<QTranslator*>().size(), 1);
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the widgets be created without any display; removing the theme
    // variable stops a desktop theme plugin from being chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    ::testing::InitGoogleTest(&argc, argv);
    // Called before any QApplication exists, which the following check requires to report false.
    const bool loadedEarly = platform::widgets::LoadQtChineseTexts();  // as chimeplan's main()
    QApplication app(argc, argv);
    if (loadedEarly) ADD_FAILURE() << "no application yet, nothing can be loaded";
    // The tests run only after the application exists.
    return RUN_ALL_TESTS();
}
