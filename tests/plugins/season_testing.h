#pragma once
// The season plug-ins as the editor meets them: a run directory with both libraries linked from
// the build, calls through the real binding, the plug-in's window worked by the test while it is
// open, and the message boxes the test plans for answered with OK and recorded.

#include "chimeplan/scheduler/dll_binding.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QRadioButton;

namespace season_testing {

struct Box {
    std::string title;
    std::string text;
    bool operator==(const Box&) const = default;
};
void PrintTo(const Box& box, std::ostream* out);

inline const Box kChangedBox{"修改提示", "修改完成！关闭修改时刻列表窗口并重新加载。"};

// Works the plug-in's window while it is open; a window left open is then closed with its
// close box.
using WindowAction = std::function<void(QWidget* window)>;

// The buttons a window made for its seasons inside a group box ("分组框1", "分组框2"), in list
// order.
std::vector<QRadioButton*> SeasonButtons(QWidget* window, const char* group);

// The button of that group with this caption; fails the test when there is none.
QRadioButton* SeasonButton(QWidget* window, const char* group, const std::string& caption);

// Stands in for the time-list editor as the announcement sees it: a window titled "修改时刻列表"
// holding an edit inside a frame, then its first direct edit (hidden, like the editor's), then
// another direct one. Records what is set on the first direct edit and which modal window was
// open at that moment. Without directEdits only the nested edit is there.
class EditorStandIn {
public:
    explicit EditorStandIn(bool directEdits = true);

    struct Heard {
        std::string text;
        std::string openWindow;
        bool operator==(const Heard&) const = default;
    };

    QDialog window;
    QLineEdit* nested = nullptr;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    std::vector<Heard> heard;
};

class SeasonPlugins : public ::testing::Test {
protected:
    SeasonPlugins();

    // pz.ini with the season list and the current season. The current season is written with
    // blanks around it that a read drops, so that any write of the key shows in the file.
    void writeSettings(const std::string& list, const std::string& current);
    std::string settingsFile() const { return run.readFile("setup/pz.ini"); }

    // One call of each export through the binding. The window gets `act`; then `boxCount`
    // message boxes are answered with OK and recorded in `boxes`. A planned box that never
    // opened fails the test.
    std::string pick(const WindowAction& act = {}, int boxCount = 0,
                     const std::string& argument = "调用方时令");
    std::string cross(const WindowAction& act = {}, int boxCount = 0,
                      const std::string& argument = "调用方时令");

    testing_support::TempRunDirectory run;
    chimeplan::DllBinding binding;
    std::vector<Box> boxes;  // every message box answered, in order

private:
    std::string call(const QString& windowName, const std::function<std::string()>& invoke,
                     const WindowAction& act, int boxCount);
};

// The settings file's bytes for a UTF-8 text (the file is GBK).
std::string Gbk(const std::string& utf8);

}  // namespace season_testing
