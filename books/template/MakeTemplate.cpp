// Build step: writes the program's own book template to the path given.
#include "books/OurTemplate.h"
#include "core/ErrorReport.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <template path>\n", argv[0]);
        return 2;
    }
    SetErrorReportSink([](const ErrorReportRecord& record) {
        std::fprintf(stderr, "%s\n", ErrorReportText(record).c_str());
    });
    return BuildOurTemplate(argv[1]) ? 0 : 1;
}
