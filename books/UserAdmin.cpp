/*
 * Decides which users an actor may change, and reads and writes the table 用户. Roles are compared
 * by the number RoleLevel gives, with 0 standing for an actor's unknown role. The writes do not
 * call JudgeUserChange or UserNameTaken themselves, so a caller has to ask these first.
 */
#include "books/UserAdmin.h"

#include "core/DateText.h"
#include "core/PasswordDigest.h"
#include "core/RoleToken.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"

#include <QString>

namespace {

// OfferedRoles returns the roles in this order.
constexpr const char* AllRoles[] = {"总裁", "经理", "员工", "客人"};
// ReadUsers fills cells[c] from Columns[c], so this order is the order of UserRow's cells;
// UserNameTaken relies on 名称 being at index 0.
constexpr const char* Columns[] = {"名称", "性质", "禁止", "禁止者", "禁止日期", "备注", "登入", "最后登入"};

// The three ban fields as a reason gives them.
SqlParams BanValues(const std::string& reason, const std::string& actor, const QDate& today)
{
    // Both branches give three values in the order 禁止, 禁止者, 禁止日期, so they fit the same
    // placeholders with or without a ban.
    if (reason.empty())
        return {FieldValue(""), FieldValue(""), FieldValue()};
    return {FieldValue(reason), FieldValue(actor), FieldValue::StoredDateTime(DateText(today) + " 00:00:00")};
}

} // namespace

std::vector<std::string> OfferedRoles(const std::string& actorRole)
{
    std::vector<std::string> roles;
    const int level = RoleLevel(actorRole);
    for (const char* role : AllRoles)
        if (RoleLevel(role) < level)
            roles.push_back(role);
    return roles;
}

UserChangeVerdict JudgeUserChange(const std::string& actorRole, const std::string& actorName,
                                  const std::string& targetName, const std::string& targetRole)
{
    // Tested before the roles, so even an actor of unknown role gets OwnRow here. The names must
    // match exactly, letter case included.
    if (targetName == actorName)
        return UserChangeVerdict::OwnRow;
    const int actor = RoleLevel(actorRole);
    // This must come before the comparison of levels: two unknown roles are both level 0 and would
    // otherwise be judged SameLevel.
    if (actor == 0)
        return UserChangeVerdict::NoRights;
    const int target = RoleLevel(targetRole);
    if (target == actor)
        return UserChangeVerdict::SameLevel;
    if (target > actor)
        return UserChangeVerdict::HigherLevel;
    // Only a target below the actor gets this far. A 客人 facing a target of unknown role does, has
    // no role to give, and so ends as GuestActor.
    return OfferedRoles(actorRole).empty() ? UserChangeVerdict::GuestActor : UserChangeVerdict::Allowed;
}

std::vector<UserRow> ReadUsers()
{
    std::vector<UserRow> rows;
    for (Recordset rs = TheBookDatabase().OpenRecordset("select * from 用户"); !rs.Eof(); rs.MoveNext()) {
        UserRow row;
        row.id = int(rs.Field("ID").ToInteger());
        for (size_t c = 0; c < row.cells.size(); ++c)
            row.cells[c] = rs.Text(Columns[c]);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> ReadUserNames()
{
    std::vector<std::string> names;
    for (Recordset rs = TheBookDatabase().OpenRecordset("select 名称 from 用户"); !rs.Eof(); rs.MoveNext())
        names.push_back(rs.Text("名称"));
    return names;
}

void AddUser(const UserFields& fields, const std::string& actor, const QDate& today)
{
    const std::string emptyDigest = Md5Hex("");
    SqlParams params = {FieldValue(fields.name), FieldValue(fields.role)};
    for (FieldValue& value : BanValues(fields.banReason, actor, today))
        params.push_back(std::move(value));
    params.push_back(FieldValue(fields.remark));
    params.push_back(FieldValue(emptyDigest));
    params.push_back(FieldValue(emptyDigest));
    TheBookDatabase().Execute(
        "INSERT INTO 用户 (名称,性质,禁止,禁止者,禁止日期,备注,密码,第二密码) VALUES (?,?,?,?,?,?,?,?)", params);
}

// The two password columns are not in the update, so a new name, role or ban leaves the stored
// digests as they are. The parameters follow the placeholders, with the ID last for the where
// clause.
void ModifyUser(int id, const UserFields& fields, const std::string& actor, const QDate& today)
{
    SqlParams params = {FieldValue(fields.name), FieldValue(fields.role)};
    for (FieldValue& value : BanValues(fields.banReason, actor, today))
        params.push_back(std::move(value));
    params.push_back(FieldValue(fields.remark));
    params.push_back(FieldValue(id));
    TheBookDatabase().Execute("update 用户 set 名称=?,性质=?,禁止=?,禁止者=?,禁止日期=?,备注=? where ID=?", params);
}

void DeleteUser(int id) { TheBookDatabase().Execute("Delete from 用户 where ID=?", {FieldValue(id)}); }

bool UserNameTaken(const std::vector<UserRow>& rows, const std::string& name, int exceptId)
{
    const QString wanted = QString::fromStdString(name);
    // Leaving out exceptId lets a user be saved again under an unchanged name, or with only its
    // letter case changed.
    for (const UserRow& row : rows)
        if (row.id != exceptId && QString::fromStdString(row.cells[0]).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
