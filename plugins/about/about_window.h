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
class QPushButton;
class QTabWidget;
class QWidget;

namespace chimeplan {

class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

    // Every way of closing ends here; a changed credit line is written first, and a refused one
    // keeps the window open with the reason shown.
    void done(int result) override;

    // Controls, named as they are known everywhere (also their objectName).
    QTabWidget* 选项卡1 = nullptr;
    QWidget* 页面_关于 = nullptr;
    QLabel* 图片框1 = nullptr;
    QLabel* 标签_程序名 = nullptr;
    QLabel* 标签_版本 = nullptr;
    QLabel* 标签_版权 = nullptr;
    QLabel* 标签_说明 = nullptr;
    QWidget* 页面_设置 = nullptr;
    QLabel* 标签_时令列表 = nullptr;
    QListWidget* 列表框_时令 = nullptr;
    QLineEdit* 编辑框_时令名 = nullptr;
    QPushButton* 按钮_添加时令 = nullptr;
    QPushButton* 按钮_时令改名 = nullptr;
    QPushButton* 按钮_删除时令 = nullptr;
    QPushButton* 按钮_上移 = nullptr;
    QPushButton* 按钮_下移 = nullptr;
    QLabel* 标签_提示 = nullptr;
    QLabel* 标签_版权名称 = nullptr;
    QLineEdit* 编辑框_版权 = nullptr;
    QPushButton* 按钮_保存版权 = nullptr;
    QPushButton* 按钮_关闭 = nullptr;

private:
    void createControls();
    void createAboutPage();
    void createSettingsPage();
    // Shows the list as stored and selects one row (none for -1).
    void showSeasons(int selected);
    // Shows the refusal, if any, and the list as it now stands.
    void apply(const Refusal& refusal, int selectAfter);
    bool saveCredit();

    SeasonListSettings seasons_;
    std::string storedCredit_;
};

}  // namespace chimeplan
