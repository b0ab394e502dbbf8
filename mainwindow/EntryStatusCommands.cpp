/*
 * Changes the status of the selected entries as one batch, and decides who may switch modification
 * on. The user's role becomes a level, and each selected entry's status is weighed against that
 * level to be changed, skipped or refused. Entries to change are copied to the undo store, altered
 * on the page and written to the book inside one transaction. Balances are settled within it,
 * while the totals and the redraw follow afterwards.
 */
#include "mainwindow/EntryStatusCommands.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/RoleToken.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/JetSql.h"
#include "core/storage/TableDef.h"
#include "mainwindow/EntryCommandSupport.h"
#include "pages/Balances.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/UndoHistory.h"

#include <algorithm>

namespace {

struct CommandTexts {
    const char* name;        // 《name》 in the step text
    const char* noneFirst;   // nothing changed
    const char* noneSecond;
    const char* someRefused; // after "有些帐目被比你身份高的人保护着。"
};

const CommandTexts& TextsOf(StatusCommand command)
{
    static const CommandTexts normal{"正常", "没有帐目被选取，或被选取的帐目全是正常的", "所以没有帐目被正常化",
                                     "所以有些帐目没有被正常化"};
    static const CommandTexts voided{"注销", "没有帐目被选取，或被选取的帐目全是注销的", "所以没有帐目被注销",
                                     "所以有些帐目没有被注销"};
    static const CommandTexts protect{"保护", "没有帐目被选取，或被选取的帐目全是保护的", "所以没有帐目被保护",
                                      "所以有些帐目没有被你保护"};
    switch (command) {
    case StatusCommand::Normal: return normal;
    case StatusCommand::Void: return voided;
    default: return protect;
    }
}

} // namespace

// The level is on the same scale as the protected statuses: StatusActionFor compares the two
// directly, and a protect command stores the level itself as the entry's status.
int StatusCommandLevel(const std::string& roleCodeWord)
{
    if (roleCodeWord == "zongcai")
        return 4;
    if (roleCodeWord == "jingli")
        return 3;
    if (roleCodeWord == "yuanggong")
        return 2;
    return 0;
}

StatusAction StatusActionFor(StatusCommand command, int status, int level)
{
    // Protection yields only to an equal or higher level: at level 3 a protected entry of status 4
    // is refused, while one of status 3 goes on to the cases below.
    if (status >= EntryStatus::ProtectedStaff && status > level)
        return StatusAction::Refused;
    switch (command) {
    case StatusCommand::Normal: return status == EntryStatus::Normal ? StatusAction::Skipped : StatusAction::Changed;
    case StatusCommand::Void: return status == EntryStatus::Voided ? StatusAction::Skipped : StatusAction::Changed;
    default:
        // Only protection at the user's own level counts as done already. A lower one is raised:
        // status 2 under level 4 is changed to 4.
        return status >= EntryStatus::ProtectedStaff && status == level ? StatusAction::Skipped : StatusAction::Changed;
    }
}

int NewStatusFor(StatusCommand command, int level)
{
    switch (command) {
    case StatusCommand::Normal: return EntryStatus::Normal;
    case StatusCommand::Void: return EntryStatus::Voided;
    default: return level;
    }
}

bool ChangeSelectedStatus(StatusCommand command, bool allowModification)
{
    if (!allowModification) {
        ShowAllowModificationRefusal();
        return false;
    }
    if (!BeginEntryWork())
        return false;
    EditingPort& port = EditPort();

    const CommandTexts& texts = TextsOf(command);
    const int level = StatusCommandLevel(DecodeRoleToken(RoleToken));
    const int newStatus = NewStatusFor(command, level);
    std::vector<int> rows, leftAsTheyAre;
    bool refused = false;
    // Rows are gathered in ascending order, so rows.front() is the lowest changed row, from which
    // the snapshot and the balances start.
    for (int row = 1; row <= EntryCount(); ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        if (!entry.Selected)
            continue;
        const StatusAction action = StatusActionFor(command, entry.状态, level);
        (action == StatusAction::Changed ? rows : leftAsTheyAre).push_back(row);
        // Kept apart from the list, which mixes refused entries with those already in the wanted
        // status; only a refusal earns the closing hint.
        refused = refused || action == StatusAction::Refused;
    }
    if (rows.empty()) {
        ShowHint(std::string(texts.noneFirst) + "\r\n\r\n" + texts.noneSecond);
        port.ShowNormalPointer();
        return false;
    }

    const bool done = RunAsOneEntryChange("批量帐目《" + std::string(texts.name) + "》操作", rows.front(), [&] {
        const std::string stamp = LocalDateTimeText();
        std::string payload;
        RowWriter writer;
        // The selected entries left as they are were judged by what the page
        // shows of them: should the book hold them otherwise now, the
        // command writes none of its rows.
        for (const int row : leftAsTheyAre)
            HoldAsShown(writer, PageEntries[static_cast<std::size_t>(row)]);
        for (const int row : rows) {
            EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
            // The copy must be taken before the fields below change: it serves the undo step and
            // is also the state the book's row is checked against.
            const int slot = AppendUndoCopy(entry);
            // Row 3 copied to slot 7 adds "3,7|" to the step text.
            payload += std::to_string(row) + "," + std::to_string(slot) + "|";
            entry.RowText.clear();
            entry.操作员 = CurrentUserId;
            entry.修改时间 = stamp;
            entry.状态 = static_cast<std::uint8_t>(newStatus);
            entry.EditableFlag = FlagTrue;
            // Looked up again for each row, since appending the next copy may move the store's
            // elements.
            const EntryRecord& shown = UndoStore[static_cast<std::size_t>(slot)];
            if (entry.ID == 0)
                writer.Add(entry); // never stored: the whole row goes in
            else
                writer.WriteFields(entry, StatusFields(entry), shown);
        }
        PushUndoStep("修改：批量帐目《" + std::string(texts.name) + "》操作 ," + payload);
        // The balances from the first changed entry on, in one pass; a later
        // entry whose balance moved is drawn again.
        std::vector<Currency> before;
        // The old balances are saved before settling overwrites them. Slot 0 is included, so both
        // lists share the same row index.
        before.reserve(PageEntries.size());
        for (const EntryRecord& entry : PageEntries)
            before.push_back(entry.Balance);
        SettleBalancesFrom(PageEntries, ColumnAttributes, rows.front());
        for (int row = rows.front(); row <= EntryCount(); ++row)
            if (PageEntries[static_cast<std::size_t>(row)].Balance != before[static_cast<std::size_t>(row)])
                PageEntries[static_cast<std::size_t>(row)].RowText.clear();
        ChangedFlag = true;
    });
    // Totals are summed only once the change has gone through; after a failure the snapshot has
    // already put the old ones back.
    if (done)
        RecomputeAllTotals();
    if (done && refused)
        ShowHint(std::string("有些帐目被比你身份高的人保护着。\r\n\r\n") + texts.someRefused);
    port.RedrawColumnStrip();
    port.RedrawRows();
    port.ShowNormalPointer();
    return done;
}

// An empty refusal means the returned check state is to be applied, for example checked becomes
// unchecked for 经理. A role name that matches none of the three gets the guest's refusal.
AllowModificationToggle ToggleAllowModification(const std::string& roleName, bool checkedNow)
{
    if (roleName == "总裁" || roleName == "经理")
        return {!checkedNow, ""};
    if (roleName == "员工")
        return {false, "抱歉，你是【员工】身份的用户，不能修改帐目。"};
    return {false, "抱歉，你是【客人】身份的用户，不能修改帐目。"};
}
