#pragma once
// The batch status commands (帐目正常, 帐目注销, 帐目保护) on the selected
// entries of the page, and the allow-modification switch's rule. No widgets:
// the window passes what it knows of its switch.
#include <string>

enum class StatusCommand { Normal, Void, Protect };

// The acting user's level for the status commands: 总裁 4, 经理 3, 员工 2,
// anything else (客人, an unreadable role) 0.
int StatusCommandLevel(const std::string& roleCodeWord);

// What a batch status command does to an entry of status `status` for a user
// of level `level`.
enum class StatusAction { Changed, Skipped, Refused };
StatusAction StatusActionFor(StatusCommand command, int status, int level);
// The status a changed entry gets.
int NewStatusFor(StatusCommand command, int level);

// Runs one batch status command on the page on screen: the refusal while
// `allowModification` is off; otherwise the open edit is committed, the
// selected entries change by the table of StatusActionFor (stamped with the
// user and time, balances carried), one undo step is pushed and one statement
// stores the changed rows — all in one transaction, or nothing at all on a
// failure (reported), or when a selected entry's row no longer holds what the
// page showed, those left as they are included (told; the page follows the
// book). Shows its messages; redraws through the page port.
// True when entries changed.
bool ChangeSelectedStatus(StatusCommand command, bool allowModification);

// 帐目允许修改 pressed: what the switch becomes, and the refusal text when
// the role may not switch it on ("" when none). Only a 总裁 or 经理 may
// switch it on; every other role, a role that decodes to nothing included,
// is refused and leaves the switch off.
struct AllowModificationToggle {
    bool checked = false;
    std::string refusal;
};
AllowModificationToggle ToggleAllowModification(const std::string& roleName, bool checkedNow);
