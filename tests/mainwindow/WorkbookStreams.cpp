/*
 * Builds, walks and patches workbook streams held as byte strings, and writes and reads them as
 * files. Records are a two-byte id, a two-byte length and a body, so the walk steps from header to
 * header by the stored length. The two functions that insert use that walk to find their place and
 * return a changed copy. Inserting moves later bytes, so sheet positions stored in 0x0085 records
 * must be kept in step with it.
 */
#include "WorkbookStreams.h"

#include <QString>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// The casts keep a byte of 0x80 or more from being sign-extended into the upper bits. Bytes 09 08
// give 0x0809; at + 1 must lie inside the string.
std::uint32_t Get16(const std::string& s, std::size_t at)
{
    return static_cast<std::uint8_t>(s[at]) | (static_cast<std::uint8_t>(s[at + 1]) << 8);
}
void Set16(std::string& s, std::size_t at, std::uint32_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Set32(std::string& s, std::size_t at, std::uint32_t v)
{
    Set16(s, at, v & 0xFFFF);
    Set16(s, at + 2, v >> 16);
}

std::string Body16(std::initializer_list<std::uint32_t> values)
{
    std::string body(values.size() * 2, '\0');
    std::size_t at = 0;
    for (std::uint32_t value : values) {
        Set16(body, at, value);
        at += 2;
    }
    return body;
}

std::string Record(std::uint32_t id, const std::string& body)
{
    // The length field has two bytes, so a body must stay under 65536 bytes for the walk to step
    // over it.
    return Body16({id, static_cast<std::uint32_t>(body.size())}) + body;
}

std::string Substream(std::uint32_t type, const std::string& records)
{
    return Record(0x0809, Body16({0x0600, type, 0x0DBB, 0x07CC, 0, 0, 0, 0})) + records + Record(0x000A, "");
}

void ForEachRecord(const std::string& stream, const std::function<void(std::size_t, std::uint32_t)>& fn)
{
    // The length is read after fn returns, so fn may patch a record's body but must leave its
    // length alone.
    for (std::size_t at = 0; at + 4 <= stream.size() && Get16(stream, at) != 0;) {
        fn(at, Get16(stream, at));
        at += 4 + Get16(stream, at + 2);
    }
}

std::string WithRecordsInSheet(std::string stream, std::uint32_t afterId, const std::string& records)
{
    std::size_t sheetAt = 0, insertAt = 0;
    ForEachRecord(stream, [&](std::size_t at, std::uint32_t id) {
        if (id == 0x0085)
            sheetAt = Get16(stream, at + 4) | (Get16(stream, at + 6) << 16);
        // Records before the sheet's own position are passed over, so the same id among the
        // workbook-wide records does not match. Zero can mean "not found" since an insertion point
        // lies past a header.
        if (id == afterId && sheetAt != 0 && at > sheetAt && insertAt == 0)
            insertAt = at + 4 + Get16(stream, at + 2);
    });
    EXPECT_NE(insertAt, 0u);
    stream.insert(insertAt, records);
    return stream;
}

std::string WithSheetAdded(std::string stream, const std::string& name, const std::string& substream, std::uint8_t kind)
{
    std::size_t lastListed = 0;
    ForEachRecord(stream, [&](std::size_t at, std::uint32_t id) {
        if (id == 0x0085)
            lastListed = at;
    });
    const QString units = QString::fromStdString(name);
    std::string characters;
    for (QChar unit : units)
        characters += Body16({unit.unicode()});
    // The first four zero bytes are the sheet's position, filled in below. The count is of UTF-16
    // units, so a character outside the basic plane counts two. A name of two units gives a
    // 12-byte body and a 16-byte record.
    const std::string listed = Record(0x0085, std::string(5, '\0') + std::string(1, static_cast<char>(kind)) +
                                                  std::string(1, static_cast<char>(units.size())) + std::string(1, '\1') +
                                                  characters);
    // Every sheet listed before moves along by the new record.
    ForEachRecord(stream, [&](std::size_t at, std::uint32_t id) {
        if (id == 0x0085) {
            const std::uint32_t position = Get16(stream, at + 4) | (Get16(stream, at + 6) << 16);
            Set32(stream, at + 4, position + static_cast<std::uint32_t>(listed.size()));
        }
    });
    const std::size_t insertAt = lastListed + 4 + Get16(stream, lastListed + 2);
    stream.insert(insertAt, listed);
    // Taken after the insertion, the size is exactly where the appended substream will begin.
    Set32(stream, insertAt + 4, static_cast<std::uint32_t>(stream.size()));
    return stream + substream;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteCompoundFile(const std::string& path, const char* streamName, const std::string& bytes)
{
    gsf_init();
    GsfOutput* output = gsf_output_stdio_new(path.c_str(), nullptr);
    ASSERT_NE(output, nullptr);
    GsfOutfile* ole = gsf_outfile_msole_new(output);
    GsfOutput* stream = gsf_outfile_new_child(ole, streamName, FALSE);
    gsf_output_write(stream, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    // The stream is closed before the container holding it, whose own close completes the compound
    // file.
    gsf_output_close(stream);
    g_object_unref(stream);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    g_object_unref(output);
}
