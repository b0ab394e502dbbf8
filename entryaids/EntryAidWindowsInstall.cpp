#include "entryaids/EntryAidWindowsInstall.h"

#include "core/BookScopedWindows.h"
#include "entryaids/Form10.h"
#include "entryaids/Form19.h"
#include "entryaids/Form25.h"
#include "grid/PageEditing.h"
#include "mainwindow/ColumnScopedWindows.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageEditingInstall.h"

#include <QPointer>

namespace {

constexpr const char* kHolderName = "EntryAidWindows";

// The loaded aid windows of one main window.
class AidWindows : public QObject {
public:
    explicit AidWindows(Form1& window) : QObject(&window), form(window) { setObjectName(kHolderName); }

    Form1& form;
    QPointer<Form10> candidates;
    QPointer<Form19> findReplace;
    QPointer<Form25> batchFill;
};

AidWindows* AidWindowsOf(Form1& window)
{
    return window.findChild<AidWindows*>(kHolderName, Qt::FindDirectChildrenOnly);
}

// How long an aid window lives, from its first showing on.
enum class AidLifetime {
    Program, // as long as the main window: it reads the page anew at each command
    Book,    // until the book closes or the user changes
    Columns, // until then, or until the category's columns change (its lists hold them)
};

// Unloading a window: it goes for good, and the next showing loads it afresh.
void RegisterUnload(QWidget* window, AidLifetime lifetime)
{
    QPointer<QWidget> guarded(window);
    const auto unload = [guarded] { delete guarded.data(); };
    if (lifetime == AidLifetime::Columns)
        RegisterColumnScopedWindow(window, unload);
    else if (lifetime == AidLifetime::Book)
        RegisterBookScopedWindow(window, unload);
}

template <typename Window>
void ShowModeless(QPointer<Window>& slot, AidLifetime lifetime, const std::function<Window*()>& make)
{
    if (!slot) {
        slot = make();
        RegisterUnload(slot, lifetime);
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
}

// Each opening of batch fill serves one fill, for the column clicked last.
void ShowBatchFill(AidWindows& aids)
{
    Form1& form = aids.form;
    PageEditing* editing = PageEditingOf(form);
    if (!editing)
        return;
    delete aids.batchFill.data();
    ShowModeless<Form25>(aids.batchFill, AidLifetime::Book, [&form, editing] {
        auto* window = new Form25(form, [editing] { return editing->ColumnHeader().BatchFillTag(); });
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

void ShowCandidateTexts(AidWindows& aids)
{
    Form1& form = aids.form;
    ShowModeless<Form10>(aids.candidates, AidLifetime::Columns, [&form] {
        return new Form10(&form, [&form]() -> CellEditor* {
            PageEditing* editing = PageEditingOf(form);
            return editing ? &editing->Editor() : nullptr;
        });
    });
}

} // namespace

void InstallEntryAidWindows(Form1& window)
{
    if (AidWindowsOf(window))
        return;
    auto* aids = new AidWindows(window);
    CommandTable& commands = window.Commands();
    commands.SetHandler("工具文本候选", [aids] { ShowCandidateTexts(*aids); });
    commands.SetHandler("帐目查找与替换", [aids] {
        Form1& form = aids->form;
        ShowModeless<Form19>(aids->findReplace, AidLifetime::Program, [&form] { return new Form19(form); });
    });
    commands.SetHandler("栏目连续数值", [aids] { ShowBatchFill(*aids); });
}

Form19* FindReplaceWindowOf(Form1& window)
{
    AidWindows* aids = AidWindowsOf(window);
    return aids ? aids->findReplace.data() : nullptr;
}

Form25* BatchFillWindowOf(Form1& window)
{
    AidWindows* aids = AidWindowsOf(window);
    return aids ? aids->batchFill.data() : nullptr;
}

Form10* CandidateTextWindowOf(Form1& window)
{
    AidWindows* aids = AidWindowsOf(window);
    return aids ? aids->candidates.data() : nullptr;
}
