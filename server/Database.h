#pragma once
// A small wrapper over one SQLite connection: prepared statements with bound parameters only.
// Not thread-safe by itself; ServerContext serialises access (withDb, and the group commit
// under the same lock).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace keltar::devserver {

// Thrown by the wrapper on any SQLite error; caught at the request boundary.
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a reply may say of a refused change: the kind of constraint broken, never the statement
// or the names in it. The whole error goes to the log.
std::string databaseRefusal(const DatabaseError& error);

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds the parameters in order (1-based in SQL), replacing earlier bindings.
  Statement& bind(std::initializer_list<SqlValue> values);
  Statement& bind(const std::vector<SqlValue>& values);
  Statement& bindAt(int index, const SqlValue& value);
  // Runs to the next row; false when done.
  bool step();
  // Runs to completion, then resets.
  void run();
  void reset();

  bool isNull(int column) const;
  std::int64_t integer(int column) const;
  std::string text(int column) const;
  std::optional<std::string> optionalText(int column) const;
  std::optional<std::int64_t> optionalInteger(int column) const;
  // The column as stored: NULL, an integer or a text (other types read as text).
  SqlValue value(int column) const;
  int columnCount() const;
  std::string columnName(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  // Opens (creating) the file in WAL mode with synchronous=NORMAL and foreign keys on.
  explicit Database(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // A statement kept for the life of the connection, prepared once per SQL text.
  Statement& prepared(std::string_view sql);
  // Runs a statement with parameters to completion; gives the number of changed rows.
  int run(std::string_view sql, std::initializer_list<SqlValue> params = {});
  int run(std::string_view sql, const std::vector<SqlValue>& params);
  // Statements without parameters (schema, pragmas, transactions).
  void execute(std::string_view sql);
  std::int64_t lastInsertId() const;
  int changes() const;

 private:
  // Creates the file (or sets it and its WAL and SHM files) readable and writable by its owner only.
  static void keepOwnerOnly(const std::filesystem::path& file);
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
};

// The rows of one prepared statement; the statement is reset when the query ends, so no read
// stays open. Two live queries must not share one SQL text.
class Query {
 public:
  Query(Database& db, std::string_view sql, std::initializer_list<SqlValue> params = {});
  Query(Database& db, std::string_view sql, const std::vector<SqlValue>& params);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  bool next() { return statement_.step(); }
  bool isNull(int column) const { return statement_.isNull(column); }
  std::int64_t integer(int column) const { return statement_.integer(column); }
  std::string text(int column) const { return statement_.text(column); }
  std::optional<std::string> optionalText(int column) const { return statement_.optionalText(column); }
  std::optional<std::int64_t> optionalInteger(int column) const {
    return statement_.optionalInteger(column);
  }
  SqlValue value(int column) const { return statement_.value(column); }
  int columnCount() const { return statement_.columnCount(); }
  std::string columnName(int column) const { return statement_.columnName(column); }

 private:
  Statement& statement_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace keltar::devserver
