/*
 * Reads and writes single rows of 配置 in the book that TheBookDatabase returns. StoreBookSetting
 * does the actual writing and lets BookError pass; the WriteBookSetting overloads go through it
 * and, like ReadBookSetting, turn that error into a message box and a plain return value.
 */
#include "core/storage/BookSettings.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/MessageBoxes.h"
#include "core/storage/Recordset.h"

namespace {

constexpr const char* SettingQuery = "select * from 配置  where 名称=?";

void ShowSettingFailure(const char* what, const std::string& reason)
{
    ShowMessage(std::string(what) + "\r\n错误原因如下： \r\n\r\n" + reason, ProgramTitle, MessageIcon::Error);
}

} // namespace

int WriteBookSetting(const std::string& key, std::string& value)
{
    // StoreBookSetting makes the same replacement, but on its own copy; doing it here is what lets
    // the caller see the blank.
    if (value.empty())
        value.assign(1, ' ');
    try {
        StoreBookSetting(key, value);
        return 1;
    } catch (const BookError& e) {
        ShowSettingFailure("无法修改设置！", e.description());
        return 0;
    }
}

void StoreBookSetting(const std::string& key, const std::string& value)
{
    const std::string stored = value.empty() ? std::string(1, ' ') : value;
    Recordset rs = TheBookDatabase().OpenRecordset(SettingQuery, {FieldValue(key)});
    if (rs.Eof()) {
        rs.AddNew();
        rs.SetField("名称", FieldValue(key));
    } else if (rs.Text("内容") == stored) {
        return; // the same again is no change of the book
    } else {
        rs.Edit();
    }
    rs.SetField("内容", FieldValue(stored));
    rs.Update();
}

int WriteBookSetting(const std::string& key, const std::string& value)
{
    // The copy takes the blank that may be written back, and being non-const it selects the other
    // overload; passing value itself would call this one endlessly.
    std::string copy = value;
    return WriteBookSetting(key, copy);
}

std::string ReadBookSetting(const std::string& key)
{
    try {
        Recordset rs = TheBookDatabase().OpenRecordset(SettingQuery, {FieldValue(key)});
        return rs.Eof() ? std::string() : rs.Field("内容").ToText();
    } catch (const BookError& e) {
        ShowSettingFailure("无法读设置！", e.description());
        return {};
    }
}
