#pragma once
// The open and save dialogs with the program's filter texts and name rules.
#include "core/dialogs/FileDialogs.h"

// The program's file dialogs (module 打开保存).
// files: in, element 0 a file whose folder the dialog starts in (or empty);
// out, when a file was chosen, element 0 its folder with a trailing "/" and
// elements 1.. the chosen names. Cancelled: false, files holds element 0 only.
bool ShowOpenDialog(QWidget* owner, std::uint32_t flags, const std::string& filterText,
                    std::vector<std::string>& files);
// fileName: in, the name offered (its folder and its name without extension);
// out, when chosen, the full name with the chosen filter's extension added
// where the name has none (WithExtensionIfNone).
bool ShowSaveDialog(QWidget* owner, std::uint32_t flags, const std::string& filterText,
                    std::string& fileName);

// `path` as it is when its file name has an extension of any kind or letter
// case ("a.xls", "a.XLS", "a.txt"); otherwise with `extension` (".XLS")
// added, a trailing dot giving way to it ("a" and "a." give "a.XLS").
std::string WithExtensionIfNone(const std::string& path, const std::string& extension);
