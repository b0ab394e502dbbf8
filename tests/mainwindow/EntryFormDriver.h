#pragma once
// The entry editor (帐目编辑) opened over the main window on one entry of the
// page, driven as a user drives it: a field's text replaced (typed, pasted,
// emptied) and 修改 clicked. Its own formulas follow each field as they do
// while the user types.
#include <memory>
#include <string>

class Form1;
class Form20;

class EntryFormDriver {
public:
    EntryFormDriver();
    ~EntryFormDriver(); // closes the editor without asking
    EntryFormDriver(const EntryFormDriver&) = delete;
    EntryFormDriver& operator=(const EntryFormDriver&) = delete;

    // Opens the editor once its fields are built and moves to entry `row`
    // of the page; false when it could not.
    bool Open(Form1& window, int row);
    // The field of `column` takes `text` in place of what it showed.
    void Type(int column, const std::string& text);
    std::string Text(int column) const;
    // 修改.
    void Save();
    Form20& Editor() { return *editor_; }

private:
    std::unique_ptr<Form20> editor_;
};
