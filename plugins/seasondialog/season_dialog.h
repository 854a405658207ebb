#pragma once
// The window both season dialogs are built on: two group boxes, each with a radio-button
// template that is copied once per season when the window is created. A button of 分组框1
// selects the current season (written to the settings file and announced to the time-list
// editor); a button of 分组框2 chooses a target season, which each dialog handles its own way.

#include "plugins/seasondialog/module_state.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>

#include <string>
#include <string_view>

class QGroupBox;
class QRadioButton;

namespace plugins::seasondialog {

// Title of the time-list editor, which receives the season announcement.
inline constexpr const char* kTimeListTitle = "修改时刻列表";

// Sets the text of the first direct QLineEdit child of the top-level window titled exactly
// title; the receiver's change handlers run before this returns. False when no such window or
// edit exists.
bool AnnounceSeason(const QString& title, std::string_view season);

// A message box with one OK button, waited for; the text is shown as plain text.
void ShowMessage(QWidget* parent, const QString& title, const QString& text);

// Where a dialog puts its window and group boxes; places inside a group box are relative to it.
struct SeasonDialogLayout {
    const char* objectName;
    QString title;
    QSize size;
    QRect group1;
    QString group1Title;
    QRect group2;
    QString group2Title;
};

class SeasonDialog : public QDialog {
    Q_OBJECT

public:
    ~SeasonDialog() override;

protected:
    SeasonDialog(ModuleState& state, const SeasonDialogLayout& layout);

    // Reads the seasons and the current season and makes the buttons, one copy of each template
    // per season in list order ("单选框1_1", "单选框2_1", ...); the derived window calls it once
    // its own controls exist.
    void buildSeasonButtons();

    // 分组框2, which holds the target buttons.
    QGroupBox* targetGroup() const { return targetGroup_; }

    // A target button was clicked.
    virtual void chooseTarget(const std::string& season) = 0;

    ModuleState& state_;

private:
    // A selection button was clicked: store, report, announce, close. When the settings file
    // takes no write, the operator is told why, the stored season stays current and nothing is
    // announced.
    void selectSeason(const std::string& season);
    QRadioButton* copyTemplate(QRadioButton* source, std::size_t k);

    // Every control keeps its objectName (分组框2, 单选框1, ...), by which the tests find it.
    QGroupBox* targetGroup_ = nullptr;           // 分组框2
    QRadioButton* selectionTemplate_ = nullptr;  // 单选框1 in 分组框1
    QRadioButton* targetTemplate_ = nullptr;     // 单选框2 in 分组框2
};

}  // namespace plugins::seasondialog
