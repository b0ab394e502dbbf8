#include "entryaids/EntryAidWindowsInstall.h"

#include "core/ScopedWindows.h"
#include "entryaids/Form10.h"
#include "entryaids/Form19.h"
#include "entryaids/Form25.h"
#include "grid/PageEditing.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageEditingInstall.h"

#include <QPointer>

#include <optional>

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

// Unloading a window: it goes for good, and the next showing loads it
// afresh. A window of the book goes with the book (WindowScope::Book); one
// whose lists follow the category's columns with a change of them too
// (WindowScope::Columns); one without a scope lives as long as the main
// window.
void RegisterUnload(QWidget* window, std::optional<WindowScope> scope)
{
    if (!scope)
        return;
    QPointer<QWidget> guarded(window);
    RegisterScopedWindow(window, *scope, [guarded] {
        delete guarded.data();
    });
}

template <typename Window>
void ShowModeless(QPointer<Window>& slot, std::optional<WindowScope> scope, const std::function<Window*()>& make)
{
    if (!slot) {
        slot = make();
        RegisterUnload(slot, scope);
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
    ShowModeless<Form25>(aids.batchFill, std::nullopt, [&form, editing] {
        auto* window = new Form25(form, [editing] { return editing->ColumnHeader().BatchFillTag(); });
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    // Closed rather than deleted: the page may leave its category inside the
    // window's own fill (refused as the category was deleted elsewhere); the
    // window deletes itself once back in the event loop.
    QPointer<Form25> window = aids.batchFill;
    RegisterScopedWindow(window, WindowScope::Category, [window] {
        if (window)
            window->close();
    });
}

void ShowCandidateTexts(AidWindows& aids)
{
    Form1& form = aids.form;
    ShowModeless<Form10>(aids.candidates, WindowScope::Columns, [&form] {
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
        ShowModeless<Form19>(aids->findReplace, WindowScope::Book, [&form] { return new Form19(form); });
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
