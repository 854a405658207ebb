/*
 * Shows what a school calendar import would do before anything is kept: a summary sentence, then a
 * table of entries to add, one of entries already present and one of lines that could not be
 * imported, each only when it has rows. TextTable builds every table from rows of strings, and
 * EntryTable turns entries into its six columns. The dialog itself saves nothing: the add button
 * accepts and the other rejects, and acting on that result is left to the code that shows it.
 */
#include "chimeplan/calendar/calendar_import_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace chimeplan {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QLabel* PlainLabel(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromUtf8(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A read-only table of rows of texts under the headers.
QTableWidget* TextTable(const char* name, const QStringList& headers,
                        const std::vector<QStringList>& rows) {
    // Rows shorter than the headers get empty cells, since QStringList::value returns an empty
    // string past the end.
    auto* table = new QTableWidget(static_cast<int>(rows.size()), headers.size());
    table->setObjectName(QString::fromUtf8(name));
    table->setHorizontalHeaderLabels(headers);
    // With no editing and no selection the table only displays.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->hide();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < headers.size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(rows[static_cast<std::size_t>(r)].value(c)));
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QTableWidget* EntryTable(const char* name, const std::vector<store::CalendarEntry>& entries) {
    std::vector<QStringList> rows;
    for (const store::CalendarEntry& e : entries)
        rows.push_back({Text(e.startDate), Text(e.endDate), Text(e.plan), Text(e.weekday),
                        Text(e.season), Text(e.note)});
    return TextTable(
        name,
        {QStringLiteral("开始日期"), QStringLiteral("结束日期"), QStringLiteral("安排"),
         QStringLiteral("星期"), QStringLiteral("时令"), QStringLiteral("说明")},
        rows);
}

}  // namespace

CalendarImportDialog::CalendarImportDialog(const QString& fileName,
                                           const store::SplitEntries& split,
                                           const std::vector<store::RefusedLine>& refused,
                                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CalendarImportDialog"));
    setWindowTitle(QStringLiteral("导入校历"));
    auto* layout = new QVBoxLayout(this);

    const int fresh = static_cast<int>(split.fresh.size());
    // Example: 3 fresh entries, 2 duplicates and 1 refused line give the sentence with 3, then the
    // 2 条 sentence, then the 1 处 sentence, all in one label.
    QString summary =
        fresh > 0
            ? QStringLiteral("“%1”中有 %2 条可以添加到校历，还没有保存。").arg(fileName).arg(fresh)
            : QStringLiteral("“%1”中没有可以添加到校历的条目。").arg(fileName);
    if (!split.duplicates.empty())
        summary += QStringLiteral("%1 条校历里已经有了，不再添加。").arg(split.duplicates.size());
    if (!refused.empty())
        summary += QStringLiteral("%1 处不能导入，原因见下。").arg(refused.size());
    layout->addWidget(PlainLabel(summary, "标签_导入摘要"));

    if (fresh > 0) {
        layout->addWidget(PlainLabel(QStringLiteral("将添加："), "标签_将添加"));
        layout->addWidget(EntryTable("表格_将添加", split.fresh));
    }
    if (!split.duplicates.empty()) {
        layout->addWidget(PlainLabel(QStringLiteral("校历里已有，不再添加："), "标签_重复"));
        layout->addWidget(EntryTable("表格_重复", split.duplicates));
    }
    if (!refused.empty()) {
        std::vector<QStringList> rows;
        for (const store::RefusedLine& line : refused)
            rows.push_back({QString::number(line.line), Text(line.text), Text(line.reason)});
        layout->addWidget(PlainLabel(QStringLiteral("不能导入："), "标签_不能导入"));
        layout->addWidget(TextTable(
            "表格_不能导入", {QStringLiteral("行"), QStringLiteral("内容"), QStringLiteral("原因")},
            rows));
    }

    auto* buttons = new QDialogButtonBox;
    if (fresh > 0) {
        // The add button exists only when there is something to add, and carries the count, such
        // as 添加 3 条.
        auto* add = buttons->addButton(QStringLiteral("添加 %1 条").arg(fresh),
                                       QDialogButtonBox::AcceptRole);
        add->setObjectName(QStringLiteral("按钮_确定导入"));
        // Neither button is auto-default, so a button that merely has focus is not pressed by
        // Enter.
        add->setAutoDefault(false);
    }
    // With nothing to add the single button reads 关闭, as there is no import to cancel.
    auto* cancel = buttons->addButton(fresh > 0 ? QStringLiteral("取消") : QStringLiteral("关闭"),
                                      QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("按钮_取消导入"));
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(720, 480);
}

}  // namespace chimeplan
