#pragma once
// The book manager's operations on a closed book file: copy, optimise,
// rename and delete. Each shows its own messages and error reports (under
// the manager's titles "复制帐本", "优化帐本", "重命名帐本", "删除帐本") and
// returns true when the folder changed, so the caller lists it again. None
// replaces or removes a book for good:
//   - a copy lands whole under its name or not at all, never onto its source
//     nor onto one of the program's own files (ProgramOwnFiles.h);
//   - a name too long for the files derived from it (BookFileNames.h) is
//     refused for a copy or rename, and a book of such a name (made before
//     every derived file was counted) is not optimised, with the message
//     RefuseTooLongName shows;
//   - a copy over a book, a rename, optimising and deleting hold that book
//     alone (BookFileAlone.h) from the check that no other computer has it
//     open until they are done, and first let the engine put back a write
//     cut off in it; a journal left beside a name a book is about to take
//     goes to the trash, never into the new book;
//   - optimising builds the compacted book beside the book and puts it in
//     place with one rename, the safety copy going last;
//   - a rename never takes the name of another file, in any letter case;
//   - deleting moves the book to the trash after the 总裁's password and the
//     user's own confirmation, holding it alone from the last check that no
//     other computer has it open until it is in the trash.
#include "books/BookFileNames.h"

#include <functional>
#include <string>
#include <system_error>

class QWidget;

// Copies the book to `target` (a full path the user chose; an existing file
// there is replaced only because the save dialog asked the user first, and
// never while another program has it open: it is held alone from that check
// until it is replaced, and a file that appears meanwhile under a free name
// is never replaced). The source is copied under its read lock, so a
// computer writing it meanwhile cannot leave a torn copy.
bool CopyBookFile(const std::string& source, const std::string& target);

// The steps of optimising that can fail; tests replace them to inject failures.
struct OptimizeSteps {
    // CompactBookDatabase(source, target, password): 0 done, else reported.
    std::function<int(const std::string&, const std::string&, const std::string&)> compact;
    // MoveIntoPlace(from, to, Replace).
    std::function<bool(const std::string&, const std::string&, std::error_code&)> replace;
};

// Purges the deleted entries (status 200 and above) and compacts the book.
// Refused with a message while another program holds the book open
// (BookPresence), or when its name leaves no room for the files derived
// from it. On any failure the book is as it was, the failure is
// reported, and "优化帐本成功完成" is not shown.
bool OptimizeBookFile(const std::string& book, const OptimizeSteps& steps = {});

// Renames the book to answer + ".KX8" in its folder. An illegal or too long
// answer is refused with a message; a taken name is reported under
// "重命名帐本"; a book another program has open, before or while the rename
// holds it, is refused with a message and keeps its name. An empty answer
// does nothing. What the program folder still owes the user about where the
// book's copies went is owed under the new name (BackupWhereabouts.h).
bool RenameBookFile(const std::string& book, const std::string& answer);

// Deletes the book into the trash: for a ".KX8" book with a 总裁 the password
// question comes first (PasswordBox; the book is read for it as a window
// opens a book, HeldBookDatabase), then the user's confirmation. A book
// another program has open, before the questions or once they are answered,
// is refused with a message and stays.
bool DeleteBookFile(const std::string& book, QWidget* owner);

// Refuses, with a message, a book path whose name leaves no room for the
// files derived from it (BookFiles::NameFits); true when refused.
bool RefuseTooLongName(const std::string& bookPath);

// Tells the user that another computer holds the book alone (optimising or
// deleting it), so it cannot be opened now.
void ShowHeldElsewhere(const std::string& book);
