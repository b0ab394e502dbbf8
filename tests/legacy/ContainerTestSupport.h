#pragma once
// What the container tests share: a scratch folder, the containers written by
// the fixture script, containers in memory, and a dump of a whole tree read
// through the public members.
#include "core/MessageBoxes.h"
#include "legacy/File.h"

#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

// The folder the fixture script wrote its containers to (once per run).
const std::string& FixtureFolder();
std::string FixturePath(const std::string& name); // name without ".KX7"
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

// A container in memory, opened by the file; the store stays reachable.
MemoryByteStore* OpenInMemory(File& file, const std::string& bytes, const std::string& name = "/书/内存.KX7");
std::string NewContainer();

// Every directory and item below a path, one line each: "path/" for a
// directory, "path=text" for an item; read with 读取全部 level by level.
std::vector<std::string> DumpTree(File& file, const std::string& path = {});

// The texts of the boxes shown.
std::vector<std::string> Texts(const RecordingMessageAnswerer& recorder);

std::int32_t Int32At(const std::string& bytes, int position);
