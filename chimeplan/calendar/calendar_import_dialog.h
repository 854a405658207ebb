#pragma once
// "导入校历": what an import would do, shown before anything is saved. The entries it would add,
// those the calendar holds already (left out) and every line or event of the file that cannot be
// taken, with the reason. Only 添加 saves; closing the window in any other way saves nothing.

#include "store/calendar_import.h"

#include <QDialog>
#include <QString>

#include <vector>

namespace chimeplan {

class CalendarImportDialog : public QDialog {
    Q_OBJECT

public:
    CalendarImportDialog(const QString& fileName, const store::SplitEntries& split,
                         const std::vector<store::RefusedLine>& refused, QWidget* parent = nullptr);
};

}  // namespace chimeplan
