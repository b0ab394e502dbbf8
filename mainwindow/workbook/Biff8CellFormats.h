#pragma once
// The cell formats of a workbook's globals (its FORMAT and XF records): which
// of them show a cell's number as a date, a time or both. A cell names its
// format by the number of its XF record; an XF record names a number format,
// either one of the format's built-in ones or one a FORMAT record defines.
#include "mainwindow/workbook/Biff8NumberTexts.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class Biff8CellFormats {
public:
    // Records in the order of the globals. False for a FORMAT record whose
    // code runs past it.
    bool AddFormatRecord(std::string_view body);
    void AddXfRecord(std::string_view body);

    std::size_t Count() const { return numberFormats_.size(); }
    // The shape of cell format `xf` (below Count()).
    Biff8NumberShape Shape(std::uint32_t xf) const;

private:
    std::vector<std::uint16_t> numberFormats_; // of each XF record
    std::unordered_map<std::uint16_t, Biff8NumberShape> defined_;
};

// The shape a number format code gives: days, months or years outside quotes,
// brackets and escaped characters make a date, hours or seconds a time
// ("m" beside an hour or a second counts minutes).
Biff8NumberShape FormatCodeShape(std::u16string_view code);
