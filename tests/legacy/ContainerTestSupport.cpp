/*
 * Supplies the container tests with their inputs and turns results into plain values to compare. A
 * script writes the fixtures to a temporary folder on first use, and tests read or copy them from
 * there, while other helpers build containers in memory. DumpTree flattens an opened container
 * into lines, so two differently laid out containers can be compared.
 */
#include "ContainerTestSupport.h"

#include <QProcess>

#include <algorithm>

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

const std::string& FixtureFolder()
{
    // Both statics are set up once, in this order, as the script needs the folder; it is removed
    // at program exit.
    static QTemporaryDir folder;
    static const std::string path = [] {
        const std::string out = folder.path().toStdString();
        QProcess script;
        script.start(LEGACY_PYTHON, {LEGACY_FIXTURE_SCRIPT, QString::fromStdString(out)});
        // A failure is recorded but the path is still returned.
        if (!script.waitForFinished(30000) || script.exitCode() != 0)
            ADD_FAILURE() << "fixture script failed: " << script.readAllStandardError().toStdString();
        return out;
    }();
    return path;
}

std::string FixturePath(const std::string& name)
{
    return FixtureFolder() + "/" + name + ".KX7";
}

std::string ReadWholeFile(const std::string& path)
{
    // A missing file reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

MemoryByteStore* OpenInMemory(File& file, const std::string& bytes, const std::string& name)
{
    auto store = std::make_unique<MemoryByteStore>(bytes);
    // Taken before the move, since the File owns the store afterwards; valid only while it keeps
    // that store.
    MemoryByteStore* kept = store.get();
    return file.OpenStore(std::move(store), name) > 0 ? kept : nullptr;
}

std::string NewContainer()
{
    // A constant fill makes the bytes repeatable.
    return container::NewContainerBytes(std::string(container::FillWidth, 'F'));
}

std::vector<std::string> DumpTree(File& file, const std::string& path)
{
    std::vector<std::string> lines;
    std::vector<std::string> names, values;
    // An empty directory also answers with text, so it adds no lines of its own.
    if (!file.读取全部(path, names, values).empty())
        return lines;
    std::vector<std::string> directories;
    file.读取目录(path, directories);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string full = path.empty() ? names[i] : path + "\\" + names[i];
        const bool directory =
            std::find(directories.begin(), directories.end(), names[i]) != directories.end() && values[i].empty();
        if (directory) {
            lines.push_back(full + "/");
            for (const std::string& line : DumpTree(file, full))
                lines.push_back(line);
        } else {
            lines.push_back(full + "=" + values[i]);
        }
    }
    return lines;
}

std::vector<std::string> Texts(const RecordingMessageAnswerer& recorder)
{
    std::vector<std::string> texts;
    for (const MessageRequest& request : recorder.shown)
        texts.push_back(request.text);
    return texts;
}

std::int32_t Int32At(const std::string& bytes, int position)
{
    // Positions count from 1, so 160 reads from offset 159.
    return container::GetInt32(bytes, static_cast<std::size_t>(position - 1));
}
