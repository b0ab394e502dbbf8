/*
 * Packs a BIFF8 workbook stream into a compound file on disk, and reads one named sheet of such a
 * file back as rows of text. Writing builds the whole container in memory first and then replaces
 * the target through QSaveFile; a failure throws WorkbookWriteError. Reading is a chain of stages:
 * bounded load, stream extraction with libgsf, scan, string table rewrite, repacking, and cell
 * extraction with FreeXL. The first stage that finds a WorkbookProblem ends the chain, and its
 * problem is returned with no rows.
 */
#include "mainwindow/ExcelWorkbookFile.h"

#include "mainwindow/Biff8Scan.h"
#include "mainwindow/Biff8SharedStrings.h"
#include "mainwindow/Biff8Writer.h"

#include <QSaveFile>
#include <QString>
#include <QTemporaryFile>

#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

namespace {

constexpr const char* WorkbookStreamName = "Workbook";
// A container holding only this stream is answered with NotBiff8, so the user learns that the
// format is too old rather than that there is no workbook.
constexpr const char* OlderWorkbookStreamName = "Book";
constexpr unsigned char CompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Both directions call this before touching libgsf. std::call_once makes a second thread wait
// until the library and its log handler are set up.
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

// Drops one GObject reference when the owner goes out of scope, so the early returns and throws
// below need no cleanup code.
struct GObjectRelease {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectRelease>;

// The compound file in memory, handed to `use` (valid only during the call).
template <typename Use>
void WithCompoundFile(const std::string& workbookStream, Use&& use)
{
    InitGsf();
    GObjectPtr<GsfOutput> memory(gsf_output_memory_new());
    GObjectPtr<GsfOutfile> ole(gsf_outfile_msole_new(memory.get()));
    if (!ole)
        throw WorkbookWriteError("无法建立复合文档。");
    {
        // The child stream has its own scope: it must be closed and released before the container
        // around it is closed.
        GObjectPtr<GsfOutput> stream(gsf_outfile_new_child(ole.get(), WorkbookStreamName, FALSE));
        if (!stream ||
            !gsf_output_write(stream.get(), workbookStream.size(),
                              reinterpret_cast<const guint8*>(workbookStream.data())) ||
            !gsf_output_close(stream.get()))
            throw WorkbookWriteError("无法写入工作簿。");
    }
    // Closing writes out the container's own tables, so the bytes in memory form a complete
    // compound file only from here on.
    if (!gsf_output_close(GSF_OUTPUT(ole.get())))
        throw WorkbookWriteError("无法写入工作簿。");
    // The pointer belongs to the memory output and dies with it at the end of this function, which
    // is why `use` must copy or write out what it needs.
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    gsf_off_t size = gsf_output_size(memory.get());
    if (!bytes || size <= 0)
        throw WorkbookWriteError("无法写入工作簿。");
    use(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

// --- reading ---

// The bytes read (of the file or of its workbook stream), or why there are none.
struct ReadBytes {
    // Defaults to None, so a plainly constructed ReadBytes means success, possibly with empty
    // bytes.
    WorkbookProblem problem = WorkbookProblem::None;
    std::string bytes;
};

// Loads a regular file whole. The size is compared with the limit before anything is allocated, so
// an oversized file costs no memory.
ReadBytes ReadBoundedFile(const std::string& path)
{
    std::error_code error;
    // The path is UTF-8; the char8_t pointer makes std::filesystem decode it as such whatever the
    // locale.
    const std::filesystem::path file(reinterpret_cast<const char8_t*>(path.c_str()));
    // The error_code overload does not throw: a missing path and a directory both end up as
    // Unreadable.
    if (!std::filesystem::is_regular_file(file, error))
        return {WorkbookProblem::Unreadable, {}};
    auto size = std::filesystem::file_size(file, error);
    if (error)
        return {WorkbookProblem::Unreadable, {}};
    if (size > static_cast<std::uintmax_t>(MaxWorkbookFileBytes))
        return {WorkbookProblem::TooLarge, {}};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {WorkbookProblem::Unreadable, {}};
    ReadBytes read;
    read.bytes.resize(static_cast<std::size_t>(size));
    in.read(read.bytes.data(), static_cast<std::streamsize>(size));
    // Cuts the buffer to what was really read. A file that shrank after its size was taken would
    // otherwise end in zero bytes it never held.
    read.bytes.resize(static_cast<std::size_t>(in.gcount()));
    return read;
}

// Extracts the workbook stream from the bytes of a compound file, telling apart no container, a
// broken container, an older workbook and a container without a workbook.
ReadBytes WorkbookStream(const std::string& file)
{
    // The length is tested first, so the comparison never reads past the end of a very short file.
    if (file.size() < sizeof CompoundFileSignature ||
        std::memcmp(file.data(), CompoundFileSignature, sizeof CompoundFileSignature) != 0)
        return {WorkbookProblem::NotCompoundFile, {}};
    InitGsf();
    // FALSE leaves the ownership of the bytes with `file`, so the input may not outlive this call.
    GObjectPtr<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8*>(file.data()), static_cast<gsf_off_t>(file.size()), FALSE));
    GError* error = nullptr;
    GObjectPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &error));
    // The error object is ours to free. Its text is not used, because each failure to open becomes
    // Damaged.
    if (error)
        g_error_free(error);
    if (!ole)
        return {WorkbookProblem::Damaged, {}};
    GObjectPtr<GsfInput> stream(gsf_infile_child_by_name(ole.get(), WorkbookStreamName));
    if (!stream) {
        GObjectPtr<GsfInput> older(gsf_infile_child_by_name(ole.get(), OlderWorkbookStreamName));
        return {older ? WorkbookProblem::NotBiff8 : WorkbookProblem::NoWorkbook, {}};
    }
    gsf_off_t size = gsf_input_size(stream.get());
    // A stream cannot be larger than the file that contains it. Refusing such a size here keeps a
    // false directory entry from causing a huge allocation below.
    if (size < 0 || static_cast<std::uint64_t>(size) > file.size())
        return {WorkbookProblem::Damaged, {}};
    ReadBytes read;
    read.bytes.resize(static_cast<std::size_t>(size));
    // A stream of size 0 skips the read and is returned empty without a problem; judging it is
    // left to ScanBiff8Workbook.
    if (size > 0 && !gsf_input_read(stream.get(), static_cast<std::size_t>(size),
                                    reinterpret_cast<guint8*>(read.bytes.data())))
        return {WorkbookProblem::Damaged, {}};
    return read;
}

// Without a precision, std::to_chars gives the shortest digits that read back as the same double,
// with a point as decimal sign in every locale.
std::string NumberText(double value)
{
    // Plain decimals as a user types them ("0.0001", not "1e-04"), exponents
    // only far outside the range of money.
    char buffer[400];
    double size = value < 0 ? -value : value;
    // Zero needs its own test because it lies below 1e-10. So 0 gives "0" and 1234.5 gives
    // "1234.5" in fixed form, while 1e16 falls to the general form and gives "1e+16".
    auto format = (size == 0 || (size >= 1e-10 && size < 1e16)) ? std::chars_format::fixed : std::chars_format::general;
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return std::string(buffer, result.ptr);
}

// Dates and times arrive from FreeXL already as text and are passed on unchanged.
std::string CellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return std::to_string(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return NumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? std::string(cell.value.text_value) : std::string();
    default:
        // Empty cells and cell types not listed above count as empty text.
        return {};
    }
}

// The file FreeXL reads a rebuilt workbook from: a file in memory where the
// system offers one (a first write of megabytes to a new file on disk costs
// far more than the copy itself), otherwise a temporary file.
class CellSourceFile {
public:
    // On failure memfd_create returns -1, which sends Write to the temporary file. MFD_CLOEXEC
    // keeps the descriptor out of programs started by this one.
    CellSourceFile() : memory_(memfd_create("workbook", MFD_CLOEXEC)) {}
    ~CellSourceFile()
    {
        if (memory_ >= 0)
            ::close(memory_);
    }
    // A copy would close the same descriptor a second time.
    CellSourceFile(const CellSourceFile&) = delete;
    CellSourceFile& operator=(const CellSourceFile&) = delete;

    // False when the bytes could not be stored.
    bool Write(const char* data, std::size_t size)
    {
        if (memory_ >= 0 && WriteAll(memory_, data, size)) {
            // FreeXL opens files by name, and this name opens the memory file afresh from its
            // start, wherever our write position stands. The access check covers systems where
            // /proc cannot be used.
            path_ = "/proc/self/fd/" + std::to_string(memory_);
            if (::access(path_.c_str(), R_OK) == 0)
                return true;
        }
        // Reached also after a partial write to memory, so the data is written again from its
        // beginning. The flush matters because FreeXL reads through the name and would miss bytes
        // still in Qt's buffer.
        if (!temporary_.open() || temporary_.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size) ||
            !temporary_.flush())
            return false;
        path_ = temporary_.fileName().toStdString();
        return true;
    }
    // Meaningful only after Write returned true, and only while this object lives: its destructor
    // closes the memory file and removes the temporary one.
    const std::string& Path() const { return path_; }

private:
    static bool WriteAll(int fd, const char* data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t written = ::write(fd, data, size);
            // A signal interrupted the call before anything was written; the same bytes are tried
            // again.
            if (written < 0 && errno == EINTR)
                continue;
            // Zero counts as failure too, otherwise the loop could run forever without progress.
            if (written <= 0)
                return false;
            // A write may take only part of the data, so the rest is offered again until nothing
            // is left.
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

    int memory_;
    QTemporaryFile temporary_;
    std::string path_;
};

struct FreeXlClose {
    void operator()(const void* handle) const { freexl_close(handle); }
};

// `emptyStandIn`: the text that stands for an empty string (see Biff8SharedStrings.h).
WorkbookSheetReading ReadCells(const std::string& path, const std::string& sheetName, const std::string& emptyStandIn)
{
    const void* raw = nullptr;
    int opened = freexl_open(path.c_str(), &raw);
    // Takes over the handle before the result is examined, so whatever the open call left behind
    // is closed on every path out.
    std::unique_ptr<const void, FreeXlClose> handle(raw);
    if (opened != FREEXL_OK || !raw)
        return {opened == FREEXL_INSUFFICIENT_MEMORY ? WorkbookProblem::TooLarge : WorkbookProblem::Damaged, {}};
    unsigned int info = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return {WorkbookProblem::Encrypted, {}};
    unsigned int sheets = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return {WorkbookProblem::Damaged, {}};
    // FreeXL numbers sheets with an unsigned short. Without the bound, index 65536 would wrap
    // round to sheet 0.
    for (unsigned int index = 0; index < sheets && index <= 0xFFFF; ++index) {
        const char* name = nullptr;
        auto sheet = static_cast<unsigned short>(index);
        // Names must match exactly, byte for byte, and the first match is used. A sheet whose name
        // cannot be read is passed over.
        if (freexl_get_worksheet_name(raw, sheet, &name) != FREEXL_OK || !name || sheetName != name)
            continue;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(raw, sheet) != FREEXL_OK ||
            freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
            return {WorkbookProblem::Damaged, {}};
        if (rows > static_cast<unsigned>(Biff8Limit::Rows) || columns > Biff8Limit::Columns)
            return {WorkbookProblem::BeyondLimits, {}};
        // The product is formed in std::size_t, so it cannot wrap at 32 bits, and it is checked
        // before the rows are allocated.
        if (std::size_t{rows} * columns > MaxWorkbookCells)
            return {WorkbookProblem::TooLarge, {}};
        WorkbookSheetReading reading;
        reading.rows.resize(rows);
        for (unsigned int r = 0; r < rows; ++r) {
            std::vector<std::string>& row = reading.rows[r];
            row.reserve(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell{};
                // One unreadable cell fails the whole sheet; the caller never receives a partly
                // filled one. On success each row has exactly `columns` entries.
                if (freexl_get_cell_value(raw, r, c, &cell) != FREEXL_OK)
                    return {WorkbookProblem::Damaged, {}};
                std::string text = CellText(cell);
                if (!emptyStandIn.empty() && text == emptyStandIn)
                    text.clear();
                row.push_back(std::move(text));
            }
        }
        return reading;
    }
    return {WorkbookProblem::NoSheet, {}};
}

} // namespace

void WriteWorkbookFile(const std::string& path, const std::string& workbookStream)
{
    WithCompoundFile(workbookStream, [&path](const char* data, std::size_t size) {
        // QSaveFile collects the data in a temporary file and puts it in the target's place only
        // on commit. The container is already complete here, so a failure to build it never
        // touches the disk.
        QSaveFile file(QString::fromStdString(path));
        // Builds the exception at the moment of the throw, so it carries the error text of the
        // step that just failed.
        auto failure = [&file, &path] {
            return WorkbookWriteError("无法写入文件［" + path + "］：" + file.errorString().toStdString());
        };
        if (!file.open(QIODevice::WriteOnly))
            throw failure();
        if (file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
            throw failure(); // the target is left alone
        if (!file.commit())
            throw failure();
    });
}

WorkbookSheetReading ReadWorkbookSheet(const std::string& path, const std::string& sheetName)
{
    ReadBytes file = ReadBoundedFile(path);
    if (file.problem != WorkbookProblem::None)
        return {file.problem, {}};
    return ReadWorkbookSheetBytes(file.bytes, sheetName);
}

// The size limit is tested here as well because callers may pass bytes that never went through
// ReadBoundedFile.
WorkbookSheetReading ReadWorkbookSheetBytes(const std::string& bytes, const std::string& sheetName)
{
    if (bytes.size() > static_cast<std::size_t>(MaxWorkbookFileBytes))
        return {WorkbookProblem::TooLarge, {}};
    ReadBytes stream = WorkbookStream(bytes);
    if (stream.problem != WorkbookProblem::None)
        return {stream.problem, {}};
    if (WorkbookProblem problem = ScanBiff8Workbook(stream.bytes, sheetName); problem != WorkbookProblem::None)
        return {problem, {}};
    // FreeXL reads the cells from a compound file of our own holding only the
    // stream just checked: its parser never sees the outside file's sector
    // tables (which it does not read safely), nor a file changed meanwhile.
    // The string table goes in laid out as our writer lays it out: FreeXL
    // misreads several legal forms other programs write.
    const PlainSharedStrings simpler = WithPlainSharedStrings(stream.bytes);
    CellSourceFile copy;
    bool copied = false;
    try {
        WithCompoundFile(simpler.stream, [&copy, &copied](const char* data, std::size_t size) {
            // The container's bytes are valid only inside this callback, so they are stored at
            // once and just the outcome is carried out.
            copied = copy.Write(data, size);
        });
    } catch (const WorkbookWriteError&) {
        // Readers report through WorkbookProblem, so the writer's exception is translated here and
        // does not reach the caller.
        return {WorkbookProblem::Damaged, {}};
    }
    if (!copied)
        return {WorkbookProblem::Unreadable, {}};
    // `copy` must stay alive until ReadCells has returned, since its path is opened in there.
    return ReadCells(copy.Path(), sheetName, simpler.emptyStandIn);
}
