#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/library.h"

// A small host: the driver's handles as C++ objects that know only the C interface. Text is UTF-8. Each object converts
// to its handle, for the calls that are not wrapped here, and must not outlive the Library.
namespace quillon::host {

// A status other than dsOk, with the driver's message.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Parameters = std::vector<std::pair<std::string, std::string>>;

std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view text);

// Parameters as the two arrays that the interface takes.
class ParameterArrays {
 public:
  explicit ParameterArrays(const Parameters& parameters);
  ParameterArrays(const ParameterArrays&) = delete;
  ParameterArrays& operator=(const ParameterArrays&) = delete;

  int32_t Count() const { return static_cast<int32_t>(texts_.size()); }

  std::vector<const DbxChar*> Names;
  std::vector<const DbxChar*> Values;

 private:
  std::vector<std::pair<std::u16string, std::u16string>> texts_;
};

// Closes its handle on destruction.
class Handle {
 public:
  Handle(Handle&& other) noexcept : dbx(other.dbx), handle_(std::exchange(other.handle_, nullptr)) {}
  ~Handle() { Close(); }

  operator DbxHandle() const { return handle_; }
  void Close();

  std::string Message() const;

  // Raises Failure unless `status`, that of a call on this handle, is dsOk.
  void Check(DbxStatus status) const;

  const Library& dbx;

 protected:
  explicit Handle(const Library& library, DbxHandle handle = nullptr) : dbx(library), handle_(handle) {}

  DbxHandle handle_;
};

class Driver : public Handle {
 public:
  // `parameters` include "GetDriverFunc".
  Driver(const Library& library, const Parameters& parameters);
};

struct Column {
  std::string Name;
  int32_t Type = 0;
  int32_t SubType = 0;
  int32_t Length = 0;
  int32_t Precision = 0;
  int32_t Scale = 0;
  int32_t Flags = 0;
};

// Null when an execution gave no result set. It must not outlive its command.
class Reader : public Handle {
 public:
  Reader(const Library& library, DbxHandle handle) : Handle(library, handle) {}

  std::vector<Column> Columns() const;
  bool Next() const;

  // A value of the current row as text, or nothing for NULL. It is read with the getter of the column's type, into a
  // buffer of just the size that the interface asks for.
  std::optional<std::string> Text(int32_t ordinal) const;

 private:
  Column ColumnAt(int32_t ordinal) const;
  std::string ReadBytes(int32_t ordinal, DbxBool& is_null) const;
  std::string ReadText(int32_t ordinal, DbxBool& is_null) const;
};

class Connection : public Handle {
 public:
  explicit Connection(const Driver& driver);

  void Connect(const Parameters& parameters) const;
};

class Command : public Handle {
 public:
  explicit Command(const Connection& connection, std::string_view type = "Dbx.SQL");

  void Prepare(std::string_view sql) const;

  // Declares an input parameter.
  void Declare(int32_t ordinal, int32_t type, int32_t subtype = xsNone, int64_t size = 0) const;

  Reader Execute() const;
  Reader Execute(std::string_view sql) const;
  int64_t RowsAffected() const;
};

// Runs texts such as "GetTables % Table View". The driver keeps their failures on the connection, which must therefore
// still be there when one is executed.
class MetaDataCommand : public Handle {
 public:
  explicit MetaDataCommand(const Connection& connection);

  Reader Execute(std::string_view text) const;

 private:
  const Connection& connection_;
};

}  // namespace quillon::host
