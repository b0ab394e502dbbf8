#pragma once
// Choosing a file to open or a name to save under. Every window asks through
// one replaceable asker: the program's asker shows QFileDialog, tests install
// a recording asker that answers for the user.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

// Dialog flags, in the values callers have always passed.
namespace FileDialogFlag {
inline constexpr std::uint32_t OverwritePrompt = 0x2;
inline constexpr std::uint32_t HideReadOnly = 0x4;
inline constexpr std::uint32_t AllowMultiSelect = 0x200;
inline constexpr std::uint32_t PathMustExist = 0x800;
inline constexpr std::uint32_t FileMustExist = 0x1000;
inline constexpr std::uint32_t CreatePrompt = 0x2000;
inline constexpr std::uint32_t Explorer = 0x80000;
inline constexpr std::uint32_t NoDereferenceLinks = 0x100000;
inline constexpr std::uint32_t LongNames = 0x200000;
// What flags 0 stands for.
inline constexpr std::uint32_t Default = HideReadOnly | CreatePrompt | Explorer | NoDereferenceLinks | LongNames;
// Saving under a name, asked about before a file of that name is replaced (2621446).
inline constexpr std::uint32_t SaveWithOverwritePrompt = OverwritePrompt | HideReadOnly | Explorer | LongNames;
}

// One entry of a filter text such as "Microsoft Excel 2000|*.XLS": a
// description and its pattern (empty when the text gives none).
struct FileFilter
{
    std::string description;
    std::string pattern;
};
// Splits "description|pattern|description|pattern..." into its pairs.
std::vector<FileFilter> ParseFileFilter(const std::string& filterText);

// Folder: the choice of an existing folder (the answer's one path is it).
enum class FileDialogKind { Open, Save, Folder };

struct FileDialogRequest
{
    FileDialogKind kind = FileDialogKind::Open;
    QWidget* owner = nullptr;
    std::vector<FileFilter> filters;
    int filterIndex = 0;     // the filter shown first, from 0
    std::string folder;      // the folder the dialog starts in
    std::string name;        // the name offered (save dialog)
    std::uint32_t flags = 0; // FileDialogFlag values, never 0 here
    std::string title;       // the dialog's caption; empty: the dialog's own
};

struct FileDialogAnswer
{
    std::vector<std::string> paths; // full paths of the chosen files (one for a save)
    int filterIndex = 0;            // the filter chosen, from 0
};

class FileDialogAsker
{
public:
    virtual ~FileDialogAsker() = default;
    // The user's choice; nothing when the dialog was cancelled.
    virtual std::optional<FileDialogAnswer> Ask(const FileDialogRequest& request) = 0;
};

std::optional<FileDialogAnswer> AskFileDialog(const FileDialogRequest& request);
// The dialog the program's own asker shows for the request, not yet shown.
std::unique_ptr<QFileDialog> MakeQtFileDialog(const FileDialogRequest& request);
// Installs an asker in place of the real dialogs (nullptr: the real dialogs again).
void SetFileDialogAsker(std::shared_ptr<FileDialogAsker> asker);

// For tests: records every request and answers from a queue; an empty queue
// or an empty optional is a cancel.
class RecordingFileDialogAsker : public FileDialogAsker
{
public:
    std::optional<FileDialogAnswer> Ask(const FileDialogRequest& request) override;
    std::vector<FileDialogRequest> asked;
    std::vector<std::optional<FileDialogAnswer>> answers; // taken from the front
};

// Installs a RecordingFileDialogAsker for the lifetime of the object.
class ScopedFileDialogRecorder
{
public:
    ScopedFileDialogRecorder();
    ~ScopedFileDialogRecorder();
    ScopedFileDialogRecorder(const ScopedFileDialogRecorder&) = delete;
    ScopedFileDialogRecorder& operator=(const ScopedFileDialogRecorder&) = delete;
    RecordingFileDialogAsker& operator*() { return *recorder_; }
    RecordingFileDialogAsker* operator->() { return recorder_.get(); }

private:
    std::shared_ptr<RecordingFileDialogAsker> recorder_;
};
