#pragma once
// Converting a generation-7 book (".KX7") into a current book of the same
// name in the same folder: its file stem upper-cased with the extension
// ".kx8" (Book.KX7 -> BOOK.kx8). Users (passwords kept as digests), pages as
// categories with their columns and entry tables, customers and entries.
//
// Whole or nothing: the book is built under a hidden temporary name beside
// it, in a transaction (a savepoint per step) that is ended before every
// prompt, keeping the whole steps so far, and begun anew when the conversion
// goes on; it is moved to its name without replacing anything only once
// complete and closed (a journal left beside that name going to the trash
// first, so the engine never plays it into the new book). Abort, or a failure that ends the conversion, leaves
// neither the book nor the temporary file. The old file is only ever changed
// by the version upgrade of a book below 7.3 (LegacyBookOpen.h), which runs
// after a read-only pass found the container sound.
//
// Headless: the window it runs in shows its progress through
// ConversionDisplay; prompts go through ShowMessage.
#include <functional>
#include <string>
#include <string_view>

class ConversionDisplay {
public:
    virtual ~ConversionDisplay() = default;
    virtual void Begin() {}        // progress display on (after the first checks)
    virtual void KeepAlive() {}    // between steps: let the window repaint
    virtual void BeforePrompt() {} // the pointer back to the arrow
    virtual void Finish() {}       // converted: list the folder, offer the finish button
    virtual void Abandon() {}      // ended after Begin without a book: display off
};

struct ConversionOptions {
    // Called at each stage of the conversion; tests throw from it to make
    // that stage fail. Stages: "读取", "升级", "建表", "用户", "类别",
    // "客户", "帐目", "完成", "更名".
    std::function<void(std::string_view stage)> failAt;
};

enum class ConversionResult {
    Refused,   // a check failed before anything was made (its message was shown)
    Converted, // the new book is in place
    Aborted,   // ended at a prompt or by a failure; no new book
};

// The name the converted book gets ("Book.KX7" -> "BOOK.kx8").
std::string ConvertedBookName(const std::string& fileName);

// Converts folder/fileName. The folder may end in "/" or not.
ConversionResult 升级帐本(const std::string& folder, const std::string& fileName, ConversionDisplay& display,
                      const ConversionOptions& options = {});
