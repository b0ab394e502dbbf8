#pragma once
// The simple column settings "栏目简单设置": one column of the current
// category, chosen in the column header's pop-up menu, with its name,
// position, width, alignment, printing, decimals, copy-forward count and
// formula. "完成" stores what changed and reloads the page; closing the
// window any other way drops the edits. Shown modally over the main window.
// A 完成 once the category was deleted on another computer stores nothing:
// the user is told, the page leaves the category and the dialog closes with
// it (PageCategoryBinding.h).
#include "pages/PageCategoryBinding.h"

#include <QDialog>

class ColumnEditorBoxes;
class Command;
class QTimer;

class Form16 : public QDialog {
    Q_OBJECT
public:
    // Opens the dialog for column `column` (its index in ColumnAttributes);
    // nothing opens for an index that names no column or a column whose row
    // is gone (reported).
    static void ShowSettings(QWidget* owner, int column);
    Form16(QWidget* owner, int column);

    int EditedColumnId = 0; // 类别属性.ID of the column
    bool RewritingBox() const;
    bool Loaded() const { return EditedColumnId > 0; }

    void Finish(); // Command1 "完成"

    ColumnEditorBoxes* Boxes() const { return boxes_; }
    Command* Command1() const { return command1_; }
    Command* HelpButton() const { return help_; }
    QTimer* Timerok() const { return timerOk_; }

private:
    void Load(int column);

    ColumnEditorBoxes* boxes_ = nullptr;
    Command* command1_ = nullptr;
    Command* help_ = nullptr;
    QTimer* timerOk_ = nullptr;
    PageCategoryBinding category_;
};

using 栏目简单设置 = Form16;
