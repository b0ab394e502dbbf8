/*
 * Connects the main window with the print window. The page's header, its labels and logo, is read
 * from the live widgets whenever the installed source is called, so a caption set through the port
 * shows up in the next reading. The port and the source both refer to the main window and are
 * withdrawn when it is destroyed.
 */
#include "reporting/ReportingInstall.h"

#include "books/ListPrintAdapter.h"
#include "core/ScopedWindows.h"
#include "core/Twips.h"
#include "mainwindow/Form1.h"
#include "pages/PageSync.h"
#include "reporting/Form18.h"

#include <QLabel>

namespace {

constexpr int TwipsPerPoint = 20;

PageHeaderLabel HeaderLabelOf(const QLabel& label)
{
    const QFont font = label.font();
    // pointSizeF() is -1 for a font set in pixels; its size then goes from pixels to twips and, at
    // 20 twips a point, to points.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * double(TwipsPerPixel) / TwipsPerPoint;
    return {label.text().toStdString(), font.family().toStdString(), points,
            QPoint(label.x() * TwipsPerPixel, label.y() * TwipsPerPixel)};
}

PageHeaderContent HeaderOf(PageView& view)
{
    PageHeaderContent header;
    for (std::size_t i = 0; i < header.labels.size(); ++i)
        header.labels[i] = HeaderLabelOf(*view.Label2[i]);
    const QLabel& logo = *view.Image1;
    const QPixmap picture = logo.pixmap();
    // Without a logo, picture and rectangle keep their defaults.
    if (!picture.isNull()) {
        header.picture = picture.toImage();
        header.pictureTwips = QRect(logo.x() * TwipsPerPixel, logo.y() * TwipsPerPixel, logo.width() * TwipsPerPixel,
                                    logo.height() * TwipsPerPixel);
    }
    return header;
}

// The print window over whatever PageEntries holds, with the page left alone
// by the sync while it is open.
void ShowPrintWindow(QWidget* owner)
{
    // Declared before the window and so destroyed after it: the pause also covers the window's
    // teardown.
    const PageSyncPause pause;
    Form18 window(owner);
    RegisterScopedWindow(&window, WindowScope::Book, [&window] { window.close(); });
    window.exec();
}

class MainWindowPrintPort : public ListPrintPort {
public:
    explicit MainWindowPrintPort(Form1& window) : window_(window) {}
    std::string HeaderCaption() const override { return window_.PageView1().Label2[1]->text().toStdString(); }
    void SetHeaderCaption(const std::string& caption) override
    {
        window_.PageView1().Label2[1]->setText(QString::fromStdString(caption));
    }
    bool CanPrint() const override { return true; }
    // The leading :: picks the free function; without it the method would call itself.
    void ShowPrintWindow(QWidget* owner) override { ::ShowPrintWindow(owner); }

private:
    Form1& window_;
};

} // namespace

void InstallReporting(Form1& window)
{
    // Static because SetListPrintPort gets a bare pointer, which must stay valid after this
    // function returns.
    static std::unique_ptr<MainWindowPrintPort> port;
    port = std::make_unique<MainWindowPrintPort>(window);
    SetListPrintPort(port.get());
    QObject::connect(&window, &QObject::destroyed, [] {
        SetListPrintPort(nullptr);
        SetPageHeaderSource({});
    });
    SetPageHeaderSource([&window] { return HeaderOf(window.PageView1()); });
    window.Commands().SetHandler("工具打印", [&window] { ShowPrintWindow(&window); });
}
