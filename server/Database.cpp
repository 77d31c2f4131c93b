#include "server/Database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include "platform/foundation/Log.h"

namespace keltar::devserver {

namespace {

// Must be called right after the failure, since a later call on the connection replaces the error
// text.
[[noreturn]] void raise(sqlite3* db, std::string_view what) {
  throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &stmt_, nullptr) != SQLITE_OK) {
    raise(db, "prepare " + std::string(sql));
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(std::initializer_list<SqlValue> values) {
  return bind(std::vector<SqlValue>(values));
}

// SQLite refuses to bind while a statement is in mid-run, hence the reset first. Clearing makes
// parameters missing from a shorter list NULL instead of leaving the previous caller's values.
Statement& Statement::bind(const std::vector<SqlValue>& values) {
  reset();
  sqlite3_clear_bindings(stmt_);
  int index = 1;
  for (const SqlValue& value : values) bindAt(index++, value);
  return *this;
}

Statement& Statement::bindAt(int index, const SqlValue& value) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::nullptr_t>(value)) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
    rc = sqlite3_bind_int64(stmt_, index, *number);
  } else {
    const std::string& text = std::get<std::string>(value);
    // SQLITE_TRANSIENT makes SQLite copy the text, because the parameter list is often a temporary
    // that is gone before the first step.
    rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) raise(db_, "bind");
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Copied before the reset so that it is the failed step's message; the reset leaves the cached
  // statement usable again.
  std::string message = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  throw DatabaseError("step: " + message);
}

void Statement::run() {
  while (step()) {
  }
  reset();
}

void Statement::reset() { sqlite3_reset(stmt_); }

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const {
  // The text is fetched before its byte count, so that the count is that of the converted text.
  // NULL gives an empty string; use optionalText to tell the two apart.
  const unsigned char* data = sqlite3_column_text(stmt_, column);
  if (!data) return {};
  return std::string(reinterpret_cast<const char*>(data),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::optional<std::string> Statement::optionalText(int column) const {
  if (isNull(column)) return std::nullopt;
  return text(column);
}

std::optional<std::int64_t> Statement::optionalInteger(int column) const {
  if (isNull(column)) return std::nullopt;
  return integer(column);
}

SqlValue Statement::value(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL: return nullptr;
    case SQLITE_INTEGER: return integer(column);
    default: return text(column);
  }
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string Statement::columnName(int column) const {
  const char* name = sqlite3_column_name(stmt_, column);
  return name ? name : "";
}

Database::Database(const std::filesystem::path& file) {
  keepOwnerOnly(file);
  if (sqlite3_open_v2(file.string().c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw DatabaseError("open " + file.string() + ": " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
  try {
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=NORMAL");
    // Checkpoints copy each changed page back once, however often it changed: a larger WAL
    // makes the frequent small commits of play-time reports cheaper.
    execute("PRAGMA wal_autocheckpoint=10000");
    execute("PRAGMA foreign_keys=ON");
  } catch (const DatabaseError&) {
    sqlite3_close(db_);  // a file that is not a database: no destructor runs for a failed constructor
    throw;
  }
}

std::string databaseRefusal(const DatabaseError& error) {
  platform::log(std::string("keltar-devserver: a change was refused: ") + error.what());
  std::string_view what = error.what();
  if (what.find("UNIQUE") != std::string_view::npos) return "a row with the same key exists";
  if (what.find("FOREIGN KEY") != std::string_view::npos) return "a row it refers to is missing, or other rows refer to it";
  if (what.find("NOT NULL") != std::string_view::npos) return "a required value is missing";
  return "the database refused the change";
}

// The file holds password hashes and the server's secrets: readable by its owner only. SQLite
// gives its WAL and SHM files the database file's mode, so the file is made (or set) 0600 first.
void Database::keepOwnerOnly(const std::filesystem::path& file) {
  if (file.empty() || file == ":memory:") return;
  int made = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (made >= 0) ::close(made);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::path path = file.string() + suffix;
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
  }
}

Database::~Database() {
  // The statements must be finalized first: sqlite3_close refuses to close a connection that still
  // has some.
  cache_.clear();
  sqlite3_close(db_);
}

// The map holds pointers, so a returned reference stays valid while the cache grows.
Statement& Database::prepared(std::string_view sql) {
  auto found = cache_.find(std::string(sql));
  if (found != cache_.end()) return *found->second;
  auto statement = std::make_unique<Statement>(db_, sql);
  Statement& result = *statement;
  cache_.emplace(std::string(sql), std::move(statement));
  return result;
}

int Database::run(std::string_view sql, std::initializer_list<SqlValue> params) {
  return run(sql, std::vector<SqlValue>(params));
}

int Database::run(std::string_view sql, const std::vector<SqlValue>& params) {
  prepared(sql).bind(params).run();
  return changes();
}

void Database::execute(std::string_view sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw DatabaseError(std::string(sql.substr(0, 40)) + ": " + text);
  }
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Database::changes() const { return sqlite3_changes(db_); }

Query::Query(Database& db, std::string_view sql, std::initializer_list<SqlValue> params)
    : statement_(db.prepared(sql)) {
  statement_.bind(params);
}

Query::Query(Database& db, std::string_view sql, const std::vector<SqlValue>& params)
    : statement_(db.prepared(sql)) {
  statement_.bind(params);
}

Query::~Query() { statement_.reset(); }

// IMMEDIATE takes the write lock at once, so a conflict with another writer shows here and not
// halfway through the work.
Transaction::Transaction(Database& db) : db_(db) { db_.execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (done_) return;
  try {
    db_.execute("ROLLBACK");
  } catch (const DatabaseError&) {
    // The connection already rolled the transaction back.
  }
}

void Transaction::commit() {
  db_.execute("COMMIT");
  // Reached only when COMMIT succeeded; if it throws, the destructor still attempts the rollback.
  done_ = true;
}

}  // namespace keltar::devserver
