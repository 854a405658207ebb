// The messages after a grid save the database refused in part: which refusals are told as a
// permission problem and which as refused values, in which order, and the values as typed.

#include "store/save_report.h"

#include <gtest/gtest.h>

namespace {

using Error = store::GridDataSource::SaveError;

// The line template has {row}, {column}, {value} and {reason} placeholders. hintColumn 2 adds the
// hint only when a refused value lies in column 2, the time column.
const store::SaveReportWording kWording{
    .notSaved = "修改没有保存。",
    .refusedLead = "以下值没有保存：",
    .refusedLine = "第{row}行“{column}”：“{value}”（{reason}）",
    .hintColumn = 2,
    .hint = "时刻只能是数字。",
};

// Builds a refusal of the value itself, with the permission flag false.
Error Value(int row, int column, const std::string& name, const std::string& value) {
    return {row, column, name, value, "datatype mismatch", false};
}

// Builds a refusal flagged as a permission problem, always on column 1 with the value 甲.
Error Permission(int row) {
    return {row, 1, "事件名", "甲", "attempt to write a readonly database", true};
}

TEST(SaveReport, PermissionRefusalsAndRefusedValuesAreToldApart) {
    const std::string file = "/srv/事件列表.mdb";
    const std::string permission = "修改没有保存。\n";
    // leads lists the expected start of each message in the order the messages come. valueList is
    // compared with the last message in full.
    const struct {
        const char* what;
        std::vector<Error> errors;
        bool wholeSaveRefused;
        std::vector<std::string> leads;  // the start of each message, in order
        std::string valueList;           // the whole list of refused values, when there is one
    } cases[] = {
        {"nothing refused", {}, false, {}, ""},
        {"a time refused: the hint follows the list",
         {Value(1, 2, "时刻", "八点"), Value(3, 1, "事件名", "x")},
         false,
         {"以下值没有保存："},
         "以下值没有保存：\n\n第1行“时刻”：“八点”（datatype mismatch）\n"
         "第3行“事件名”：“x”（datatype mismatch）\n\n时刻只能是数字。"},
        {"no time refused: no hint",
         {Value(2, 1, "事件名", "x")},
         false,
         {"以下值没有保存："},
         "以下值没有保存：\n\n第2行“事件名”：“x”（datatype mismatch）"},
        {"permission first, then only the values refused as values",
         {Value(1, 2, "时刻", "八点"), Permission(2)},
         false,
         {permission, "以下值没有保存："},
         "以下值没有保存：\n\n第1行“时刻”：“八点”（datatype mismatch）\n\n时刻只能是数字。"},
        {"permission alone", {Permission(1), Permission(2)}, false, {permission}, ""},
        {"an account that may not write: no value is blamed",
         {Value(1, 2, "时刻", "八点")},
         true,
         {permission},
         ""},
        {"a value is shown as typed, its braces included",
         {Value(1, 1, "事件名", "{row}{value}{")},
         false,
         {"以下值没有保存："},
         "以下值没有保存：\n\n第1行“事件名”：“{row}{value}{”（datatype mismatch）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto messages = store::SaveReport(c.errors, kWording, file, c.wholeSaveRefused);
        ASSERT_EQ(messages.size(), c.leads.size());
        for (std::size_t i = 0; i < messages.size(); ++i)
            EXPECT_EQ(messages[i].rfind(c.leads[i], 0), 0u) << messages[i];
        // A permission message must also name the database file.
        if (!c.leads.empty() && c.leads.front() == permission) {
            EXPECT_NE(messages.front().find(file), std::string::npos) << messages.front();
        }
        if (!c.valueList.empty()) {
            EXPECT_EQ(messages.back(), c.valueList);
        }
    }
}

}  // namespace
