// The message boxes on screen: a QMessageBox over the active window. Linking
// the window library installs them as the default answer of ShowMessage
// (core/CMakeLists.txt keeps this object in every such program).
#include "core/ScreenMessageBoxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QString>

namespace {

struct ButtonSpec {
    QMessageBox::StandardButton button;
    MessageAnswer answer;
};

std::vector<ButtonSpec> ButtonsOf(MessageButtons buttons)
{
    using B = QMessageBox;
    using A = MessageAnswer;
    switch (buttons) {
    case MessageButtons::Ok: return {{B::Ok, A::Ok}};
    case MessageButtons::OkCancel: return {{B::Ok, A::Ok}, {B::Cancel, A::Cancel}};
    case MessageButtons::YesNo: return {{B::Yes, A::Yes}, {B::No, A::No}};
    case MessageButtons::YesNoCancel: return {{B::Yes, A::Yes}, {B::No, A::No}, {B::Cancel, A::Cancel}};
    case MessageButtons::RetryCancel: return {{B::Retry, A::Retry}, {B::Cancel, A::Cancel}};
    case MessageButtons::AbortRetryIgnore: return {{B::Abort, A::Abort}, {B::Retry, A::Retry}, {B::Ignore, A::Ignore}};
    }
    return {{B::Ok, A::Ok}};
}

QMessageBox::Icon QtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A box sizes itself to its text; a short text would squeeze the title. The
// title bar draws the title in its own, usually larger, font: allowed for by
// half as much again.
void KeepTitleWhole(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int width = TitleBarWidth(QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) * 3 / 2);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

MessageAnswer ShowOnScreen(const MessageRequest& request)
{
    const std::unique_ptr<QMessageBox> box = MakeScreenMessageBox(request, QApplication::activeWindow());
    // The old boxes were system-modal: nothing else takes input meanwhile.
    box->setWindowModality(Qt::ApplicationModal);
    const auto specs = ButtonsOf(request.buttons);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box->exec());
    for (const auto& spec : specs)
        if (spec.button == clicked)
            return spec.answer;
    return DismissAnswer(request.buttons);
}

} // namespace

std::unique_ptr<QMessageBox> MakeScreenMessageBox(const MessageRequest& request, QWidget* owner)
{
    QString text = QString::fromStdString(request.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto box = std::make_unique<QMessageBox>(QtIcon(request.icon), QString::fromStdString(request.title), text,
                                             QMessageBox::NoButton, owner);
    const auto specs = ButtonsOf(request.buttons);
    for (const auto& spec : specs)
        box->addButton(spec.button);
    const int def = request.defaultButton - 1;
    if (def >= 0 && def < static_cast<int>(specs.size()))
        box->setDefaultButton(specs[def].button);
    KeepTitleWhole(*box);
    return box;
}

extern "C" const bool JibuScreenMessageBoxes = (SetDefaultMessageBox(ShowOnScreen), true);
