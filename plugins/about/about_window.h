#pragma once
// "关于及设置": the about box (program, version, credit line) and the settings page on which the
// operator keeps the season list and the credit line. Each change of the list is written at
// once; the credit line is written by 保存, by Enter in its box, and when the window is closed
// with a changed line still in the box.

#include "plugins/about/settings_rules.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QWidget;

namespace plugins::about {

class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

    // Every way of closing ends here; a changed credit line is written first, and a refused one
    // keeps the window open with the reason shown.
    void done(int result) override;

private:
    void createControls();
    void createAboutPage();
    void createSettingsPage();
    // Shows the list as stored and selects one row (none for -1).
    void showSeasons(int selected);
    // Shows the refusal, if any, and the list as it now stands.
    void apply(const Refusal& refusal, int selectAfter);
    bool saveCredit();
    // Opens the school calendar's window and waits until it is closed.
    void openCalendar();

    SeasonListSettings seasons_;
    std::string storedCredit_;

    // The controls the window works with after building them; every control also has its
    // objectName, by which the tests find it.
    QTabWidget* tabs_ = nullptr;           // 选项卡1
    QWidget* settingsPage_ = nullptr;      // 页面_设置
    QLabel* creditLabel_ = nullptr;        // 标签_版权: the credit line as stored
    QListWidget* seasonList_ = nullptr;    // 列表框_时令
    QLineEdit* seasonNameEdit_ = nullptr;  // 编辑框_时令名
    QLineEdit* creditEdit_ = nullptr;      // 编辑框_版权
};

}  // namespace plugins::about
