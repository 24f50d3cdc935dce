#include <gmock/gmock.h>

#include <array>
#include <bit>
#include <limits>

#include "interface/fixture.h"
#include "interface/pascal_settings.h"
#include "interface/traced_host.h"
#include "platform/bcd.h"
#include "platform/date_time_text.h"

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

// Such a call runs with the host's settings as they are, and masks them only to report its failure.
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
      // Copied as it is, or converted masked.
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

// The sending thread is started by the first traced connection, and ends when the library is unloaded.
class FloatingPointThreads : public TracedHostTest {
 protected:
  static int32_t DBX_CALL Record(void* seen, int32_t /*category*/, const DbxChar* /*text*/) {
    static_cast<std::vector<FloatSettings>*>(seen)->push_back(CurrentFloatSettings());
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

}  // namespace
}  // namespace quillon::host
