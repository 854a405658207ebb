/*
 * Runs the copy of the shown list onto other weekdays. CheckedWeekdays turns the seven boxes into
 * day names. CollectInsertValues reads every grid row and builds one quoted value text per target
 * day and row into InsertValueLists, taking the days from CopyTargets. CopyToWeekdays then deletes
 * the target days of the season and inserts those lists in one transaction, calling report in
 * between. A failing step rolls the transaction back and hands back the database's error. The
 * title and text helpers format the message shown.
 */
#include "chimeplan/timelist/weekday_copy.h"

#include "chimeplan/scheduler/weekday.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"

namespace chimeplan {
namespace {

constexpr int kCopiedColumns = 7;  // 事件名 ... 是否播放
constexpr int kTimeColumn = 2;

}  // namespace

std::vector<std::string> CheckedWeekdays(const std::array<bool, 7>& checked) {
    std::vector<std::string> days;
    for (std::size_t i = 0; i < checked.size(); ++i)
        if (checked[i]) days.emplace_back(kWeekdayNames[i]);
    return days;
}

void CollectInsertValues(EditorState& editor, const store::GridDataSource& rows,
                         const std::string& targetSeason) {
    editor.CellTexts.clear();
    editor.InsertValueLists.clear();
    const int n = rows.rowCount();
    const int c = rows.columnCount();
    for (int r = 1; r <= n; ++r) {
        auto& texts = editor.CellTexts.emplace_back();
        // Rows and columns count from 1, and the last column is never read; with 9 columns,
        // columns 1 to 8 are read.
        for (int column = 1; column <= c - 1; ++column)
            texts.push_back(rows.text(r, column));
    }
    for (const std::string& weekday : editor.CopyTargets) {
        for (const auto& texts : editor.CellTexts) {
            std::string values;
            // Only the first seven texts are used, and missing ones become quoted empty strings;
            // two target days and three rows give six lists, day by day.
            for (int column = 1; column <= kCopiedColumns; ++column) {
                const std::string& text = column <= static_cast<int>(texts.size())
                                              ? texts[static_cast<std::size_t>(column - 1)]
                                              : std::string();
                if (column > 1) values += ',';
                // An empty time stays empty (NULL); the column takes whole numbers only.
                values += column == kTimeColumn && text.empty() ? "NULL" : store::SqlQuote(text);
            }
            values += "," + store::SqlQuote(weekday) + "," + store::SqlQuote(targetSeason);
            editor.InsertValueLists.push_back(std::move(values));
        }
    }
    editor.CellTexts.clear();
}

std::string CopyReportTitle(bool crossSeason) {
    return crossSeason ? "不同时令复制提示" : "相同时令复制提示";
}

std::string CopyReportText(bool crossSeason, const std::string& shownWeekday,
                           const std::vector<std::string>& targets) {
    std::string text = (crossSeason ? "不同时令 [" : "相同时令 [") + shownWeekday + "] 复制到了";
    for (const std::string& day : targets)
        text += " [" + day + "]";
    return text;
}

CopyOutcome CopyToWeekdays(EditorState& editor, const std::string& databasePath,
                           const std::string& targetSeason, const std::function<void()>& report) {
    CopyOutcome outcome;
    // Nothing is opened when there are no rows or no targets.
    if (editor.InsertValueLists.empty()) {
        outcome.nothingToCopy = true;
        return outcome;
    }
    store::SqlStatement db;
    auto failed = [&] {
        // The error and the permission flag are read before the rollback; the outcome keeps copied
        // false.
        outcome.error = db.lastError();
        outcome.permissionRefused = db.permissionRefused();
        db.rollback();
        return outcome;
    };
    if (!db.open(databasePath) || !db.begin()) return failed();
    for (const std::string& weekday : editor.CopyTargets)
        if (!db.execute(store::DeleteWeekdayStatement(weekday, targetSeason))) return failed();
    // Called only after every delete has succeeded, while the transaction is still open.
    report();
    for (const std::string& values : editor.InsertValueLists)
        if (!db.execute(store::InsertEventStatement(values))) return failed();
    if (!db.commit()) return failed();
    outcome.copied = true;
    return outcome;
}

}  // namespace chimeplan
