#pragma once
// What the user was told during a step: the boxes shown, then the error
// reports, each followed by "|".
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"

#include <string>

inline std::string ToldTexts(ScopedMessageRecorder& messages)
{
    std::string told;
    for (const std::string& text : messages->ShownTexts())
        told += text + "|";
    for (const ErrorReportRecord& report : RecordedErrorReports())
        told += report.context.title + ": " + report.reason + "|";
    return told;
}
