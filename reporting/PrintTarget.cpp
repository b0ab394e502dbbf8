/*
 * Finds print targets by name and keeps the one in use. The added targets and the current target
 * sit in two function-local statics, which the functions below share and which last for the whole
 * run. A target is made afresh at each request.
 */
#include "reporting/PrintTarget.h"

#include "reporting/QtPrintTargets.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<std::pair<std::string, PrintTargetFactory>>& Added()
{
    static std::vector<std::pair<std::string, PrintTargetFactory>> added;
    return added;
}

std::unique_ptr<PrintTarget>& Current()
{
    static std::unique_ptr<PrintTarget> current;
    return current;
}

} // namespace

std::vector<std::string> PrintTargetNames()
{
    std::vector<std::string> names = SystemPrinterNames();
    for (const auto& [name, factory] : Added())
        names.push_back(name);
    names.push_back(PdfTargetName);
    return names;
}

std::unique_ptr<PrintTarget> MakePrintTarget(const std::string& name)
{
    // Added targets come first, so one that carries a printer's name stands in for that printer.
    for (const auto& [added, factory] : Added())
        if (added == name)
            return factory();
    if (name == PdfTargetName)
        return MakePdfTarget();
    return MakeSystemPrinterTarget(name);
}

void AddPrintTarget(const std::string& name, PrintTargetFactory factory)
{
    auto& added = Added();
    const auto found = std::find_if(added.begin(), added.end(), [&](const auto& item) { return item.first == name; });
    if (found != added.end())
        found->second = std::move(factory);
    else
        added.emplace_back(name, std::move(factory));
}

void RemoveAddedPrintTargets() { Added().clear(); }

PrintTarget& CurrentPrintTarget()
{
    // A reference to the slot itself, so the target made here stays for later calls.
    std::unique_ptr<PrintTarget>& current = Current();
    if (!current) {
        const std::string printer = DefaultSystemPrinterName();
        if (!printer.empty())
            current = MakeSystemPrinterTarget(printer);
        if (!current)
            current = MakePdfTarget();
    }
    return *current;
}

void SetCurrentPrintTarget(std::unique_ptr<PrintTarget> target)
{
    // Null is ignored and the old target stays. Otherwise the old target is destroyed, and
    // references handed out by CurrentPrintTarget() end with it.
    if (target)
        Current() = std::move(target);
}

void ResetCurrentPrintTarget() { Current().reset(); }
