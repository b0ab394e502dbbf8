#include "books/ReceiveDatePicker.h"

namespace {
ReceiveDatePicker& Installed()
{
    static ReceiveDatePicker picker;
    return picker;
}
} // namespace

ReceiveDatePicker SetReceiveDatePicker(ReceiveDatePicker picker)
{
    ReceiveDatePicker previous = std::move(Installed());
    Installed() = std::move(picker);
    return previous;
}

std::string PickReceiveDate(float left, float top, const std::string& text)
{
    return Installed() ? Installed()(left, top, text) : text;
}
