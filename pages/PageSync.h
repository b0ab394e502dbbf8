#pragma once
// Keeping the page on screen in step with other computers that have the same
// book open. Every 3 s (from the fifth tick after a load on) the page is read
// again when other computers moved entries through its rows (PageOrder.h),
// with its columns when the category's columns changed (ColumnMark.h); a
// category deleted elsewhere is told and left (DeletedCategory.h);
// otherwise the visible rows
// are read again and those whose stored fields differ from the page's (not
// only by their time of change: two writes in one second differ too) are
// refreshed with their totals and balances; while the sync switch is down the
// page's query is also counted, and a different count reloads the page. While
// the cell editor holds a typed, uncommitted text, nothing reloads and its
// row is not refreshed: the next tick checks again. Every refresh or reload
// redraws the rows and the totals strip with the entry count. A reload
// empties the undo history, as every load does; a refresh keeps it, and an
// undo or redo leaves an entry refreshed after its step alone (RefreshedAt).
#include <QObject>
#include <QTimer>

enum class SyncOutcome {
    Waiting,   // fewer than five ticks since the load
    Reloaded,  // the entry count differed: the page was loaded again
    Refreshed, // at least one visible row was refreshed
    Unchanged, // nothing to do (or the check could not run this time)
};

// While a window prints PageEntries (a list print puts its list there), the
// sync leaves the page alone: ticks do nothing while a pause object lives.
class PageSyncPause {
public:
    PageSyncPause();
    ~PageSyncPause();
    PageSyncPause(const PageSyncPause&) = delete;
    PageSyncPause& operator=(const PageSyncPause&) = delete;
};
bool PageSyncPaused();

// The page loaded again: the loader closes the cell editor (its row number
// may name another entry now), and the scroll position is kept as far as the
// new entry count allows, the bar shown or hidden as for any page of that size.
// Like every load it empties the undo history: its steps name rows by number,
// and after a reading again a row may stand for another entry.
void ReloadPageKeepingScroll();

// One tick of the sync timer. Never throws: a check that fails (the book
// locked, a query refused) ends this tick and the next tick tries again.
SyncOutcome SyncTick();

// Timer6: the sync timer of the main window, 3000 ms, off until started.
// The main window starts and stops it where the loader asks it to.
class PageSyncTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 3000;

    explicit PageSyncTimer(QObject* parent = nullptr);
    void start();
    void stop();
    bool isActive() const { return timer_.isActive(); }

signals:
    void ticked(int outcome);

private:
    QTimer timer_;
};
