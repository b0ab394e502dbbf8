// Every test program fails a test that shows a box, an error report or a
// window while the book's connection holds the book: inside a transaction
// (other computers cannot write) or in the middle of reading (their writes
// cannot finish). A box waits on the user for as long as they like, and so
// would every other computer.
#include "core/ShowingWatch.h"
#include "core/storage/BookDatabase.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// What holds the book now, or nullptr.
const char* BookHold()
{
    BookDatabase& db = TheBookDatabase();
    if (!db.IsOpen())
        return nullptr;
    if (sqlite3_get_autocommit(db.handle()) == 0)
        return "inside a transaction";
    for (sqlite3_stmt* statement = sqlite3_next_stmt(db.handle(), nullptr); statement;
         statement = sqlite3_next_stmt(db.handle(), statement))
        if (sqlite3_stmt_busy(statement))
            return "in the middle of a statement";
    return nullptr;
}

void FailWhenBookHeld(const std::string& text)
{
    if (const char* hold = BookHold())
        ADD_FAILURE() << "shown while the book is held (" << hold << "): " << text;
}

class WindowShowWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWindowType())
            FailWhenBookHeld("the window " + static_cast<QWindow*>(watched)->title().toStdString());
        return false;
    }
};

void WatchWindows()
{
    auto* watch = new WindowShowWatch;
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchWindows)

extern "C" const bool JibuBookHeldWatch = (SetShowingWatch(FailWhenBookHeld), true);
