// The modal-answer helper itself: a test that plans an answer for a window that never comes must
// fail, and answers reach windows that open inside other windows.

#include "tests/support/modal.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using testing_support::ModalAnswers;

// The planned answer presses No on the next message box. The test checks that question() returns
// No, that the box's text is recorded in messages(), and that allAnswered() holds once the plan is
// used up.
TEST(ModalAnswers, PressesTheButtonAndKeepsTheText) {
    ModalAnswers answers;
    answers.press(QMessageBox::No);
    const auto pressed =
        QMessageBox::question(nullptr, QStringLiteral("确认"), QStringLiteral("删除吗？"));
    EXPECT_EQ(pressed, QMessageBox::No);
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("删除吗？")});
    EXPECT_TRUE(answers.allAnswered());
}

// Each block passes only if it reports a non-fatal failure containing the given text. The first
// expects it when answers goes out of scope with its press() unused. The second expects
// waitUntilAnswered, given a limit of 100, to name the file dialog it still waits for.
TEST(ModalAnswers, AnAnswerWhoseWindowNeverCameFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswers answers;
            answers.press();
        },
        "a planned answer was never used: no QMessageBox opened");
    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswers answers;
            answers.cancelFile();
            answers.waitUntilAnswered(100);
        },
        "still waiting for QFileDialog");
}

// The outer dialog's answer opens a file dialog and a message box while outer.exec() is still
// running. The chained chooseFile and press are expected to answer those nested windows.
TEST(ModalAnswers, AnswersWindowsThatOpenInsideAnsweredWindows) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("铃声.mp3"));
    // Creates the empty file, so the file dialog has a real file to choose.
    QFile(file).open(QIODevice::WriteOnly);
    ModalAnswers answers;
    QString chosen;
    answers
        .onNamed(QStringLiteral("outer"),
                 [&](QWidget* window) {
                     chosen = QFileDialog::getOpenFileName(window, {}, folder.path());
                     QMessageBox::information(window, {}, QStringLiteral("已选择"));
                     // The callback receives a QWidget, so it is cast back to QDialog; accepting
                     // ends outer.exec() with Accepted.
                     qobject_cast<QDialog*>(window)->accept();
                 })
        .chooseFile(file)
        .press();
    QDialog outer;
    outer.setObjectName(QStringLiteral("outer"));
    EXPECT_EQ(outer.exec(), QDialog::Accepted);
    EXPECT_EQ(chosen, file);
    // The folder is expected in absolute form, as QDir gives it.
    EXPECT_EQ(answers.folders(), QStringList{QDir(folder.path()).absolutePath()});
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("已选择")});
}

// Two plans for the same object name: the first exec() takes the first one and is rejected, the
// second exec() takes the next and is accepted.
TEST(ModalAnswers, ADialogShownAgainGetsTheNextAnswer) {
    ModalAnswers answers;
    answers
        .onNamed(QStringLiteral("again"), [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); })
        .onNamed(QStringLiteral("again"), [](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("again"));
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(ModalAnswers, AWindowOfOnePlanIsNotUnplannedForAnother) {
    ModalAnswers outer;
    outer.onNamed(QStringLiteral("long"), [](QWidget* window) {
        ModalAnswers inner;  // lives while the outer window is worked on, past the grace
        // QTest::qWait keeps the event loop running for 3.5 s while the outer dialog is open, so
        // whatever the inner plan checks in that time sees a window that belongs to the outer
        // plan.
        QTest::qWait(3500);
        qobject_cast<QDialog*>(window)->accept();
    });
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("long"));
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

// Only a file dialog is planned, but a message box opens first. The expected failure names that
// box by its text, and answered() is still 0 afterwards. information() returning shows the box was
// closed. The later file dialog still receives the planned reject, so waitUntilAnswered() returns
// true.
TEST(ModalAnswers, AWindowNobodyPlannedForFailsTheTestAndIsClosed) {
    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswers answers;
            answers.on<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
            QMessageBox::information(nullptr, {}, QStringLiteral("未计划"));
            EXPECT_EQ(answers.answered(), 0);
            QFileDialog::getOpenFileName();
            EXPECT_TRUE(answers.waitUntilAnswered());
        },
        "an unplanned QMessageBox opened: \"未计划\"");
}

}  // namespace
