#pragma once
// Messages to the operator: a box titled "信息：" with a single OK button. It belongs to no window
// and is modal to the whole program; the call returns when it is closed. The text is plain text.

#include <QString>

namespace quickcue {

void Inform(const QString& text);

// The texts the player and the song library windows tell the operator.
namespace messages {
inline const char* const kMissingInput = "还有内容没填写!";
inline const char* const kAdded = "添加成功!";
inline const char* const kAddFailed = "添加失败!";
inline const char* const kNoRecordChosen = "你还没有选择要修改的记录.";
inline const char* const kChangeFailed = "修改失败!";
inline const char* const kNameOnlyChanged = "只修改了按钮名称,没修改音乐文件！";
inline const char* const kChanged = "修改成功!";
inline const char* const kBadFileName =
    "这个文件名不能放进音乐文件夹（不能为空、“.”、“..”，也不能含“\\”或“/”），请重新选择音乐!";
// %1: the rows of 表1 that have no button.
inline const char* const kRowsNotShown = "最多支持100个音频，另有%1个音频没有显示。";
}  // namespace messages

}  // namespace quickcue
