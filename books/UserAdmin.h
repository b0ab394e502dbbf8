#pragma once
// The rules and writes of user administration. One rule governs every change:
// a user manages only users of a lower role level, never the own row, and can
// give a user only a role below the own. Roles deny by default: an actor whose
// role is unknown manages nobody and is offered no role; a target whose 性质
// is none of the four role words ranks below every role.
//
// Every value reaches the book as a bound parameter; rows are found by ID, so
// two names that the book's comparison takes as one never change together.
#include <QDate>

#include <array>
#include <string>
#include <vector>

// The roles below `actorRole` that it may give, highest first; none for
// "客人" and for an unknown role.
std::vector<std::string> OfferedRoles(const std::string& actorRole);

enum class UserChangeVerdict {
    Allowed,
    OwnRow,      // the actor's own row
    SameLevel,   // a user of the actor's level
    HigherLevel, // a user above the actor
    GuestActor,  // the actor is a "客人": may give no role
    NoRights,    // the actor's role is unknown
};

// Whether the actor may modify or delete the target.
UserChangeVerdict JudgeUserChange(const std::string& actorRole, const std::string& actorName,
                                  const std::string& targetName, const std::string& targetRole);

struct UserFields {
    std::string name;
    std::string role;
    std::string banReason; // empty: not banned
    std::string remark;
};

// One list row: the user's ID and the eight cells 名称, 性质, 禁止, 禁止者,
// 禁止日期, 备注, 登入, 最后登入 (Null as empty).
struct UserRow {
    int id = 0;
    std::array<std::string, 8> cells;
};

// Every user of the open book, in the order the book returns them. Throws BookError.
std::vector<UserRow> ReadUsers();
// Only their names, in the same order. Throws BookError.
std::vector<std::string> ReadUserNames();

// A new user with both passwords empty (their digests). A ban reason stamps
// `actor` and `today`. Throws BookError.
void AddUser(const UserFields& fields, const std::string& actor, const QDate& today);
// Changes the user with that ID: name, role, remark and ban (a reason stamps
// `actor` and `today` again; an empty one empties all three ban fields).
// Throws BookError.
void ModifyUser(int id, const UserFields& fields, const std::string& actor, const QDate& today);
// Deletes the user with that ID; entries keep the ID as their operator. Throws BookError.
void DeleteUser(int id);

// Whether `name` is taken by a row other than `exceptId` (0: none), letter
// case ignored as the book's own comparison ignores it.
bool UserNameTaken(const std::vector<UserRow>& rows, const std::string& name, int exceptId);
