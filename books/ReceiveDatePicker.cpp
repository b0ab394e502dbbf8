/*
 * Holds one picker function for the whole program; while it is empty, PickReceiveDate hands back
 * the text it was given.
 */
#include "books/ReceiveDatePicker.h"

#include <utility>

namespace {
ReceiveDatePicker& Installed()
{
    static ReceiveDatePicker picker;
    return picker;
}
} // namespace

ReceiveDatePicker SetReceiveDatePicker(ReceiveDatePicker picker)
{
    return std::exchange(Installed(), std::move(picker));
}

std::string PickReceiveDate(float left, float top, const std::string& text)
{
    return Installed() ? Installed()(left, top, text) : text;
}
