/*
 * Runs each conversion step through one loop, Repeat, which turns a failure into a prompt and the
 * answer into another try, a false result or ConversionAborted. Run and RunInSavepoint differ only
 * in what they wrap around the step and when they call atStep.
 */
#include "legacy/ConversionSteps.h"

#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Transaction.h"

#include <exception>

std::string ConversionSteps::PromptText(const std::string& reason)
{
    return "无法新建帐本！错误原因如下：  \r\n\r\n" + reason;
}

bool ConversionSteps::Run(std::string_view stage, const std::function<void()>& step)
{
    return Repeat([&] {
        if (atStep)
            atStep(stage);
        step();
    });
}

bool ConversionSteps::Repeat(const std::function<void()>& attempt)
{
    for (;;) {
        std::string reason;
        try {
            attempt();
            return true;
        } catch (const ConversionAborted&) {
            // Not a std::exception, so without this the catch-all below would prompt again for an
            // abort already chosen.
            throw;
        } catch (const std::exception& error) {
            reason = error.what();
        } catch (...) {
            reason = "未知错误";
        }
        if (beforePrompt)
            beforePrompt();
        // Outside the try block, so a throw from a hook leaves the loop instead of prompting.
        if (releaseBook)
            releaseBook();
        MessageRequest request;
        request.text = PromptText(reason);
        request.icon = MessageIcon::Error;
        request.buttons = MessageButtons::AbortRetryIgnore;
        request.defaultButton = 2;
        const MessageAnswer answer = ShowMessage(request);
        // Any other answer counts as Abort, and holdBookAgain is then not called.
        if (answer != MessageAnswer::Retry && answer != MessageAnswer::Ignore)
            throw ConversionAborted{};
        if (holdBookAgain)
            holdBookAgain();
        if (answer == MessageAnswer::Ignore)
            return false;
    }
}

bool ConversionSteps::RunInSavepoint(BookDatabase& db, std::string_view stage, const std::function<void()>& step)
{
    // The stage hook runs after the work, inside the savepoint: a failure
    // there takes the step's writes back with it.
    return Repeat([&] {
        // Made anew for each attempt and destroyed before Repeat handles the failure.
        Transaction savepoint(db);
        step();
        if (atStep)
            atStep(stage);
        savepoint.Commit();
    });
}
