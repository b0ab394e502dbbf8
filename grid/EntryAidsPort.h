#pragma once
// The grid picks dates and names lunar dates with the entry aids, which come
// later in the order of building. The program installs them at start
// (entryaids/EntryAidsInstall.h, called by app/main.cpp); tests install the
// real ones the same way or their own answers.
#include <QDate>

#include <functional>
#include <string>

struct GridEntryAids {
    // (left, top in screen twips, the date text to start from) -> the chosen
    // date text, or the start text when closed without a pick.
    std::function<std::string(float left, float top, const std::string& text)> pickDate;
    // The lunar date of a day as "甲辰年：正月初一"; "" outside the calendar's years.
    std::function<std::string(const QDate& date)> lunarDateText;
    // The weekday character of a day, "日" (Sunday) .. "六".
    std::function<std::string(const QDate& date)> weekdayChar;
};

// Installs the aids (empty members: none). Returns the previous ones.
GridEntryAids SetGridEntryAids(GridEntryAids aids);

// Ask the installed aids. Without a picker the date stays as it was; without
// the calendar texts the answer is "".
std::string PickGridDate(float left, float top, const std::string& text);
std::string GridLunarDateText(const QDate& date);
std::string GridWeekdayChar(const QDate& date);
