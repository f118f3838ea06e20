/*
 * Wraps the SQLite C API so that connections, prepared statements and write transactions are
 * released by their destructors. A connection is opened first; statements are then prepared on its
 * handle, bound, stepped and read column by column, and can be reset for another round. Failures
 * come back as false or a result code rather than as exceptions, and the connection holds the
 * message text. A transaction keeps a reference to its connection, so the connection must outlive
 * it.
 */
#include "resource-manager/sqlite_db.h"

namespace KORAXResourceManager {

SqliteDatabase::~SqliteDatabase() {
    // The v2 close defers the real close while statements are still unfinalized, so a statement
    // destroyed after its connection object still finalizes validly.
    if (db_ != nullptr) sqlite3_close_v2(db_);
}

bool SqliteDatabase::Open(const std::string& nativePath) {
    if (db_ != nullptr) return true;
    sqlite3* db = nullptr;
    const int result =
        sqlite3_open_v2(nativePath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_ = db;  // kept even on failure, so ErrorMessage can tell why
    if (result != SQLITE_OK) return false;
    sqlite3_extended_result_codes(db_, 1);
    // Another window of the same process, or another process, may hold the write lock briefly.
    sqlite3_busy_timeout(db_, 5000);
    return true;
}

bool SqliteDatabase::OpenReadOnly(const std::string& nativePath) {
    if (db_ != nullptr) return true;
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(nativePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    db_ = db;
    if (result != SQLITE_OK) return false;
    sqlite3_extended_result_codes(db_, 1);
    return true;
}

bool SqliteDatabase::Execute(const char* sql) {
    return db_ != nullptr && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

CString SqliteDatabase::ErrorMessage() const {
    if (db_ == nullptr) return u"the database could not be opened";
    return CString::FromUtf8(sqlite3_errmsg(db_));
}

SqliteStatement::SqliteStatement(const SqliteDatabase& db, const char* sql) {
    // A failed prepare leaves statement_ null; the Bind calls then return false and Step returns
    // SQLITE_MISUSE. Only the first statement in sql is compiled.
    if (db.Handle() != nullptr) sqlite3_prepare_v2(db.Handle(), sql, -1, &statement_, nullptr);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

bool SqliteStatement::Bind(int index, const CString& text) {
    // SQLite takes the length in bytes, not characters: "abc" is 3 units and binds as 6 bytes.
    // SQLITE_TRANSIENT makes SQLite copy them, so text may go away before Step.
    const std::u16string_view view = text.View();
    // An empty string binds as '' (not NULL): the columns are NOT NULL.
    return statement_ != nullptr && sqlite3_bind_text16(statement_, index, view.empty() ? u"" : view.data(),
                                                        static_cast<int>(view.size() * sizeof(char16_t)),
                                                        SQLITE_TRANSIENT) == SQLITE_OK;
}

bool SqliteStatement::Bind(int index, int value) {
    return statement_ != nullptr && sqlite3_bind_int(statement_, index, value) == SQLITE_OK;
}

bool SqliteStatement::BindInt64(int index, int64_t value) {
    return statement_ != nullptr && sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
}

bool SqliteStatement::BindBlob(int index, std::string_view bytes) {
    // A zero-length blob must not bind as NULL: the columns are NOT NULL.
    return statement_ != nullptr &&
           (bytes.empty() ? sqlite3_bind_zeroblob(statement_, index, 0)
                          : sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(),
                                                SQLITE_TRANSIENT)) == SQLITE_OK;
}

int SqliteStatement::Step() {
    return statement_ != nullptr ? sqlite3_step(statement_) : SQLITE_MISUSE;
}

CString SqliteStatement::ColumnText(int column) const {
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
    if (text == nullptr) return {};
    // Asked for after the text call, which may convert the value to UTF-16; 6 bytes then give 3
    // units.
    const int bytes = sqlite3_column_bytes16(statement_, column);
    return CString(text, bytes / static_cast<int>(sizeof(char16_t)));
}

int SqliteStatement::ColumnInt(int column) const {
    return sqlite3_column_int(statement_, column);
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
    // BEGIN fails when this connection is already in a transaction; active_ then stays false, so
    // the destructor does not roll back the outer one.
    active_ = db_.Execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (active_) db_.Execute("ROLLBACK");
}

bool SqliteTransaction::Commit() {
    if (!active_) return false;
    if (!db_.Execute("COMMIT")) return false;  // still active: the destructor rolls back
    active_ = false;
    return true;
}

}  // namespace KORAXResourceManager

namespace KORAXResourceManager {

int64_t SqliteStatement::ColumnInt64(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::ColumnBlob(int column) const {
    const void* data = sqlite3_column_blob(statement_, column);
    const int bytes = sqlite3_column_bytes(statement_, column);
    // A NULL column and a zero-length blob both come back as an empty string.
    if (data == nullptr || bytes <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(bytes));
}

bool SqliteStatement::Reset() {
    if (!statement_) return false;
    // The result is ignored because sqlite3_reset repeats the error of the last step. Clearing the
    // bindings makes parameters NULL until they are bound again.
    sqlite3_reset(statement_);
    return sqlite3_clear_bindings(statement_) == SQLITE_OK;
}

}  // namespace KORAXResourceManager
