#include <gmock/gmock.h>

#include <array>
#include <bit>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/fixtures.h"
#include "interface/fixture.h"
#include "interface/pascal_settings.h"
#include "interface/traced_host.h"
#include "platform/bcd.h"
#include "platform/date_time_text.h"
#include "platform/scope_exit.h"

namespace quillon::host {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSignalingNaN = std::numeric_limits<double>::signaling_NaN();  // any look at it is invalid

// Runs `call` with a Pascal program's settings, expects them back as they were, and gives its text, "NULL", or
// "failed: " and the message.
template <typename Call>
std::string AsPascalHost(Call&& call) {
  std::string outcome;
  FloatSettings before;
  FloatSettings after;
  {
    const PascalSettings pascal;
    before = CurrentFloatSettings();
    try {
      outcome = call().value_or("NULL");
    } catch (const Failure& failure) {
      outcome = std::string("failed: ") + failure.what();
    }
    after = CurrentFloatSettings();
  }
  EXPECT_EQ(after, before) << "after " << outcome;
  return outcome;
}

class PascalHost : public HostTest {
 protected:
  std::string Select(const std::string& sql) const {
    return AsPascalHost([&] {
      const Reader reader = command.Execute(sql);
      reader.Next();
      return reader.Text(0);
    });
  }

  // Reads parameter 0 with `getter` into a `Value`, and shows it.
  template <typename Value, typename Pointer, typename Show>
  std::string Get(DbxStatus(DBX_CALL* getter)(DbxHandle, int32_t, Pointer*, DbxBool*), Show show) const {
    return AsPascalHost([&]() -> std::optional<std::string> {
      Value value{};
      DbxBool is_null = 0;
      command.Check(getter(command, 0, reinterpret_cast<Pointer*>(&value), &is_null));
      if (is_null) return std::nullopt;
      return show(value);
    });
  }

  const Connection connection = Connect();
  const Command command{connection};
};
QUILLON_IN_BOTH_MODES(PascalHost);

TEST_P(PascalHost, ValuesPastTheRangeOfADoubleGiveWhatTheEngineGives) {
  const struct {
    const char* sql;
    const char* outcome;
  } cases[] = {
      {"SELECT 1e308*10", "inf"},
      {"SELECT -1e308*10", "-inf"},
      {"SELECT round(1e308*10, 2)", "inf"},
      {"SELECT sum(v) FROM (SELECT 1e308 AS v UNION ALL SELECT 1e308)", "inf"},
      {"SELECT avg(v) FROM (SELECT 1e308 AS v UNION ALL SELECT 1e308)", "inf"},
      {"SELECT printf('%.2f', 1e308*10)", "Inf"},
      {"SELECT printf('%d', 1e308*10)", "9223372036854775807"},
      {"SELECT CAST(1e308*10 AS INTEGER)", "9223372036854775807"},
      {"SELECT CAST(-1e308*10 AS INTEGER)", "-9223372036854775808"},
      {"SELECT CAST('1e400' AS REAL)", "inf"},
      {"SELECT 1/0.0", "NULL"},
      {"SELECT 1e308*10 - 1e308*10", "NULL"},
      {"SELECT datetime(1e308*10)", "NULL"},
  };
  for (const auto& c : cases) EXPECT_EQ(Select(c.sql), c.outcome) << c.sql;
}

// Reading a row at hand leaves the host's settings as they are, but without FetchAll the engine computes each block
// of rows while the host moves to its first.
TEST_P(PascalHost, RowsThatTheEngineComputesWhileTheyAreReadDoNotTrap) {
  for (const char* fetch_all : {"True", "False"}) {
    const Connection reading = Connect({{"FetchAll", fetch_all}});
    const Command overflowing(reading);
    EXPECT_EQ(AsPascalHost([&] {
                const Reader reader = overflowing.Execute(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                    "SELECT i, i * 1e308 * 10, 'row ' || i FROM n");
                std::string last;
                while (reader.Next()) last = *reader.Text(0) + " " + *reader.Text(1) + " " + *reader.Text(2);
                return std::optional(last);
              }),
              "100 inf row 100")
        << fetch_all;
  }
}

// Such a call runs with the host's settings as they are, and loads the library's only to report its failure.
TEST_P(PascalHost, ACallThatOnlyCopiesFailsAsAnyOther) {
  const Reader reader = command.Execute("SELECT 'text' AS a");
  const auto get_int32 = [&](int32_t ordinal) {
    return AsPascalHost([&]() -> std::optional<std::string> {
      int32_t value = 0;
      DbxBool is_null = 0;
      reader.Check(dbx.DBXRow_GetInt32(reader, ordinal, &value, &is_null));
      return is_null ? std::nullopt : std::optional(std::to_string(value));
    });
  };
  EXPECT_EQ(get_int32(0), "NULL");  // before the first row
  reader.Next();
  EXPECT_EQ(get_int32(0), "failed: Column a cannot be read as the requested type");
  EXPECT_THAT(get_int32(1), testing::StartsWith("failed: "));

  const Command setting(connection);
  setting.Prepare("SELECT ?");
  setting.Declare(0, xtZString);
  EXPECT_EQ(AsPascalHost([&] {
              setting.Check(dbx.DBXWritableRow_SetString(setting, 0, "x", -1));
              return std::optional<std::string>("set");
            }),
            "failed: The length of the text is out of range");
}

// A text or bytes are copied for a parameter of any type, and the engine takes them as they are.
TEST_P(PascalHost, ATextOrBytesForANumberOrADateIsBoundAsItIs) {
  for (const int32_t type : {xtFloat, xtFmtBcd, xtInt32, xtDate, xtTimeStamp}) {
    const Command binding(connection);
    binding.Prepare("SELECT typeof(?1) || ' ' || ?1, typeof(?2) || ' ' || hex(?2)");
    binding.Declare(0, type);
    binding.Declare(1, type);
    EXPECT_EQ(AsPascalHost([&] {
                binding.Check(dbx.DBXWritableRow_SetString(binding, 0, "1e400", 5));
                const uint8_t bytes[] = {0xFF, 0x00};
                binding.Check(dbx.DBXWritableRow_SetBytes(binding, 1, 0, bytes, 2, 0, 2));
                const Reader reader = binding.Execute();
                reader.Next();
                return std::optional(*reader.Text(0) + ", " + *reader.Text(1));
              }),
              "text 1e400, blob FF00")
        << type;
  }
}

TEST_P(PascalHost, AnInfiniteValueInAColumnOfEachTypeIsReadOrRefused) {
  const std::string out_of_dates = "failed: The date is outside the years 1 to 9999";
  const struct {
    const char* declared;
    std::string positive, negative;
  } cases[] = {
      {"SMALLINT", "failed: The value 9223372036854775807 of column \"a\" does not fit a 16-bit field",
       "failed: The value -9223372036854775808 of column \"a\" does not fit a 16-bit field"},
      {"INTEGER", "failed: The value 9223372036854775807 of column \"a\" does not fit a 32-bit field",
       "failed: The value -9223372036854775808 of column \"a\" does not fit a 32-bit field"},
      {"BIGINT", "9223372036854775807", "-9223372036854775808"},
      {"REAL", "inf", "-inf"},
      {"NUMERIC(10,2)", "inf", "-inf"},
      {"MONEY", "inf", "-inf"},
      {"BOOLEAN", "True", "True"},
      {"DATE", out_of_dates, out_of_dates},
      {"TIME", out_of_dates, out_of_dates},
      {"DATETIME", out_of_dates, out_of_dates},
      {"VARCHAR(9)", "Inf", "-Inf"},
      {"TEXT", "Inf", "-Inf"},
  };
  for (const auto& c : cases) {
    const std::string table = std::string("DROP TABLE IF EXISTS t; CREATE TABLE t(a ") + c.declared + "); ";
    EXPECT_EQ(Select(table + "INSERT INTO t VALUES(1e308*10); SELECT a FROM t"), c.positive) << c.declared;
    EXPECT_EQ(Select(table + "INSERT INTO t VALUES(-1e308*10); SELECT a FROM t"), c.negative) << c.declared;
  }
}

TEST_P(PascalHost, AnInfiniteOrUndefinedParameterIsBoundAsTheEngineTakesItOrRefused) {
  const struct {
    int32_t type;
    double value;
    const char* bound;
  } cases[] = {
      {xtFloat, kInfinity, "Inf"},
      {xtFloat, -kInfinity, "-Inf"},
      {xtFloat, kNaN, "NULL"},
      {xtFmtBcd, kInfinity, "Inf"},
      {xtInt64, -kInfinity, "-Inf"},
      {xtDateTime, kNaN, "NULL"},
      {xtTimeStamp, kInfinity, "failed: 'INF' is not a valid integer value"},
      {xtTimeStamp, kNaN, "failed: 'NAN' is not a valid integer value"},
      // Copied as it is, or converted in the library's settings.
      {xtFloat, kSignalingNaN, "NULL"},
      {xtTimeStamp, kSignalingNaN, "failed: 'NAN' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        AsPascalHost([&] {
          command.Check(dbx.DBXParameterRow_SetParameterType(command, 0, u"p", 0, drInput, c.type, xsNone, 0, 0, 0));
          command.Check(dbx.DBXWritableRow_SetDouble(command, 0, c.value));
          return std::optional(Rows(command.Execute("SELECT quote(?)")));
        }),
        c.bound)
        << c.type << " " << c.value;
  }
}

TEST_P(PascalHost, AnInfiniteOrUndefinedParameterIsReadBackOrRefused) {
  const auto overflow = [](const char* type) {
    return std::string("failed: Overflow while converting variant of type (Double) into type (") + type + ")";
  };
  const std::string out_of_dates = "failed: The date is outside the years 1 to 9999";
  for (const double value : {kInfinity, -kInfinity, kNaN}) {
    SCOPED_TRACE(value);
    command.Check(dbx.DBXParameterRow_SetParameterType(command, 0, u"p", 0, drInput, xtFloat, xsNone, 32, 0, 0));
    command.Check(dbx.DBXWritableRow_SetDouble(command, 0, value));
    const auto show_number = [](auto number) { return std::to_string(number); };
    EXPECT_EQ(Get<DbxBcd>(dbx.DBXRow_GetBcd,
                          [](DbxBcd bcd) { return ToUtf8(BcdToStr(std::bit_cast<TBcdValue>(bcd), u'.')); }),
              overflow("FMTBcd"));
    EXPECT_EQ(Get<DbxTimeStamp>(dbx.DBXRow_GetTimeStamp,
                                [](DbxTimeStamp stamp) {
                                  return ToUtf8(FormatDateTime(u"yyyy-mm-dd", std::bit_cast<TSQLTimeStamp>(stamp), {}));
                                }),
              overflow("SQLTimeStamp"));
    EXPECT_EQ(Get<int64_t>(dbx.DBXRow_GetInt64, show_number), overflow("Int64"));
    EXPECT_EQ(Get<int32_t>(dbx.DBXRow_GetInt32, show_number), overflow("Int64"));
    EXPECT_EQ(Get<int32_t>(dbx.DBXRow_GetDate, show_number), out_of_dates);
    EXPECT_EQ(Get<int32_t>(dbx.DBXRow_GetTime, show_number), out_of_dates);
    using Text = std::array<DbxChar, 33>;
    EXPECT_EQ(Get<Text>(dbx.DBXRow_GetWideString, [](const Text& text) { return ToUtf8(text.data()); }),
              value < 0   ? "-INF"
              : value > 0 ? "INF"
                          : "NAN");
  }
}

TEST_P(PascalHost, EachFactoryHandsOutItsDriver) {
  const struct {
    const char* name;
    DbxStatus(DBX_CALL* factory)(const DbxChar*, const DbxChar*, DbxHandle*);
  } cases[] = {{"getSQLDriverSQLite", dbx.getSQLDriverSQLite},
               {"getSQLDriverSQLiteDirect", dbx.getSQLDriverSQLiteDirect}};
  for (const auto& c : cases) {
    EXPECT_EQ(AsPascalHost([&] {
                DbxHandle handle = nullptr;
                const DbxStatus status = c.factory(u"", u"", &handle);
                return std::optional(std::to_string(status) + (handle ? " and a driver" : ""));
              }),
              "0 and a driver")
        << c.name;
  }
  EXPECT_EQ(AsPascalHost([&] {
              const Driver other(dbx, DriverParameters(GetParam()));
              const Connection other_connection(other);
              other_connection.Connect({{"Database", ":memory:"}});
              return std::optional(Query(other_connection, "SELECT 1e308*10"));
            }),
            "inf");
}

TEST_P(PascalHost, AHostWithEveryExceptionMaskedGetsItsSseFlagsAndControlWordsBack) {
  for (const char* sql : {"SELECT 1e308*10", "SELECT CAST('1e400' AS REAL)", "SELECT printf('%.2f', 1e308*10)"}) {
    volatile double inexact = 1;
    inexact = inexact / 3;
    const FloatSettings before = CurrentFloatSettings();
    Query(connection, sql);
    const FloatSettings after = CurrentFloatSettings();
    EXPECT_EQ(after.sse, before.sse) << sql;
    EXPECT_EQ(after.x87_control, before.x87_control) << sql;
  }
}

// Hosts whose floating-point settings are not C's, each as its x87 control word and MXCSR.
struct HostKind {
  const char* name;
  uint16_t x87;
  uint32_t sse;
};
constexpr HostKind kCProgram{"a C program", 0x037f, 0x1f80};
constexpr HostKind kOtherHosts[] = {
    {"53-bit precision, as in a program of Microsoft's compiler", 0x027f, 0x1f80},
    {"24-bit precision, as Direct3D leaves it", 0x107f, 0x1f80},
    {"rounding toward zero", 0x0f7f, 0x7f80},
    {"rounding up", 0x0b7f, 0x5f80},
    {"rounding down", 0x077f, 0x3f80},
    {"denormals flushed to zero and read as zero", 0x037f, 0x9fc0},
    {"a Pascal program", 0x1332, 0x1900},
    {"a Pascal program at double precision", 0x1232, 0x1900},
};

// A value's bytes in hexadecimal, read from memory, where no floating-point instruction touches them.
template <typename Value>
std::string Hex(const Value& value) {
  return ToHex({reinterpret_cast<const uint8_t*>(&value), sizeof value});
}

class OtherHosts : public HostTest {
 protected:
  // Runs `call` with `host`'s control words, and expects them back as they were, flags and all. A C program is left
  // the x87 flags that the library raised, none of which can trap there.
  template <typename Call>
  static auto AsHost(const HostKind& host, Call&& call) {
    const HostControlWords words(host.x87, host.sse);
    const FloatSettings before = CurrentFloatSettings();
    const ScopeExit check([&] {
      FloatSettings after = CurrentFloatSettings();
      if (&host == &kCProgram) after.x87_flags = before.x87_flags;
      EXPECT_EQ(after, before) << "as " << host.name;
    });
    return call();
  }

  // What a getter wrote, in hexadecimal.
  template <typename Value, typename Pointer>
  static std::string Got(const Handle& row, DbxStatus(DBX_CALL* getter)(DbxHandle, int32_t, Pointer*, DbxBool*)) {
    Value value{};
    DbxBool is_null = 0;
    row.Check(getter(row, 0, reinterpret_cast<Pointer*>(&value), &is_null));
    return is_null ? "NULL" : Hex(value);
  }

  // The double in the first column of the first row, each call made as `host`.
  std::string FirstDouble(const HostKind& host, const Command& from, const std::string& sql = "") const {
    Reader reader = AsHost(host, [&] { return sql.empty() ? from.Execute() : from.Execute(sql); });
    AsHost(host, [&] { reader.Next(); });
    std::string read = AsHost(host, [&] { return Got<double>(reader, dbx.DBXRow_GetDouble); });
    AsHost(host, [&] { reader.Close(); });
    return read;
  }

  // Each text's double, and parameters that the driver converts, bound or read back, on a connection of the host's
  // own: a connection keeps what it compiled.
  std::vector<std::string> ReadAll(const HostKind& host) const {
    const Connection connection = Connect();
    const Command command(connection);
    std::vector<std::string> read;
    for (const auto& text : kTexts) read.push_back(std::string(text.sql) + ": " + FirstDouble(host, command, text.sql));

    const struct {
      const char* what;
      int32_t type;
      const char* sql;
      std::function<DbxStatus(DbxHandle)> set;
      std::function<std::string(const Command&)> get;  // null where the text's result is read
    } parameters[] = {
        {"0.1 as a BCD, times 3", xtFmtBcd, "SELECT ? * 3",
         [&](DbxHandle p) { return dbx.DBXWritableRow_SetDouble(p, 0, 0.1); }, nullptr},
        {"BCD 1.1 as a double", xtFloat, "SELECT ?",
         [&](DbxHandle p) { return dbx.DBXWritableRow_SetBcd(p, 0, kBcdOfOnePointOne); },
         [&](const Command& p) { return Got<double>(p, dbx.DBXRow_GetDouble); }},
        {"1/3 as a BCD", xtFmtBcd, "SELECT ?", [&](DbxHandle p) { return dbx.DBXWritableRow_SetDouble(p, 0, 1.0 / 3); },
         [&](const Command& p) { return Got<DbxBcd>(p, dbx.DBXRow_GetBcd); }},
    };
    for (const auto& parameter : parameters) {
      const Command on(connection);
      AsHost(host, [&] { on.Prepare(parameter.sql); });
      AsHost(host, [&] { on.Declare(0, parameter.type); });
      AsHost(host, [&] { on.Check(parameter.set(on)); });
      read.push_back(std::string(parameter.what) + ": " +
                     (parameter.get ? AsHost(host, [&] { return parameter.get(on); }) : FirstDouble(host, on)));
    }
    return read;
  }

  static constexpr struct {
    const char* sql;
    std::optional<double> value;  // where the compiler knows it
  } kTexts[] = {
      {"SELECT 1e308", 1e308},
      {"SELECT 1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"SELECT 1.1", 1.1},
      {"SELECT 0.1 + 0.2", 0.1 + 0.2},
      {"SELECT CAST('1e19' AS REAL)", 1e19},
      {"SELECT julianday('2020-01-01 00:00:00.001')", std::nullopt},
      {"SELECT 1e308 * 10", kInfinity},
      {"SELECT 1.8e308", kInfinity},
      {"SELECT 1.0 / 3", 1.0 / 3},
      {"SELECT 4.9e-324", 4.9e-324},
      {"SELECT 1e-310 * 1e10", std::nullopt},
  };
  const DbxBcd kBcdOfOnePointOne = std::bit_cast<DbxBcd>(StrToBcd(u"1.1", u'.'));
};
QUILLON_IN_BOTH_MODES(OtherHosts);

TEST_P(OtherHosts, ReadWhatACProgramReadsAndGetTheirSettingsBack) {
  const std::vector<std::string> in_c = ReadAll(kCProgram);
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    if (kTexts[i].value) {
      EXPECT_EQ(in_c[i], std::string(kTexts[i].sql) + ": " + Hex(*kTexts[i].value));
    }
  }
  for (const HostKind& host : kOtherHosts) EXPECT_EQ(ReadAll(host), in_c) << "as " << host.name;
}

// The sending thread is started by the first traced connection, and ends when the library is unloaded.
class FloatingPointThreads : public TracedHostTest {
 protected:
  static int32_t DBX_CALL Record(void* seen, int32_t /*category*/, const DbxChar* /*text*/) {
    static_cast<std::vector<FloatSettings>*>(seen)->push_back(CurrentFloatSettings());
    return 0;
  }

  // Resets the units as code in Pascal may, to its run-time library's defaults, and tells how it left them.
  static int32_t DBX_CALL UnmaskAsPascal(void* left, int32_t /*category*/, const DbxChar* /*text*/) {
    UnmaskPascalExceptions();
    *static_cast<FloatSettings*>(left) = CurrentFloatSettings();
    return 0;
  }

  // At a failure, unmasks as C code may, and computes in the x87 unit, which traps where the flag of an unmasked
  // exception is raised.
  static int32_t DBX_CALL UnmaskAtAFailureAndCompute(void* /*info*/, int32_t /*category*/, const DbxChar* text) {
    if (!std::u16string_view(text).starts_with(u"Error: ")) return 0;
    UnmaskKeepingFlags();
    volatile long double x87 = 2;
    x87 = x87 * x87;
    return 0;
  }

  Listener monitor;
};

TEST_F(FloatingPointThreads, TheCallbackSeesTheHostsSettingsAndLoadingAndUnloadingKeepThem) {
  std::vector<FloatSettings> seen;
  FloatSettings host;
  Unload();
  EXPECT_EQ(AsPascalHost([&] {
              host = CurrentFloatSettings();
              Load();
              const Connection connection(*driver);
              connection.Check(dbx->DBXConnection_SetCallbackEvent(connection, &seen, Record));
              connection.Connect(TracingTo(monitor));
              return std::optional(Query(connection, "SELECT 1e308*10"));
            }),
            "inf");
  EXPECT_THAT(seen, testing::Not(testing::IsEmpty()));
  EXPECT_THAT(seen, testing::Each(host));
  AsPascalHost([&] {
    Unload();
    return std::optional<std::string>();
  });
}

// The call goes on in the library's settings, and gives the host the settings that the callback left.
TEST_F(FloatingPointThreads, ACallbackThatUnmasksInAHostThatMasksTrapsNothingAfterIt) {
  const HostControlWords test_settings(kCProgram.x87, kCProgram.sse);  // which the callback changes, until the end
  FloatSettings left;
  const Connection connection(*driver);
  connection.Check(dbx->DBXConnection_SetCallbackEvent(connection, &left, UnmaskAsPascal));
  connection.Connect(TracingTo(monitor));
  const Command command(connection);
  const Reader reader = [&] {
    const HostControlWords c_program(kCProgram.x87, kCProgram.sse);
    Reader executed = command.Execute("SELECT 1e308 * 10");
    EXPECT_EQ(CurrentFloatSettings(), left);
    return executed;
  }();
  reader.Next();
  EXPECT_EQ(reader.Text(0), "inf");
}

// The library does not keep the x87 flags of such a host, and so clears those that it raised before a callback.
TEST_F(FloatingPointThreads, ACallbackInAHostThatMasksFindsNoFlagOfTheLibraryToTrapOn) {
  const HostControlWords test_settings(kCProgram.x87, kCProgram.sse);  // which the callback changes, until the end
  const Connection connection(*driver);
  connection.Connect(TracingTo(monitor));
  connection.Check(dbx->DBXConnection_SetCallbackEvent(connection, nullptr, UnmaskAtAFailureAndCompute));
  const Command command(connection);
  // Reading 1.8e308 raises overflow in the x87 unit, and the second row fails.
  EXPECT_EQ(Refusal([&] {
              const HostControlWords c_program(kCProgram.x87, kCProgram.sse);
              command.Execute(
                  "SELECT 1.8e308 * v, abs(w) FROM (SELECT 1 AS v, 1 AS w UNION ALL "
                  "SELECT 1, -9223372036854775807 - 1)");
            }),
            "integer overflow");
}

}  // namespace
}  // namespace quillon::host
