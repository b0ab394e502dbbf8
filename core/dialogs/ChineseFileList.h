#pragma once
// The file list of Qt's file dialog in Chinese, whatever the machine's
// locale: Qt formats the sizes, types and dates of its list in the system's
// locale ("4.88 KiB", "Folder", "14 Dec 2026 18:34:41"); this proxy shows
// them as a Chinese user reads them ("4.9 KB", "文件夹", "2026-12-14 18:34:41")
// and names the columns 名称, 大小, 类型 and 修改日期.
#include <QFileSystemModel>
#include <QIdentityProxyModel>

class ChineseFileList : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

// The texts of one file's row.
QString ChineseFileSize(qint64 bytes);
QString ChineseFileType(const QFileInfo& info);
