/*
 * Keeps the preferences in one SQLite table and reports trouble to callers as a status or an error
 * text. Open checks the path, opens a connection, verifies integrity and schema, prepares the
 * statements commits need and loads the rows; Read makes the same checks and loads the rows
 * read-only, leaving nothing to commit through. Commit reuses the prepared statements for one
 * transaction per call. The helpers throw SqliteError or SchemaError, and these three entry points
 * catch them and turn them into results. Commits share one connection and take no lock here, so
 * calls on one object must not overlap.
 */
#include "platform/store/sqlite/PreferenceFile.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Preferences::Entry;
using Preferences::ValueType;

// Marks the file as ours, so a database of some other program is never taken for an empty store.
constexpr std::int32_t kApplicationId = 0x41524344;
// Written to user_version and compared for equality, so CheckSchema refuses a file with a lower
// number as well as a higher one. Raising it without a migration would turn existing saves into
// NotAStore.
constexpr std::int32_t kSchemaVersion = 1;

// `value` has no declared type on purpose: without column affinity SQLite keeps each value's storage
// class exactly as bound (INTEGER, REAL, TEXT).
constexpr const char* kCreateSchema =
    "CREATE TABLE preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value NOT NULL"
    ") WITHOUT ROWID";

// The code can be an extended one once Open or Read has switched those on, so compare it with a
// primary code only after masking, as IsFileFault does.
struct SqliteError {
    int code;
    std::string message;
};

// A database that SQLite reads well but whose marks or columns are not the expected ones. It needs
// no code, because both catchers map it straight to NotAStore.
struct SchemaError {
    std::string reason;
};

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Must follow the failing call directly: sqlite3_errmsg describes the connection's latest call, so
// another call in between could replace the text. A null `db` happens when SQLite could not even
// allocate the handle.
[[noreturn]] void Throw(sqlite3* db, int code) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw SqliteError{code, message};
}

void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code == SQLITE_OK) return;
    // SQLite allocated `message`, so it is copied into a string and freed before the throw, which
    // would otherwise leak it.
    std::string text = message ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    throw SqliteError{code, text};
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Statement statement(raw);
    if (code != SQLITE_OK) Throw(db, code);
    return statement;
}

// Steps a statement that returns no rows and makes it ready for its next use.
void Run(sqlite3* db, sqlite3_stmt* statement) {
    int code = sqlite3_step(statement);
    // Reset comes before the check so that a failed statement is ready for reuse too. It reports
    // the step's error again, so Throw still finds the right message.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (code != SQLITE_DONE && code != SQLITE_ROW) Throw(db, code);
}

std::int64_t QueryInt(sqlite3* db, const char* sql) {
    Statement statement = Prepare(db, sql);
    int code = sqlite3_step(statement.get());
    // SQLITE_DONE is no error code, so a missing row is reported as SQLITE_ERROR, which
    // IsFileFault does not count against the file.
    if (code != SQLITE_ROW) Throw(db, code == SQLITE_DONE ? SQLITE_ERROR : code);
    return sqlite3_column_int64(statement.get(), 0);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    // The text is fetched before its length because fetching may convert the value, and the length
    // must be that of the converted form. Using the length keeps any zero bytes inside a string; a
    // NULL becomes "".
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

void BindText(sqlite3* db, sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes. Commit depends on it: the type name is passed
    // as a temporary string that is gone before the statement runs.
    int code = sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code != SQLITE_OK) Throw(db, code);
}

void CheckIntegrity(sqlite3* db) {
    Statement statement = Prepare(db, "PRAGMA quick_check");
    int code = sqlite3_step(statement.get());
    // Only the first row matters: a sound file gives the single row "ok", a damaged one starts
    // with a problem. Both failures carry SQLITE_CORRUPT, so that an existing file is classed as
    // NotAStore.
    if (code != SQLITE_ROW) Throw(db, code == SQLITE_DONE ? SQLITE_CORRUPT : code);
    std::string verdict = ColumnText(statement.get(), 0);
    if (verdict != "ok") throw SqliteError{SQLITE_CORRUPT, "integrity check failed: " + verdict};
}

void CreateSchema(sqlite3* db) {
    // The table and both marks must land together. A crash between separate commits could leave a
    // table without marks, which the next Open would send to CheckSchema and refuse.
    Exec(db, "BEGIN IMMEDIATE");
    try {
        Exec(db, kCreateSchema);
        Exec(db, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
        Exec(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
        Exec(db, "COMMIT");
    } catch (...) {
        // Called directly and not through Exec, since a failing rollback would throw and replace
        // the error that is being passed on.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void CheckSchema(sqlite3* db) {
    auto applicationId = QueryInt(db, "PRAGMA application_id");
    auto version = QueryInt(db, "PRAGMA user_version");
    if (applicationId != kApplicationId || version != kSchemaVersion)
        throw SchemaError{"unexpected schema (application id " + std::to_string(applicationId) +
                          ", version " + std::to_string(version) + ")"};
    Statement columns = Prepare(db, "SELECT name, pk FROM pragma_table_info('preferences') ORDER BY cid");
    // The columns are joined in table order with a star after primary key members, so the expected
    // table gives "key* type value ". A renamed, extra or reordered column changes the text;
    // declared types and the CHECK are not compared.
    std::string found;
    while (sqlite3_step(columns.get()) == SQLITE_ROW) {
        found += ColumnText(columns.get(), 0);
        found += sqlite3_column_int(columns.get(), 1) ? "* " : " ";
    }
    if (found != "key* type value ") throw SchemaError{"unexpected preferences table columns: " + found};
}

// A row that breaks the schema's rules can only come from outside; it is skipped, not trusted.
bool ReadValue(sqlite3_stmt* rows, Entry& entry) {
    // The type name and the storage class have to agree, because the table's CHECK covers only the
    // name: an 'int' row holding TEXT falls through to the final false. On false, `entry` may be
    // partly filled and its value must not be used.
    std::string type = ColumnText(rows, 1);
    int storage = sqlite3_column_type(rows, 2);
    if (type == "int" && storage == SQLITE_INTEGER) {
        std::int64_t value = sqlite3_column_int64(rows, 2);
        // An integer outside 32 bits is refused, not wrapped: 2147483648 would otherwise read back
        // as -2147483648.
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            return false;
        entry.type = ValueType::Int;
        entry.intValue = static_cast<std::int32_t>(value);
        return true;
    }
    if (type == "float" && storage == SQLITE_FLOAT) {
        entry.type = ValueType::Float;
        // BindValue widened the float to a double, which is exact, so narrowing gives back the
        // value that was written.
        entry.floatValue = static_cast<float>(sqlite3_column_double(rows, 2));
        return true;
    }
    if (type == "float" && storage == SQLITE_INTEGER) {
        // NaN is kept as its bit pattern (see BindValue).
        std::int64_t bits = sqlite3_column_int64(rows, 2);
        if (bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) return false;
        entry.type = ValueType::Float;
        entry.floatValue = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        // Only NaN is stored this way. 2143289344 (0x7fc00000) is a NaN and passes; 1065353216
        // (0x3f800000) is 1.0, which BindValue would have written as a REAL, so the row is
        // refused.
        return std::isnan(entry.floatValue);
    }
    if (type == "string" && storage == SQLITE_TEXT) {
        entry.type = ValueType::String;
        entry.stringValue = ColumnText(rows, 2);
        return true;
    }
    return false;
}

// Describes the value of an unreadable row. A blob is shown as hex, two digits a byte: the bytes
// 1f and 00 become x'1f00'.
std::string ValueText(sqlite3_stmt* rows, int column) {
    if (sqlite3_column_type(rows, column) != SQLITE_BLOB) return ColumnText(rows, column);
    static const char* const kHex = "0123456789abcdef";
    auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(rows, column));
    std::string text = "x'";
    for (int i = 0, n = sqlite3_column_bytes(rows, column); i < n; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text + "'";
}

void ReadEntries(sqlite3* db, PreferenceFile::OpenResult& result) {
    Statement rows = Prepare(db, "SELECT key, type, value FROM preferences ORDER BY key");
    int code;
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
        Entry entry;
        entry.key = ColumnText(rows.get(), 0);
        if (ReadValue(rows.get(), entry))
            result.entries.push_back(std::move(entry));
        else
            result.unreadable.push_back({entry.key, ColumnText(rows.get(), 1), ValueText(rows.get(), 2)});
    }
    // The loop also ends on an error. Throwing here keeps a half-read table from being reported as
    // Opened, although `result.entries` may already hold some rows.
    if (code != SQLITE_DONE) Throw(db, code);
}

// These names must match the CHECK in kCreateSchema and the comparisons in ReadValue; a name
// missing from the first makes the commit fail, one missing from the second makes the row
// unreadable.
const char* TypeName(ValueType type) {
    switch (type) {
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::String:
            return "string";
    }
    return "string";
}

void BindValue(sqlite3* db, sqlite3_stmt* statement, int index, const Entry& entry) {
    int code = SQLITE_OK;
    switch (entry.type) {
        case ValueType::Int:
            code = sqlite3_bind_int64(statement, index, entry.intValue);
            break;
        case ValueType::Float:
            // SQLite turns a NaN REAL into NULL, so NaN alone is stored as its bits to round-trip exactly.
            if (std::isnan(entry.floatValue))
                code = sqlite3_bind_int64(statement, index, std::bit_cast<std::uint32_t>(entry.floatValue));
            else
                code = sqlite3_bind_double(statement, index, static_cast<double>(entry.floatValue));
            break;
        case ValueType::String:
            // BindText throws by itself, so `code` stays SQLITE_OK on this path.
            BindText(db, statement, index, entry.stringValue);
            break;
    }
    if (code != SQLITE_OK) Throw(db, code);
}

// Failures that say the existing file itself cannot be read as a store.
bool IsFileFault(int code) {
    // The low byte is the primary code and extended codes add detail above it: SQLITE_CORRUPT_VTAB
    // is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
    switch (code & 0xff) {
        // Permissions, locks, read-only media and I/O errors say nothing about what the file holds.
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

// Why the file (or its folder, where SQLite keeps its journal) cannot be used as it is, or "".
std::string FileProblem(const fs::path& path, bool forWriting) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    // A file that does not exist is no problem here: Open creates it, and Read fails later when
    // SQLite cannot open it.
    if (ec && status.type() != fs::file_type::not_found) return "cannot look at it: " + ec.message();
    if (status.type() == fs::file_type::directory) return "a folder is in the save file's place";
    if (fs::exists(status) && status.type() != fs::file_type::regular) return "it is not a regular file";
    // A bare file name has an empty parent path, which access() would reject, so the current
    // folder stands in.
    fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    int mode = forWriting ? R_OK | W_OK : R_OK;
    if (fs::exists(status) && access(path.c_str(), mode) != 0)
        return std::string(forWriting ? "no permission to read and write it" : "no permission to read it") +
               " (" + std::strerror(errno) + ")";
    if (forWriting && access(folder.c_str(), W_OK | X_OK) != 0)
        return "its folder " + folder.string() + " cannot be written (" + std::strerror(errno) + ")";
    return {};
}

// A test seam: ARCHER_STORE_KILL_AT="N:step" kills the process at that step of its N-th commit
// (step: begin, written, committed), so crash tests can stop exactly there.
const std::string& KillTarget() {
    // The variable is read once, at the first call; changing it later in the process has no
    // effect.
    static const std::string target = [] {
        const char* text = std::getenv("ARCHER_STORE_KILL_AT");
        return std::string(text ? text : "");
    }();
    return target;
}

void KillPoint(const char* step) {
    const std::string& target = KillTarget();
    if (target.empty()) return;
    static std::atomic<int> commits = 0;  // counted over every writer thread of the process
    // Only "begin" advances the count, and the later steps reuse it: "2:written" lets the first
    // commit finish and stops the second before its COMMIT. SIGKILL cannot be caught, so no
    // destructor or rollback runs.
    int number = std::strcmp(step, "begin") == 0 ? ++commits : commits.load();
    if (target == std::to_string(number) + ":" + step) raise(SIGKILL);
}

}  // namespace

struct PreferenceFile::Connection {
    sqlite3* db = nullptr;
    Statement begin, commit, rollback, clear, upsert, remove;

    explicit Connection(sqlite3* handle) : db(handle) {}
    ~Connection() {
        // The statements are finalized by hand because members are destroyed only after this body.
        // sqlite3_close_v2 would otherwise find them still alive and put off the real close.
        begin.reset();
        commit.reset();
        rollback.reset();
        clear.reset();
        upsert.reset();
        remove.reset();
        sqlite3_close_v2(db);
    }
};

PreferenceFile::PreferenceFile(fs::path path, std::unique_ptr<Connection> connection)
    : path_(std::move(path)), connection_(std::move(connection)) {}

// Defaulted here, where Connection is a complete type, as deleting it through the unique_ptr
// requires.
PreferenceFile::~PreferenceFile() = default;

bool PreferenceFile::KillSeamArmed() {
    return !KillTarget().empty();
}

// Makes the same check as the start of Open, without opening or creating anything; an empty string
// means no problem was found.
std::string PreferenceFile::Inaccessible(const fs::path& path) {
    return FileProblem(path, true);
}

PreferenceFile::OpenResult PreferenceFile::Open(const fs::path& path) {
    OpenResult result;
    result.reason = FileProblem(path, true);
    if (!result.reason.empty()) return result;
    // The connection is handed to the store's writer thread.
    if (sqlite3_threadsafe() == 0) {
        result.reason = "this SQLite library is built without thread support";
        return result;
    }
    std::error_code ignored;
    // Asked before opening, since SQLITE_OPEN_CREATE may create the file. The catch below needs to
    // know whether a faulty file was there beforehand.
    bool existed = fs::exists(path, ignored);
    sqlite3* handle = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle must be closed even when opening failed.
    auto connection = std::make_unique<Connection>(handle);
    try {
        if (code != SQLITE_OK) Throw(handle, code);
        sqlite3* db = connection->db;
        sqlite3_extended_result_codes(db, 1);
        // Waits up to two seconds for a lock held by another connection before giving up with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db, 2000);
        // SQLite may fall back to a read-only connection when it cannot open the file for writing.
        // Stopping here reports that at opening and not at the first commit.
        if (sqlite3_db_readonly(db, "main") == 1) throw SqliteError{SQLITE_READONLY, "it can only be read"};
        // One file at rest. FULL syncs every commit; EXTRA also syncs the folder once the journal is
        // unlinked, without which a power cut right after a commit can bring the journal back and roll
        // that commit back.
        Exec(db, "PRAGMA journal_mode = DELETE");
        Exec(db, "PRAGMA synchronous = EXTRA");
        CheckIntegrity(db);
        // Only a blank database, with no schema objects and both marks zero, gets the table; a
        // zero-length file counts as one. Anything else has to pass CheckSchema, so a foreign
        // database is never written to as if it were new.
        if (QueryInt(db, "SELECT count(*) FROM sqlite_schema") == 0 &&
            QueryInt(db, "PRAGMA application_id") == 0 && QueryInt(db, "PRAGMA user_version") == 0)
            CreateSchema(db);
        else
            CheckSchema(db);
        // Prepared only now because SQLite compiles against the existing schema: without the
        // table, the statements on preferences would fail.
        connection->begin = Prepare(db, "BEGIN IMMEDIATE");
        connection->commit = Prepare(db, "COMMIT");
        connection->rollback = Prepare(db, "ROLLBACK");
        connection->clear = Prepare(db, "DELETE FROM preferences");
        connection->upsert =
            Prepare(db,
                    "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
        connection->remove = Prepare(db, "DELETE FROM preferences WHERE key = ?1");
        ReadEntries(db, result);
    } catch (const SqliteError& error) {
        // NotAStore needs both a file that was there before and a fault in its content; a locked
        // file, for instance, is Unavailable. Returning destroys `connection`, which closes the
        // file.
        result.status = existed && IsFileFault(error.code) ? OpenStatus::NotAStore : OpenStatus::Unavailable;
        result.reason = error.message;
        return result;
    } catch (const SchemaError& error) {
        result.status = OpenStatus::NotAStore;
        result.reason = error.reason;
        return result;
    }
    result.status = OpenStatus::Opened;
    result.file.reset(new PreferenceFile(path, std::move(connection)));
    return result;
}

PreferenceFile::OpenResult PreferenceFile::Read(const fs::path& path) {
    OpenResult result;
    result.reason = FileProblem(path, false);
    if (!result.reason.empty()) return result;
    sqlite3* handle = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    // Lives on the stack with its prepared statements left empty, and closes the handle on each
    // way out, including a failed open.
    Connection connection(handle);
    try {
        if (code != SQLITE_OK) Throw(handle, code);
        sqlite3_extended_result_codes(handle, 1);
        sqlite3_busy_timeout(handle, 2000);
        CheckIntegrity(handle);
        if (QueryInt(handle, "SELECT count(*) FROM sqlite_schema") == 0 &&
            QueryInt(handle, "PRAGMA application_id") == 0 && QueryInt(handle, "PRAGMA user_version") == 0) {
            result.status = OpenStatus::Opened;  // an empty file: a store with nothing in it yet
            return result;
        }
        CheckSchema(handle);
        ReadEntries(handle, result);
    } catch (const SqliteError& error) {
        result.status = IsFileFault(error.code) ? OpenStatus::NotAStore : OpenStatus::Unavailable;
        result.reason = error.message;
        // Only a writer may roll the interrupted commit back, and reading must change nothing.
        if (error.code == SQLITE_READONLY_ROLLBACK)
            result.reason =
                "a save was cut off and its journal is beside the file; the game's next start rolls "
                "it back";
        return result;
    } catch (const SchemaError& error) {
        result.status = OpenStatus::NotAStore;
        result.reason = error.reason;
        return result;
    }
    result.status = OpenStatus::Opened;
    return result;
}

bool PreferenceFile::Commit(bool clearAll, const std::vector<Entry>& written,
                            const std::vector<std::string>& removed, std::string& error) {
    // The order below decides the outcome: clear, then write, then remove. With `clearAll`, only
    // the rows in `written` remain; a key in both lists ends up removed.
    Connection& c = *connection_;
    try {
        KillPoint("begin");
        // BEGIN IMMEDIATE takes the write lock up front, so a busy file fails here before any row
        // has been touched.
        Run(c.db, c.begin.get());
        if (clearAll) Run(c.db, c.clear.get());
        for (const Entry& entry : written) {
            BindText(c.db, c.upsert.get(), 1, entry.key);
            BindText(c.db, c.upsert.get(), 2, TypeName(entry.type));
            BindValue(c.db, c.upsert.get(), 3, entry);
            Run(c.db, c.upsert.get());
        }
        for (const std::string& key : removed) {
            BindText(c.db, c.remove.get(), 1, key);
            Run(c.db, c.remove.get());
        }
        KillPoint("written");
        Run(c.db, c.commit.get());
        KillPoint("committed");
        return true;
    } catch (const SqliteError& failure) {
        sqlite3_reset(c.upsert.get());
        sqlite3_reset(c.remove.get());
        // Autocommit is off only while a transaction is open. A failed BEGIN never opened one, and
        // some errors make SQLite roll back by itself; in both cases a ROLLBACK would fail. One
        // left open would make the next commit's BEGIN fail.
        if (!sqlite3_get_autocommit(c.db)) {
            sqlite3_step(c.rollback.get());
            sqlite3_reset(c.rollback.get());
        }
        // The message was copied when the error was thrown, so the rollback cannot have
        // overwritten it.
        error = failure.message;
        return false;
    }
}

}  // namespace engine
