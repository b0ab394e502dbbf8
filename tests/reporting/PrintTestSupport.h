#pragma once
// What the print tests share: the names behind reference cells as a test
// gives them (FakeNames), printed columns, a fake print target that writes each job as a one-page PDF at
// the resolution it is given (and can refuse a job), the text and page facts
// of a PDF as poppler-utils read them, and a way to act on the print window
// while it is open modally.
#include "reporting/Form18.h"
#include "reporting/PrintTarget.h"
#include "support/FakeNames.h"

#include <QImage>
#include <QPageLayout>
#include <functional>
#include <string>
#include <vector>

// A printed column: two decimals, right-aligned, its totals printed when `totalled`.
ColumnRecord PrintedColumn(const char* name, const char* type, int width, bool totalled = false);

class FakePrintTarget : public PrintTarget {
public:
    FakePrintTarget(std::string name, int dpi, std::string folder, int failingJob = 0);
    std::string DeviceName() const override { return name_; }
    std::string Port() const override { return "LPT1:"; }
    int Orientation() const override { return orientation_; }
    void SetOrientation(int orientation) override { orientation_ = orientation; }
    int Copies() const override { return 1; }
    PrintTargetMetrics Metrics() const override;
    std::unique_ptr<PrintJob> BeginJob(std::string& error) override;

    // The file job n (from 1) is written to.
    std::string JobFile(int job) const;

private:
    QPageLayout Layout() const;
    std::string name_;
    int dpi_;
    std::string folder_;
    int failingJob_;
    int orientation_ = 1;
    int jobs_ = 0;
};

struct PdfFacts {
    int pages = 0;
    std::string pageSize; // "595.276 x 841.89 pts (A4)"
    std::string text;     // pdftotext -layout with every blank removed
    // The sheet and the box round every word on it, in points (pdftotext -bbox).
    double sheetWidth = 0, sheetHeight = 0;
    double textRight = 0, textBottom = 0;
    bool TextOnTheSheet() const { return textRight <= sheetWidth && textBottom <= sheetHeight; }
};
PdfFacts ReadPdf(const std::string& path);
// The text without blanks (pdftotext sets one between characters drawn in cells).
std::string WithoutBlanks(const std::string& text);

// Opens the print window by `open` (which shows it modally) and runs `act`
// once its start tick has run; then closes it. False when no print window
// came up.
bool WithPrintWindow(const std::function<void()>& open, const std::function<void(Form18&)>& act);
