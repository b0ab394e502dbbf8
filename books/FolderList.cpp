/*
 * Lists the mounted volumes and shows a folder as a list of indented steps with its subfolders
 * below. SetFolder is the one way to change folder: it checks, stores the path, rebuilds the rows
 * with Fill and then emits folderChanged. Double clicks take the same way, using the path kept in
 * each row.
 */
#include "books/FolderList.h"

#include "books/BookFolder.h"
#include "books/WindowParts.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace {

constexpr int PathRole = Qt::UserRole;

} // namespace

std::vector<std::string> MountedVolumeRoots()
{
    std::vector<std::string> roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots.push_back(WithTrailingSlash(volume.rootPath().toStdString()));
    // Sorting must come first, as unique drops only neighbouring repeats.
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

std::string VolumeRootOf(const std::string& folder, const std::vector<std::string>& roots)
{
    // The slash at the end keeps names that merely start alike apart: "/data2/" does not begin
    // with "/data/".
    const std::string path = WithTrailingSlash(folder);
    std::string best = "/";
    for (const std::string& root : roots)
        if (path.rfind(root, 0) == 0 && root.size() > best.size())
            best = root;
    return best;
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("Dir1"));
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        SetFolder(item->data(PathRole).toString().toStdString());
    });
}

bool FolderList::SetFolder(const std::string& folder)
{
    const QFileInfo info(Q(folder));
    // All tests come before the first change, so a refused folder leaves the list and folder_
    // alone.
    if (folder.empty() || !info.isDir() || !info.isReadable() || !QDir(Q(folder)).isReadable())
        return false;
    folder_ = WithTrailingSlash(info.absoluteFilePath().toStdString());
    Fill();
    emit folderChanged();
    return true;
}

void FolderList::Fill()
{
    clear();
    // The way down from the root, each step indented one more.
    QStringList steps = Q(folder_).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = QStringLiteral("/");
    auto add = [this](const QString& text, const QString& target, int depth) {
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + text, this);
        item->setData(PathRole, target);
    };
    add(QStringLiteral("/"), path, 0);
    // For "/data/books/" the rows are "/", "data" after two spaces and "books" after four; depth
    // ends at 3, so subfolders follow after six.
    int depth = 1;
    for (const QString& step : steps) {
        path += step + QLatin1Char('/');
        add(step, path, depth++);
    }
    // Must run before the subfolders are added, while the last row is still the current folder.
    setCurrentRow(count() - 1);
    const QStringList children =
        QDir(Q(folder_)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children)
        add(child, Q(folder_) + child + QLatin1Char('/'), depth);
}

void FolderList::enterEvent(QEnterEvent* event)
{
    QListWidget::enterEvent(event);
    emit hovered();
}
