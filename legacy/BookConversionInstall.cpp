#include "legacy/BookConversionInstall.h"

#include "books/Form2.h"
#include "controls/Command.h"
#include "controls/ProgressBarPump.h"
#include "core/NameAndPath.h"
#include "legacy/BookConversion.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

// How often the window gets to repaint and turn its spinner while converting.
constexpr qint64 RepaintIntervalMs = 50;

class ManagerDisplay : public ConversionDisplay {
public:
    explicit ManagerDisplay(BookManagerView& manager) : manager_(manager) {}

    void Begin() override
    {
        manager_.BeginUpgradeDisplay();
        clock_.start();
        RunPendingEvents({});
    }
    void KeepAlive() override
    {
        // Input other than to nothing is dropped meanwhile: no other command
        // of the window can start in the middle of the conversion.
        if (clock_.isValid() && clock_.elapsed() < RepaintIntervalMs)
            return;
        clock_.start();
        RunPendingEvents({});
    }
    void BeforePrompt() override
    {
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(Qt::ArrowCursor);
    }
    void Finish() override { manager_.EndUpgradeDisplay(); }
    void Abandon() override
    {
        manager_.EndUpgradeDisplay();
        // Ended without a book: the frame goes as its finish button takes it away.
        if (auto* form = dynamic_cast<Form2*>(&manager_))
            emit form->Command1()->Click();
    }

private:
    BookManagerView& manager_;
    QElapsedTimer clock_;
};

} // namespace

void BookConversionPort::升级帐本(BookManagerView& manager)
{
    const std::string path = manager.selectedPath();
    ManagerDisplay display(manager);
    ::升级帐本(PathFolderPart(path), PathFileName(path), display);
}

void InstallBookConversion()
{
    static BookConversionPort port;
    SetBookUpgradePort(&port);
}
