#include "tests/plugins/season_testing.h"

#include "platform/gbk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

#include "tests/support/modal.h"

#include <ostream>

namespace season_testing {

void PrintTo(const Box& box, std::ostream* out) {
    *out << "{" << box.title << ", " << box.text << "}";
}

// A text that cannot be converted fails the test and yields an empty string, so the comparison
// that uses it fails too.
std::string Gbk(const std::string& utf8) {
    const auto gbk = platform::Utf8ToGbk(utf8);
    EXPECT_TRUE(gbk.has_value()) << utf8;
    return gbk.value_or("");
}

// Only direct children of the group box count; a missing group fails the test and gives no
// buttons.
std::vector<QRadioButton*> SeasonButtons(QWidget* window, const char* group) {
    std::vector<QRadioButton*> buttons;
    auto* box = window->findChild<QGroupBox*>(QString::fromUtf8(group));
    if (!box) {
        ADD_FAILURE() << "no " << group;
        return buttons;
    }
    // Everything but the template, which keeps its own name.
    for (auto* button : box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (button->objectName() != QStringLiteral("单选框1") &&
            button->objectName() != QStringLiteral("单选框2"))
            buttons.push_back(button);
    return buttons;
}

// Compares the shown caption, so a name holding & must be given doubled, as "A&&B".
QRadioButton* SeasonButton(QWidget* window, const char* group, const std::string& caption) {
    for (QRadioButton* button : SeasonButtons(window, group))
        if (button->text() == QString::fromStdString(caption)) return button;
    ADD_FAILURE() << "no button " << caption << " in " << group;
    return nullptr;
}

EditorStandIn::EditorStandIn(bool directEdits) {
    window.setWindowTitle(QStringLiteral("修改时刻列表"));
    auto* frame = new QFrame(&window);
    nested = new QLineEdit(QStringLiteral("旧"), frame);
    // Without direct edits first and second stay null and nothing can land in heard.
    if (!directEdits) {
        window.show();
        return;
    }
    // Created before second so that it is the window's first direct edit child.
    first = new QLineEdit(QStringLiteral("旧"), &window);
    first->hide();
    second = new QLineEdit(QStringLiteral("旧"), &window);
    // Records the text with the object name of the modal widget active at that moment, or an empty
    // name when none is, so a test can tell whether the plug-in's window was still open.
    QObject::connect(first, &QLineEdit::textChanged, first, [this](const QString& text) {
        QWidget* modal = QApplication::activeModalWidget();
        heard.push_back({text.toStdString(), modal ? modal->objectName().toStdString() : ""});
    });
    window.show();
}

SeasonPlugins::SeasonPlugins() {
    run.linkPlugin("seasonpick");
    run.linkPlugin("seasoncross");
    binding.fill();
    // A missing export is reported with its library and then aborts the process rather than
    // letting the test go on.
    binding.setFatalHandler([](const std::string& library, const std::string& exportName) {
        ADD_FAILURE() << "cannot bind " << exportName << " in " << library;
        std::abort();
    });
}

void SeasonPlugins::writeSettings(const std::string& list, const std::string& current) {
    run.writeFile("setup/pz.ini", Gbk("[时令选择]\r\n时令列表=" + list +
                                      "\r\n[当前时令]\r\n时令名= " + current + " \r\n"));
}

std::string SeasonPlugins::pick(const WindowAction& act, int boxCount,
                                const std::string& argument) {
    return call(
        QStringLiteral("SeasonPickWindow"), [&] { return binding.seasonPick(argument); }, act,
        boxCount);
}

std::string SeasonPlugins::cross(const WindowAction& act, int boxCount,
                                 const std::string& argument) {
    return call(
        QStringLiteral("SeasonCrossWindow"), [&] { return binding.seasonCross(argument); }, act,
        boxCount);
}

std::string SeasonPlugins::call(const QString& windowName,
                                const std::function<std::string()>& invoke, const WindowAction& act,
                                int boxCount) {
    testing_support::ModalAnswers answers;
    answers.onNamed(windowName, [act](QWidget* window) {
        // The QPointer turns null if the action closed and deleted the window, so only a window
        // still alive and visible is closed here.
        QPointer<QWidget> open(window);
        if (act) act(window);
        if (open && open->isVisible()) open->close();
    });
    for (int i = 0; i < boxCount; ++i)
        answers.press();

    // A window nobody closes fails the test instead of hanging it.
    QObject deadline;
    // Parented to a local object, so the timer dies when call returns; once it fires it rejects up
    // to ten stacked modal dialogs to let invoke return.
    QTimer::singleShot(30000, &deadline, [] {
        ADD_FAILURE() << "a modal window was still open after 30 s";
        for (int i = 0; i < 10; ++i)
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
    });
    // Blocks inside the export's modal loop until its window closes.
    const std::string returned = invoke();
    // Titles and messages are read at the same index, one pair per answered box, in the order they
    // were answered.
    for (qsizetype i = 0; i < answers.messages().size(); ++i)
        boxes.push_back({answers.titles()[i].toStdString(), answers.messages()[i].toStdString()});
    return returned;
}

}  // namespace season_testing
