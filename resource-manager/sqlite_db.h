#pragma once
// Thin owners of SQLite handles: a connection, a prepared statement with bound values, and a
// write transaction that rolls back unless committed. Values always travel as bound parameters.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cstring.h"

namespace KORAXResourceManager {

class SqliteDatabase {
  public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens or creates the database file at a native path.
    bool Open(const std::string& nativePath);
    // Opens an existing database file for reading only.
    bool OpenReadOnly(const std::string& nativePath);
    bool IsOpen() const noexcept { return db_ != nullptr; }
    sqlite3* Handle() const noexcept { return db_; }
    // Runs statements without parameters (fixed texts of this library only).
    bool Execute(const char* sql);
    // The connection's latest error.
    CString ErrorMessage() const;

  private:
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
  public:
    SqliteStatement(const SqliteDatabase& db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool IsValid() const noexcept { return statement_ != nullptr; }
    // Parameters are numbered from 1.
    bool Bind(int index, const CString& text);
    bool Bind(int index, int value);
    bool BindInt64(int index, int64_t value);
    bool BindBlob(int index, std::string_view bytes);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // One step that must finish the statement.
    bool Run() { return Step() == SQLITE_DONE; }
    // Makes the prepared statement ready to run again with new values.
    bool Reset();
    CString ColumnText(int column) const;
    int ColumnInt(int column) const;
    int64_t ColumnInt64(int column) const;
    std::string ColumnBlob(int column) const;

  private:
    sqlite3_stmt* statement_ = nullptr;
};

// BEGIN IMMEDIATE at construction, so the write lock is held before anything is read.
class SqliteTransaction {
  public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    bool IsActive() const noexcept { return active_; }
    bool Commit();

  private:
    SqliteDatabase& db_;
    bool active_ = false;
};

}  // namespace KORAXResourceManager
