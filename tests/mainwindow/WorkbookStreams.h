#pragma once
// Workbook streams taken apart and changed for the tests: records walked and
// built, records put into a sheet, sheets added, and compound files written
// under any stream name.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

std::uint32_t Get16(const std::string& s, std::size_t at);
void Set16(std::string& s, std::size_t at, std::uint32_t v);
void Set32(std::string& s, std::size_t at, std::uint32_t v);

// Little-endian values of two bytes each, as a record body.
std::string Body16(std::initializer_list<std::uint32_t> values);
// A record: its number, the body's length, the body.
std::string Record(std::uint32_t id, const std::string& body);
// A substream of that type (0x0010 a worksheet, 0x0020 a chart) around records.
std::string Substream(std::uint32_t type, const std::string& records);

// Calls fn(position of the record header, id) for every record of the stream
// up to the zero bytes that pad it.
void ForEachRecord(const std::string& stream, const std::function<void(std::size_t, std::uint32_t)>& fn);

// The stream with `records` put right after the first record `afterId` of
// its first sheet; the stream must hold that one sheet only.
std::string WithRecordsInSheet(std::string stream, std::uint32_t afterId, const std::string& records);
// The stream with one more sheet listed after the others (of `kind`: 0 a
// worksheet, 2 a chart) whose substream is appended at the stream's end.
std::string WithSheetAdded(std::string stream, const std::string& name, const std::string& substream, std::uint8_t kind = 0);

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
// A compound file holding one stream of that name.
void WriteCompoundFile(const std::string& path, const char* streamName, const std::string& bytes);
