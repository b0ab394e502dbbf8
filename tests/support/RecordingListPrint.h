#pragma once
// A print window for list printing that prints nothing: it records how often
// it was shown, the header caption while it was up and the two tables the
// list handed over.
#include "books/ListPrintAdapter.h"
#include "pages/PageState.h"

#include <string>
#include <vector>

class RecordingListPrint : public ListPrintPort {
public:
    bool CanPrint() const override { return true; }
    void ShowPrintWindow(QWidget*) override
    {
        ++shown;
        captionWhileShown = HeaderCaption();
        columns = ColumnAttributes;
        entries = PageEntries;
    }
    int shown = 0;
    std::string captionWhileShown;
    std::vector<ColumnRecord> columns;
    std::vector<EntryRecord> entries;
};
