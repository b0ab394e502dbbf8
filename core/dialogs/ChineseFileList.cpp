/*
 * Replaces the display text of a file model's size, type and date columns and its column headings.
 * Every other role, the name column and any source that is not a QFileSystemModel fall through to
 * the identity proxy, so icons and names stay as the source gives them.
 */
#include "core/dialogs/ChineseFileList.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace {

// The order must match the columns of QFileSystemModel, because the proxy passes column numbers
// through unchanged.
enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };

} // namespace

QString ChineseFileSize(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double amount = double(bytes) / 1024;
    int unit = 0;
    // Stops at TB, the last unit, however large the amount; 1048576 bytes pass through 1024 KB to
    // 1.0 MB.
    for (; amount >= 1024 && unit < 3; ++unit)
        amount /= 1024;
    return QLocale(QLocale::Chinese, QLocale::China).toString(amount, 'f', 1) + QLatin1Char(' ') +
           QLatin1String(units[unit]);
}

QString ChineseFileType(const QFileInfo& info)
{
    if (info.isDir())
        return QStringLiteral("文件夹");
    // Only the part after the last dot counts: "a.tar.gz" gives "GZ 文件".
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
}

QVariant ChineseFileList::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid() || index.column() == NameColumn)
        return QIdentityProxyModel::data(index, role);
    // The index belongs to the proxy; the source model accepts only its own, hence the mapping.
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
    case SizeColumn: return info.isDir() ? QString() : ChineseFileSize(info.size());
    case TypeColumn: return ChineseFileType(info);
    case DateColumn: return info.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default: return QIdentityProxyModel::data(index, role);
    }
}

QVariant ChineseFileList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QIdentityProxyModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn: return QStringLiteral("名称");
    case SizeColumn: return QStringLiteral("大小");
    case TypeColumn: return QStringLiteral("类型");
    case DateColumn: return QStringLiteral("修改日期");
    default: return QIdentityProxyModel::headerData(section, orientation, role);
    }
}
