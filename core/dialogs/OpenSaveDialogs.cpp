#include "core/dialogs/OpenSaveDialogs.h"

#include "core/AppGlobals.h"
#include "core/NameAndPath.h"
#include "core/TrimBlanks.h"

namespace {

// The filter last chosen in either dialog: each dialog leaves it for the next
// open dialog, which starts on it; the save dialog always starts on the first.
int LastFilterIndex = 0;

std::uint32_t EffectiveFlags(std::uint32_t flags)
{
    return flags == 0 ? FileDialogFlag::Default : flags;
}

bool IsBlank(const std::string& text)
{
    return TrimSpaces(text).empty();
}

std::string WithoutTrailingSlash(std::string folder)
{
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The name offered in the save dialog: the file part without its extension.
std::string OfferedName(const std::string& fileName)
{
    if (IsBlank(fileName))
        return {};
    std::string name = PathFileName(fileName);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// ".XLS" from "*.XLS"; empty when the pattern holds no ".".
std::string ExtensionOf(const std::string& pattern)
{
    const std::size_t dot = pattern.rfind('.');
    return dot == std::string::npos ? std::string() : pattern.substr(dot);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The folder part of a path, with its trailing "/"; empty for a bare name.
std::string FolderOf(const std::string& path)
{
    const std::string folder = PathFolderPart(path);
    return folder == path && !EndsWith(path, "/") ? std::string() : folder;
}

} // namespace

std::string WithExtensionIfNone(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    const std::string name = PathFileName(path);
    const std::size_t dot = name.rfind('.');
    // A leading dot names a hidden file; a trailing one ends a name without extension.
    if (dot != std::string::npos && dot > 0 && dot + 1 < name.size())
        return path;
    std::string bare = path;
    while (!bare.empty() && bare.back() == '.' && bare.size() > path.size() - name.size())
        bare.pop_back();
    return bare + extension;
}

bool ShowOpenDialog(QWidget* owner, std::uint32_t flags, const std::string& filterText,
                    std::vector<std::string>& files)
{
    files.resize(1);
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.owner = owner;
    request.filters = ParseFileFilter(filterText);
    request.filterIndex = LastFilterIndex < static_cast<int>(request.filters.size()) ? LastFilterIndex : 0;
    request.folder = files[0].empty() ? WithoutTrailingSlash(AppDir) : FolderOf(files[0]);
    request.flags = EffectiveFlags(flags);
    const std::optional<FileDialogAnswer> answer = AskFileDialog(request);
    if (!answer || answer->paths.empty())
        return false;
    LastFilterIndex = answer->filterIndex;
    std::string folder = FolderOf(answer->paths.front());
    if (!EndsWith(folder, "/"))
        folder += '/';
    files.assign(1, folder);
    for (const std::string& path : answer->paths)
        files.push_back(PathFileName(path));
    return true;
}

bool ShowSaveDialog(QWidget* owner, std::uint32_t flags, const std::string& filterText,
                    std::string& fileName)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.owner = owner;
    request.filters = ParseFileFilter(filterText);
    request.filterIndex = 0;
    request.folder = IsBlank(fileName) ? std::string() : FolderOf(fileName);
    request.name = OfferedName(fileName);
    request.flags = EffectiveFlags(flags);
    const std::optional<FileDialogAnswer> answer = AskFileDialog(request);
    if (!answer || answer->paths.empty())
        return false;
    LastFilterIndex = answer->filterIndex;
    std::string chosen = answer->paths.front();
    const int index = answer->filterIndex;
    const std::string extension = index >= 0 && index < static_cast<int>(request.filters.size())
        ? ExtensionOf(request.filters[index].pattern)
        : std::string();
    if (extension != ".*")
        chosen = WithExtensionIfNone(chosen, extension);
    fileName = chosen;
    return true;
}
