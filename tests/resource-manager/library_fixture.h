#pragma once
// A library folder of its own for every test, removed afterwards.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/cstring.h"
#include "platform/paths.h"
#include "resource-manager/library_folder.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

class LibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = temp_.path();
        KORAXResourceManager::SetLibraryFolder(FromNativePath((root_ / "lib").string()));
    }
    void TearDown() override { KORAXResourceManager::SetLibraryFolder(CString()); }

    fs::path Library() const { return root_ / "lib"; }
    fs::path Pictures() const { return root_ / "lib" / "Label" / "Pictures"; }
    fs::path Store() const { return root_ / "lib" / "Label" / "Library.db"; }
    static CString Win(const fs::path& native) { return FromNativePath(native.string()); }

    // A source picture outside the library (the bytes need not be a real picture).
    fs::path MakeSource(const std::string& name, const std::string& bytes) const {
        const fs::path path = root_ / "sources" / fs::u8path(name);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string ReadBytes(const fs::path& path) { return korax::test::ReadText(path); }
    // Names in the picture folder, as UTF-8.
    std::set<std::string> PictureFiles() const {
        std::set<std::string> names;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(Pictures(), ignored))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Runs SQL on the store through a connection of the test's own; returns the first column of
    // the first row, or -1.
    static int RunSql(const fs::path& database, const std::string& sql) {
        sqlite3* db = nullptr;
        int value = -1;
        if (sqlite3_open(database.string().c_str(), &db) == SQLITE_OK) {
            sqlite3_exec(
                db, sql.c_str(),
                [](void* out, int columns, char** values, char**) {
                    if (columns > 0 && values[0] != nullptr && *static_cast<int*>(out) == -1)
                        *static_cast<int*>(out) = std::stoi(values[0]);
                    return 0;
                },
                &value, nullptr);
        }
        sqlite3_close(db);
        return value;
    }

    korax::test::TempFolder temp_{"rm"};
    fs::path root_;
};
