#include "legacy/BookConversion.h"

#include "core/DateText.h"
#include "core/ExistingFile.h"
#include "core/FileSafety.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookJournal.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Transaction.h"
#include "legacy/BookWriter.h"
#include "legacy/ConversionSteps.h"
#include "legacy/File.h"
#include "legacy/LegacyBookOpen.h"
#include "legacy/LegacyBookReader.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <random>

namespace {

constexpr const char* CrLf = "\r\n";

std::string WithSlash(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

bool HasLegacyExtension(const std::string& fileName)
{
    return QString::fromStdString(fileName).toUpper().endsWith(QString::fromUtf8(BookSchema::LegacyExtension));
}

// A name beside the book that the book manager does not list: hidden, and
// with no book extension.
std::string TemporaryBookPath(const std::string& folder, const std::string& bookName)
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (;;) {
        const std::string candidate = "." + bookName + ".升级中-" + std::to_string(random() % 1000000) + ".tmp";
        // A journal left under the name would be played into the new book.
        if (!ExistsIgnoringCase(folder, candidate) && !HasJournal(folder + candidate))
            return folder + candidate;
    }
}

void RemoveQuietly(const std::string& path)
{
    std::error_code ignored;
    RemoveFile(path, ignored);
}

// The new book while it is being built: open under its temporary name, one
// transaction around the steps, ended before each prompt (what it holds is
// whole steps, and stays) and begun anew after it; gone again unless it was
// put in place.
class BookUnderConstruction {
public:
    explicit BookUnderConstruction(std::string temporary) : temporary_(std::move(temporary)) {}
    ~BookUnderConstruction()
    {
        transaction_.reset();
        CloseBookDatabase();
        if (!placed_) {
            RemoveQuietly(JournalPath(temporary_));
            RemoveQuietly(temporary_);
        }
    }
    BookUnderConstruction(const BookUnderConstruction&) = delete;
    BookUnderConstruction& operator=(const BookUnderConstruction&) = delete;

    bool Create()
    {
        if (CreateBookDatabase(temporary_, BookSchema::BookPassword()) != 0)
            return false;
        transaction_.emplace(TheBookDatabase());
        return true;
    }
    void Commit() { transaction_->Commit(); }
    // Before a prompt: the book is no longer held. When what the transaction
    // holds cannot be kept, it is taken back and the failure thrown.
    void Release()
    {
        if (!transaction_)
            return;
        try {
            transaction_->Commit();
        } catch (...) {
            transaction_.reset();
            throw;
        }
        transaction_.reset();
        released_ = true;
    }
    // After a prompt the conversion goes on from: the next steps are held again.
    void HoldAgain()
    {
        if (!released_)
            return;
        released_ = false;
        transaction_.emplace(TheBookDatabase());
    }
    void Close()
    {
        transaction_.reset();
        released_ = false;
        CloseBookDatabase();
    }
    void Place(const std::string& target)
    {
        // A book that took the name meanwhile keeps it, and keeps its journal.
        std::error_code error;
        if (!MoveIntoPlace(temporary_, target, ExistingTarget::Keep, error))
            throw std::runtime_error(error == std::errc::file_exists ? "此名称的第八代帐本已经存在了。"
                                                                      : "无法将新帐本改名为“" + target + "”：" +
                                                                            error.message());
        placed_ = true;
    }

private:
    std::string temporary_;
    std::optional<Transaction> transaction_;
    bool released_ = false;
    bool placed_ = false;
};

bool RefuseByName(const std::string& folder, const std::string& fileName, const std::string& bookName)
{
    if (!HasLegacyExtension(fileName)) {
        ShowMessage(std::string("本软件只能升级第7代的帐本。") + CrLf + CrLf + "请用第7版软件升级后，再用此升级。", "出错",
                    MessageIcon::Information);
        return true;
    }
    if (ExistsIgnoringCase(folder, bookName)) {
        ShowMessage("【" + fileName + "】" + CrLf + CrLf + "此名称的第八代帐本已经存在了，" + CrLf +
                        "这样会删除帐本8的文件，所以不能升级。",
                    "错误", MessageIcon::Error);
        return true;
    }
    return false;
}

} // namespace

std::string ConvertedBookName(const std::string& fileName)
{
    const QString name = QString::fromStdString(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    return stem.toUpper().toStdString() + BookSchema::NewBookExtension;
}

ConversionResult 升级帐本(const std::string& folderIn, const std::string& fileName, ConversionDisplay& display,
                      const ConversionOptions& options)
{
    const std::string folder = WithSlash(folderIn);
    const std::string bookName = ConvertedBookName(fileName);
    if (RefuseByName(folder, fileName, bookName))
        return ConversionResult::Refused;

    ConversionSteps steps;
    steps.atStep = [&](std::string_view stage) {
        display.KeepAlive();
        if (options.failAt)
            options.failAt(stage);
    };
    steps.beforePrompt = [&] { display.BeforePrompt(); };

    File file;
    bool begun = false;
    bool aborted = false;
    LegacyBook book;
    LegacyBookOpenOptions open;
    open.readFirst = [&](const std::string& version) {
        display.Begin();
        begun = true;
        try {
            book = ReadLegacyBook(file, version, steps);
        } catch (const ConversionAborted&) {
            aborted = true;
            return TreeCheck::Refused;
        }
        return book.damaged ? TreeCheck::Damaged : TreeCheck::Sound;
    };
    open.atWrite = [&](std::string_view) {
        if (options.failAt)
            options.failAt("升级");
    };
    const auto abandon = [&](ConversionResult result) {
        if (begun)
            display.Abandon();
        return result;
    };
    if (!新开帐本(file, folder + fileName, open).empty())
        return abandon(aborted || begun ? ConversionResult::Aborted : ConversionResult::Refused);

    try {
        BookUnderConstruction target(TemporaryBookPath(folder, bookName));
        if (!target.Create()) {
            file.关闭文件();
            return abandon(ConversionResult::Aborted);
        }
        steps.releaseBook = [&] { target.Release(); };
        steps.holdBookAgain = [&] { target.HoldAgain(); };
        WriteConvertedBook(TheBookDatabase(), book, steps);
        if (!steps.Run("完成", [&] { target.Commit(); }))
            throw ConversionAborted{};
        target.Close();
        if (!steps.Run("更名", [&] { target.Place(folder + bookName); }))
            throw ConversionAborted{};
        steps.releaseBook = nullptr;
        steps.holdBookAgain = nullptr;
    } catch (const ConversionAborted&) {
        file.关闭文件();
        return abandon(ConversionResult::Aborted);
    } catch (const std::exception& error) {
        // Failures outside the steps (the new book's transaction cannot
        // start, be kept before a prompt or start again after it). The new
        // book is closed and gone by now.
        ShowMessage(ConversionSteps::PromptText(error.what()), ProgramTitle, MessageIcon::Error);
        file.关闭文件();
        return abandon(ConversionResult::Aborted);
    }
    file.关闭文件();
    display.Finish();
    return ConversionResult::Converted;
}
