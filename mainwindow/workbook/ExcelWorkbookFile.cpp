/*
 * Wraps a workbook record stream in a compound file and takes one apart again, both in memory.
 * Writing builds the finished file in a libgsf buffer before the disk is touched, and a failure is
 * thrown. Reading goes from the file's bytes to the workbook stream, then to the globals, then to
 * the cells of the named sheet; the first step that reports a WorkbookProblem ends it, and that
 * problem is returned rather than thrown. Both ways go through InitGsf before they use libgsf.
 */
#include "mainwindow/workbook/ExcelWorkbookFile.h"

#include "mainwindow/workbook/Biff8Globals.h"
#include "mainwindow/workbook/Biff8SheetCells.h"

#include "core/FileErrorText.h"
#include "core/FileSafety.h"

#include <QString>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

namespace {

constexpr const char* WorkbookStreamName = "Workbook";
constexpr const char* OlderWorkbookStreamName = "Book";
constexpr unsigned char CompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Called ahead of libgsf by the writing and the reading side alike; call_once lets the calls
// repeat, from several threads too, while the set-up runs once.
void InitGsf()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // A damaged file is reported to the user once, as a problem of the
        // file; the library's own complaints about it stay out of the log.
        g_log_set_handler("libgsf:msole", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                          [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
}

struct GObjectRelease {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectRelease>;

// The compound file of a workbook stream in memory, handed to `use` (valid
// only during the call).
template <typename Use>
void WithCompoundFile(const std::string& workbookStream, Use&& use)
{
    InitGsf();
    GObjectPtr<GsfOutput> memory(gsf_output_memory_new());
    GObjectPtr<GsfOutfile> ole(gsf_outfile_msole_new(memory.get()));
    if (!ole)
        throw WorkbookWriteError("无法建立复合文档。");
    {
        // The child stream has to be closed before its parent, and the inner block also releases
        // it before the compound file is closed below.
        GObjectPtr<GsfOutput> stream(gsf_outfile_new_child(ole.get(), WorkbookStreamName, FALSE));
        if (!stream ||
            !gsf_output_write(stream.get(), workbookStream.size(),
                              reinterpret_cast<const guint8*>(workbookStream.data())) ||
            !gsf_output_close(stream.get()))
            throw WorkbookWriteError("无法写入工作簿。");
    }
    // Closing the compound file writes its directory and allocation tables into `memory`, so the
    // bytes are fetched only after this.
    if (!gsf_output_close(GSF_OUTPUT(ole.get())))
        throw WorkbookWriteError("无法写入工作簿。");
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    gsf_off_t size = gsf_output_size(memory.get());
    if (!bytes || size <= 0)
        throw WorkbookWriteError("无法写入工作簿。");
    use(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

// --- reading ---

// The bytes read (of the file or of its workbook stream), or why there are none.
struct ReadBytes {
    WorkbookProblem problem = WorkbookProblem::None;
    std::string bytes;
};

ReadBytes ReadBoundedFile(const std::string& path)
{
    std::error_code error;
    // The path is UTF-8; through char8_t it is converted as such, where a plain char path on
    // Windows would be read in the system's code page.
    const std::filesystem::path file(reinterpret_cast<const char8_t*>(path.c_str()));
    if (!std::filesystem::is_regular_file(file, error))
        return {WorkbookProblem::Unreadable, {}};
    auto size = std::filesystem::file_size(file, error);
    if (error)
        return {WorkbookProblem::Unreadable, {}};
    // The size is tested before a buffer is allocated: exactly 64 MiB (67,108,864 bytes) still
    // passes, one byte more is TooLarge.
    if (size > static_cast<std::uintmax_t>(MaxWorkbookFileBytes))
        return {WorkbookProblem::TooLarge, {}};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {WorkbookProblem::Unreadable, {}};
    ReadBytes read;
    read.bytes.resize(static_cast<std::size_t>(size));
    in.read(read.bytes.data(), static_cast<std::streamsize>(size));
    // If the file got shorter after its size was taken, the buffer shrinks to the bytes really
    // read and has no padding of zeros at its end.
    read.bytes.resize(static_cast<std::size_t>(in.gcount()));
    return read;
}

// The stream of the compound file's root storage named `name`: names in a
// compound file compare without regard to case ("WORKBOOK" and "workbook"
// are the workbook stream too).
GsfInput* ChildByName(GsfInfile* root, const char* name)
{
    const int children = gsf_infile_num_children(root);
    for (int i = 0; i < children; ++i) {
        const char* childName = gsf_infile_name_by_index(root, i);
        if (childName && g_ascii_strcasecmp(childName, name) == 0)
            return gsf_infile_child_by_index(root, i);
    }
    return nullptr;
}

ReadBytes WorkbookStream(const std::string& file)
{
    // The length is tested first, so memcmp does not read past the end of a file of fewer than
    // eight bytes.
    if (file.size() < sizeof CompoundFileSignature ||
        std::memcmp(file.data(), CompoundFileSignature, sizeof CompoundFileSignature) != 0)
        return {WorkbookProblem::NotCompoundFile, {}};
    InitGsf();
    // FALSE leaves the bytes with `file`: libgsf reads them in place and does not free them, so
    // `file` must outlive `input`.
    GObjectPtr<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8*>(file.data()), static_cast<gsf_off_t>(file.size()), FALSE));
    GError* error = nullptr;
    GObjectPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &error));
    if (error)
        g_error_free(error);
    if (!ole)
        return {WorkbookProblem::Damaged, {}};
    GObjectPtr<GsfInput> stream(ChildByName(ole.get(), WorkbookStreamName));
    if (!stream) {
        // A file holding both names is read by "Workbook"; "Book" is looked for just to tell an
        // older workbook from a compound file of another kind.
        GObjectPtr<GsfInput> older(ChildByName(ole.get(), OlderWorkbookStreamName));
        return {older ? WorkbookProblem::NotBiff8 : WorkbookProblem::NoWorkbook, {}};
    }
    gsf_off_t size = gsf_input_size(stream.get());
    // The size comes from the file's own directory, so a false one could ask for a huge buffer; a
    // stream cannot be longer than the file that holds it.
    if (size < 0 || static_cast<std::uint64_t>(size) > file.size())
        return {WorkbookProblem::Damaged, {}};
    ReadBytes read;
    read.bytes.resize(static_cast<std::size_t>(size));
    // An empty stream is passed on as no bytes and left to ReadBiff8Globals to judge.
    if (size > 0 && !gsf_input_read(stream.get(), static_cast<std::size_t>(size),
                                    reinterpret_cast<guint8*>(read.bytes.data())))
        return {WorkbookProblem::Damaged, {}};
    return read;
}

} // namespace

void WriteWorkbookFile(const std::string& path, const std::string& workbookStream)
{
    WithCompoundFile(workbookStream, [&path](const char* data, std::size_t size) {
        std::error_code error;
        if (!WriteFileWhole(path, std::string_view(data, size), ExistingTarget::Replace, error))
            throw WorkbookWriteError(WriteFailureText(path, error, "输出的工作簿")); // the target is left alone
    });
}

WorkbookSheetReading ReadWorkbookSheet(const std::string& path, const std::string& sheetName)
{
    ReadBytes file = ReadBoundedFile(path);
    if (file.problem != WorkbookProblem::None)
        return {file.problem, {}};
    return ReadWorkbookSheetBytes(file.bytes, sheetName);
}

WorkbookSheetReading ReadWorkbookSheetBytes(const std::string& bytes, const std::string& sheetName)
{
    if (bytes.size() > static_cast<std::size_t>(MaxWorkbookFileBytes))
        return {WorkbookProblem::TooLarge, {}};
    ReadBytes stream = WorkbookStream(bytes);
    if (stream.problem != WorkbookProblem::None)
        return {stream.problem, {}};
    Biff8Globals globals;
    if (WorkbookProblem problem = ReadBiff8Globals(stream.bytes, sheetName, globals); problem != WorkbookProblem::None)
        return {problem, {}};
    WorkbookSheetReading reading;
    // Unlike the earlier steps, this one returns its problem together with whatever was put into
    // the rows, so look at `problem` before using them.
    reading.problem = ReadBiff8SheetCells(stream.bytes, globals, reading.rows, reading.numberCells);
    return reading;
}
