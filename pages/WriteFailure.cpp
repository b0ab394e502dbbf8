/*
 * Sorts the exceptions of a failed entry write by their dynamic type and gives each its own
 * message. AnswerEntryWriteFailure unpacks the stored exception, handles refusals itself and
 * passes the rest to TellWriteFailure.
 */
#include "pages/WriteFailure.h"

#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookError.h"
#include "pages/EntryCellDoor.h"
#include "pages/EntryRefresh.h"
#include "pages/PageState.h"
#include "pages/ReferenceNotFound.h"
#include "pages/RowWrite.h"

#include <string>

bool BookWasBusy(const std::exception& error)
{
    const auto* bookError = dynamic_cast<const BookError*>(&error);
    return bookError != nullptr && bookError->number() == JetError::Locked;
}

void TellBookBusy()
{
    ShowMessage(BookBusyText, "提示", MessageIcon::Warning);
}

void TellWriteFailure(const std::exception& error, const ErrorContext& failure)
{
    if (const auto* missing = dynamic_cast<const ReferenceRowMissing*>(&error))
        ShowReferenceNotFound(*missing);
    else if (const auto* refused = dynamic_cast<const EntryCellRefused*>(&error))
        TellRefusedCell(*refused);
    else if (BookWasBusy(error))
        TellBookBusy();
    else
        出错报告::报告(failure, error.what());
}

void AnswerEntryWriteFailure(int row, const std::exception_ptr& failure)
{
    try {
        // `failure` must hold an exception, since rethrowing a null exception_ptr is undefined.
        // One not derived from std::exception, unless it is a RowWriteRefused, leaves this
        // function.
        std::rethrow_exception(failure);
    } catch (const RowWriteRefused& refusal) {
        TakeBookRowAfterRefusal(refusal);
    } catch (const std::exception& error) {
        TellWriteFailure(error, ErrorContext{"480", "帐目" + std::to_string(row), "直接保存帐目"});
        // Entries count from 1, and an ID of 0 leaves nothing to read back.
        if (row >= 1 && row <= EntryCount() && PageEntries[static_cast<std::size_t>(row)].ID != 0)
            RefreshEntryFromBook(row);
    }
}
