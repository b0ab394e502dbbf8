/*
 * Moves copied entries between EntryClipboardContents and the system clipboard, converting between
 * std::string and Qt's types on the way.
 */
#include "mainwindow/EntriesOnClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void PutEntriesOnClipboard(const EntryClipboardContents& entries)
{
    // Both formats go into one object set by a single call, so text and source come from the same
    // copy.
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(entries.text));
    if (!entries.source.empty())
        data->setData(EntryClipboardSourceFormat, QByteArray::fromStdString(entries.source));
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}

std::optional<EntryClipboardContents> EntriesOnClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    EntryClipboardContents entries{data->text().toStdString(), {}};
    if (data->hasFormat(EntryClipboardSourceFormat))
        entries.source = data->data(EntryClipboardSourceFormat).toStdString();
    return entries;
}
