/*
 * Turns a request into a file dialog and the user's choice into an answer. AskFileDialog hands the
 * request to the asker in AskerSlot, or to the QFileDialog one when the slot is empty. The latter
 * lets MakeQtFileDialog translate kind, flags and filters into Qt's terms, runs the dialog and
 * reads back paths and filter index. The recorder fills the same slot, so callers need no change
 * under test.
 */
#include "core/dialogs/FileDialogs.h"

#include "core/dialogs/ChineseFileList.h"

#include <QFileDialog>
#include <QStringList>

namespace {

// "*.XLS" also matches "*.xls": file names differ in case here, the kinds of
// file do not.
QString QtPatterns(const std::string& pattern)
{
    // "*.Xls;*.csv" becomes "*.Xls *.XLS *.xls *.csv *.CSV": each pattern as written, in capitals
    // and in small letters, without repeats. An empty pattern becomes "*".
    QStringList patterns;
    for (const QString& one : QString::fromStdString(pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = one.trimmed();
        for (const QString& form : {trimmed, trimmed.toUpper(), trimmed.toLower()})
            if (!form.isEmpty() && !patterns.contains(form))
                patterns << form;
    }
    return patterns.isEmpty() ? QStringLiteral("*") : patterns.join(QLatin1Char(' '));
}

QStringList QtFilters(const std::vector<FileFilter>& filters)
{
    QStringList result;
    // Qt reads the patterns from the parentheses, as in "Excel (*.XLS *.xls)". The order is kept,
    // so positions match those in the request.
    for (const FileFilter& filter : filters)
        result << QString::fromStdString(filter.description) + QStringLiteral(" (") + QtPatterns(filter.pattern)
                + QLatin1Char(')');
    return result;
}

QFileDialog::FileMode ModeFor(const FileDialogRequest& request)
{
    if (request.kind == FileDialogKind::Save)
        return QFileDialog::AnyFile;
    if (request.kind == FileDialogKind::Folder)
        return QFileDialog::Directory;
    // Tested before FileMustExist, since ExistingFiles already demands files that exist; the other
    // order would lose the multiple choice.
    if (request.flags & FileDialogFlag::AllowMultiSelect)
        return QFileDialog::ExistingFiles;
    return (request.flags & FileDialogFlag::FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile;
}

class QtFileDialogAsker : public FileDialogAsker
{
public:
    std::optional<FileDialogAnswer> Ask(const FileDialogRequest& request) override
    {
        const std::unique_ptr<QFileDialog> dialog = MakeQtFileDialog(request);
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return std::nullopt;
        FileDialogAnswer answer;
        for (const QString& path : dialog->selectedFiles())
            answer.paths.push_back(path.toStdString());
        const qsizetype filter = dialog->nameFilters().indexOf(dialog->selectedNameFilter());
        // indexOf gives -1 when the selected filter is not in the list; the answer then holds 0.
        answer.filterIndex = std::max<int>(0, static_cast<int>(filter));
        return answer;
    }
};

std::shared_ptr<FileDialogAsker>& AskerSlot()
{
    // Built on first use, so it is ready even for a call made while other statics are being
    // initialised. Callers get a reference, through which SetFileDialogAsker replaces the asker.
    static std::shared_ptr<FileDialogAsker> asker;
    return asker;
}

} // namespace

std::unique_ptr<QFileDialog> MakeQtFileDialog(const FileDialogRequest& request)
{
    auto dialog = std::make_unique<QFileDialog>(request.owner);
    // Qt's own dialog rather than the desktop's, so that it speaks Chinese
    // whatever the machine's language.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // Qt ignores a proxy model on a native dialog, so DontUseNativeDialog has to be set before
    // this.
    dialog->setProxyModel(new ChineseFileList(dialog.get()));
    dialog->setAcceptMode(request.kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(ModeFor(request));
    if (request.kind == FileDialogKind::Folder)
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    if (!request.title.empty())
        dialog->setWindowTitle(QString::fromStdString(request.title));
    // Qt's option is the negative of the flag: without OverwritePrompt the question is turned off.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & FileDialogFlag::OverwritePrompt));
    dialog->setOption(QFileDialog::DontResolveSymlinks, (request.flags & FileDialogFlag::NoDereferenceLinks) != 0);
    const QStringList filters = QtFilters(request.filters);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        // An index outside the list falls back to the first filter.
        dialog->selectNameFilter(filters.value(request.filterIndex, filters.front()));
    }
    if (!request.folder.empty())
        dialog->setDirectory(QString::fromStdString(request.folder));
    // Comes after setDirectory, so that a bare name is taken within the starting folder.
    if (!request.name.empty())
        dialog->selectFile(QString::fromStdString(request.name));
    return dialog;
}

std::vector<FileFilter> ParseFileFilter(const std::string& filterText)
{
    std::vector<FileFilter> filters;
    const QStringList parts = QString::fromStdString(filterText).split(QLatin1Char('|'));
    // Steps by pairs: "A|*.a|B" gives A with "*.a" and B with an empty pattern. Empty text splits
    // into one empty part and so gives no filters.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        if (i + 1 == parts.size() && parts[i].isEmpty())
            break; // a trailing "|"
        filters.push_back({parts[i].toStdString(), i + 1 < parts.size() ? parts[i + 1].toStdString() : ""});
    }
    return filters;
}

std::optional<FileDialogAnswer> AskFileDialog(const FileDialogRequest& request)
{
    static QtFileDialogAsker real;
    // The copy keeps the asker alive during Ask, even if another one is installed meanwhile.
    const std::shared_ptr<FileDialogAsker> installed = AskerSlot();
    return installed ? installed->Ask(request) : real.Ask(request);
}

void SetFileDialogAsker(std::shared_ptr<FileDialogAsker> asker)
{
    AskerSlot() = std::move(asker);
}

std::optional<FileDialogAnswer> RecordingFileDialogAsker::Ask(const FileDialogRequest& request)
{
    asked.push_back(request);
    if (answers.empty())
        return std::nullopt;
    std::optional<FileDialogAnswer> answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

ScopedFileDialogRecorder::ScopedFileDialogRecorder() : recorder_(std::make_shared<RecordingFileDialogAsker>())
{
    SetFileDialogAsker(recorder_);
}

ScopedFileDialogRecorder::~ScopedFileDialogRecorder()
{
    // Brings back the real dialogs, not an asker installed earlier, so these scopes must not be
    // nested.
    SetFileDialogAsker(nullptr);
}
