#pragma once
// The book manager's drive list and folder list. The drives are the mounted
// volumes; the folder list shows the path from the root of the current
// folder's volume down to the folder, then its subfolders, and a double
// click on an entry makes it the current folder.
#include <QComboBox>
#include <QListWidget>

#include <string>
#include <vector>

// The mounted volumes' root folders, each with a trailing "/", the root first.
std::vector<std::string> MountedVolumeRoots();
// The volume root among `roots` that holds `folder` (the longest that fits).
std::string VolumeRootOf(const std::string& folder, const std::vector<std::string>& roots);

class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    // The current folder, with a trailing "/".
    const std::string& folder() const { return folder_; }
    // Changes to an existing, readable folder and emits folderChanged; false
    // (nothing changed) otherwise.
    bool SetFolder(const std::string& folder);

signals:
    void folderChanged();
    void hovered();

protected:
    void enterEvent(QEnterEvent* event) override;

private:
    void Fill();
    std::string folder_;
};
