/*
 * Drives command parameters through the driver's C function table and checks both ends of their
 * path: the SQL literal that the engine receives, and the value that the row getters give back.
 * The fixture declares a parameter, runs a deferred setter on it, then executes a query with a
 * marker or reads the parameter directly. Many tests reuse the fixture's one command, so a
 * declaration or value from an earlier step is still there in the next. Check handles statuses
 * that must succeed; expected failures are compared as status codes or caught as text by Refusal.
 */
#include <gmock/gmock.h>

#include <bit>
#include <functional>

#include "interface/fixture.h"
#include "platform/bcd.h"

namespace quillon::host {
namespace {

// Counts days with 1 January of year 1 as day 1, so day 0 lies before the first date and can serve
// as a refused value.
constexpr int32_t kDay = 737390;       // 2019-11-27
// Milliseconds since midnight: (12 * 3600 + 34 * 60 + 56) * 1000 = 45296000.
constexpr int32_t kTime = 45'296'000;  // 12:34:56
constexpr DbxTimeStamp kStamp = {2019, 11, 27, 12, 34, 56, 0};
constexpr uint8_t kBytes[] = {0, 1, 0xFF};

using Setter = std::function<DbxStatus(DbxHandle row)>;

// Calls a setter for ordinal 0.
template <typename Function, typename... Values>
Setter Set(Function function, Values... values) {
  // The lambda copies its values, but of a pointer only the address. What a pointer argument
  // refers to, such as kStamp, kBytes or a local string, must therefore outlive the setter, which
  // runs later than the line that builds it.
  return [=](DbxHandle row) { return function(row, 0, values...); };
}

// The bit cast compiles only while DbxBcd and the library's type have the same size and are both
// trivially copyable. The separator is passed explicitly, so the tests' literals can be written
// with a point.
DbxBcd Bcd(std::u16string_view text) { return std::bit_cast<DbxBcd>(StrToBcd(text, u'.')); }

struct Declaration {
  int32_t type;
  int32_t subtype = xsNone;
  int64_t size = 0;
  int64_t precision = 0;
  int32_t scale = 0;
  int32_t direction = drInput;
};

class Params : public HostTest {
 protected:
  struct Case {
    Declaration declared;
    Setter set;
    const char* literal;
  };

  // Goes through Check, so a declaration that the driver refuses ends the step here. A test that
  // expects that wraps the call in Refusal.
  void Declare(const Declaration& d) {
    command.Check(dbx.DBXParameterRow_SetParameterType(command, 0, u"p", 0, d.direction, d.type, d.subtype, d.size,
                                                       d.precision, d.scale));
  }

  // Declares first, because the declared type decides what the setter's argument means: SetInt32
  // with 737390 arrives as '2019-11-27' under xtDate, while 70000 under xtInt16 stays the number
  // 70000.
  void Assign(const Declaration& declared, const Setter& set) {
    Declare(declared);
    command.Check(set(command));
  }

  // What the engine gets, as an SQL literal.
  std::string Bound() { return Rows(command.Execute("SELECT quote(?)")); }

  // All cases use one parameter, which is thereby declared again with every other type.
  void ExpectBound(std::initializer_list<Case> cases) {
    // The parameter is not reset between cases, so each one starts from the type and value that
    // the case before it left behind.
    for (const Case& c : cases) {
      Assign(c.declared, c.set);
      EXPECT_EQ(Bound(), c.literal) << "case " << &c - cases.begin();
    }
  }

  // The parameter's bytes, as many as its size says, and "(and more)" where the getter wrote beyond them.
  std::string HeldBytes() {
    // The size asked for here is that of the value now held, not the declared one: after "a first
    // value" is set under a declared size of 100, the tests need 13 to come back.
    int32_t type = 0, subtype = 0, scale = 0;
    DbxBool nullable = 0;
    int64_t size = 0, precision = 0;
    command.Check(dbx.DBXCommand_GetParameterType(command, 0, &type, &subtype, &size, &precision, &scale, &nullable));
    constexpr char kUnwritten = '\x7F';
    // Fills the buffer with a marker byte to find out how far the getter wrote, since its count
    // does not tell. With a size of 13 the buffer has 100 bytes, and the 87 behind the value must
    // still be markers. A stray byte that happens to equal 0x7F would go unnoticed, so test values
    // should not contain it.
    std::string bytes(std::max<int64_t>(size, kBufferSize), kUnwritten);
    int64_t count = 0;
    DbxBool is_null = 0;
    command.Check(dbx.DBXRow_GetBytes(command, 0, 0, reinterpret_cast<uint8_t*>(bytes.data()), 0, 0, std::ssize(bytes),
                                      &count, &is_null));
    if (is_null) return "(null)";
    const bool more = bytes.find_first_not_of(kUnwritten, size) != std::string::npos;
    bytes.resize(size);
    return more ? bytes + "(and more)" : bytes;
  }
  static constexpr int64_t kBufferSize = 100;

  template <typename Value, typename Getter>
  Value Get(Getter getter) {
    Value value{};
    // Starts as true (-1), so the expectation below also fails when a getter succeeds without
    // writing the flag. Value must have the width that the getter writes; for GetBoolean that is
    // the declared size.
    DbxBool is_null = -1;
    command.Check(getter(command, 0, &value, &is_null));
    EXPECT_EQ(is_null, 0);
    return value;
  }

  // Must stay above the command, which is built from it: members are constructed in this order and
  // destroyed in reverse, so the connection outlives the command.
  const Connection connection = Connect({{"UseUnicode", "True"}, {"EnableLargeint", "True"}});
  const Command command{connection};
};
QUILLON_IN_BOTH_MODES(Params);

TEST_P(Params, NumbersArriveAsGivenWhateverSizeAndTypeWereDeclared) {
  // The setter's width picks the low bits of its argument, and an unsigned declaration makes them
  // unsigned: 0x1234FFFE through SetInt16 is 0xFFFE, thus 65534 under xtUInt16, while 0xFFFE is -2
  // under xtInt16. A declaration narrower than the setter cuts nothing off. A Boolean is tested as
  // a whole, so 256 is true although its low byte is zero. For xsMoney a 64-bit integer counts
  // ten-thousandths, 123456 giving 12.3456, whereas a 32-bit 7 means 7.0.
  ExpectBound({
      {{xtInt8}, Set(dbx.DBXWritableRow_SetInt8, -128), "-128"},
      {{xtUInt8}, Set(dbx.DBXWritableRow_SetUInt8, 200), "200"},
      {{xtUInt8}, Set(dbx.DBXWritableRow_SetInt8, -1), "255"},
      {{xtInt16}, Set(dbx.DBXWritableRow_SetInt16, -32768), "-32768"},
      {{xtInt8}, Set(dbx.DBXWritableRow_SetInt8, 0xFE), "-2"},
      {{xtUInt8}, Set(dbx.DBXWritableRow_SetUInt8, 0x123456C8), "200"},
      {{xtInt16}, Set(dbx.DBXWritableRow_SetInt16, 0xFFFE), "-2"},
      {{xtUInt16}, Set(dbx.DBXWritableRow_SetInt16, 0x1234FFFE), "65534"},
      {{xtInt8}, Set(dbx.DBXWritableRow_SetUInt8, 200), "200"},
      {{xtInt16}, Set(dbx.DBXWritableRow_SetInt32, 70000), "70000"},
      {{xtUInt16}, Set(dbx.DBXWritableRow_SetInt16, 40000), "40000"},
      {{xtUInt16}, Set(dbx.DBXWritableRow_SetInt16, -1), "65535"},
      {{xtInt32}, Set(dbx.DBXWritableRow_SetInt32, INT32_MIN), "-2147483648"},
      {{xtUInt32}, Set(dbx.DBXWritableRow_SetInt32, -1), "4294967295"},
      {{xtInt32}, Set(dbx.DBXWritableRow_SetInt64, INT64_MAX), "9223372036854775807"},
      {{xtInt64}, Set(dbx.DBXWritableRow_SetInt64, INT64_MIN), "-9223372036854775808"},
      {{xtInt64}, Set(dbx.DBXWritableRow_SetInt32, -5), "-5"},
      {{xtInt32}, Set(dbx.DBXWritableRow_SetDouble, 2.5), "2.5"},
      {{xtBoolean}, Set(dbx.DBXWritableRow_SetBoolean, -1), "1"},
      {{xtBoolean}, Set(dbx.DBXWritableRow_SetBoolean, 256), "1"},
      {{xtBoolean}, Set(dbx.DBXWritableRow_SetBoolean, 0), "0"},
      {{xtSingle}, Set(dbx.DBXWritableRow_SetSingle, 1.5f), "1.5"},
      {{xtFloat, xsNone, 4}, Set(dbx.DBXWritableRow_SetDouble, 0.1), "0.1"},
      {{xtFloat, xsNone, 34}, Set(dbx.DBXWritableRow_SetDouble, 0.1), "0.1"},
      {{xtFloat}, Set(dbx.DBXWritableRow_SetInt32, 3), "3.0"},
      {{xtFloat}, Set(dbx.DBXWritableRow_SetInt64, INT64_MAX), "9223372036854775807"},
      {{xtFloat, xsMoney}, Set(dbx.DBXWritableRow_SetDouble, 12.34567), "12.34567"},
      {{xtFloat, xsMoney}, Set(dbx.DBXWritableRow_SetInt64, 123456), "12.3456"},
      {{xtFloat, xsMoney}, Set(dbx.DBXWritableRow_SetInt32, 7), "7.0"},
      {{xtBcd}, Set(dbx.DBXWritableRow_SetInt64, 7), "7"},
      {{xtBlob}, Set(dbx.DBXWritableRow_SetInt32, 7), "7"},
      {{xtInt32}, Set(dbx.DBXWritableRow_SetNull), "NULL"},
      {{.type = xtInt32, .direction = drOutput}, Set(dbx.DBXWritableRow_SetInt32, 7), "NULL"},
  });
}

TEST_P(Params, ABcdIsExactWhenItIsA64BitIntegerAndNeverRoundedToItsDeclaration) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it must arrive as an integer even
  // with a scale of 4. A small whole number follows its scale: 12 is an integer with scale 0 and
  // the real 12.0 with scale 2. 9500000000000000000 exceeds the 64-bit maximum of about 9.22e18
  // and becomes a real. A default DbxBcd arrives as NULL, not as zero.
  ExpectBound({
      {{xtBcd}, Set(dbx.DBXWritableRow_SetBcd, Bcd(u"-9223372036854775808")), "-9223372036854775808"},
      {{xtFmtBcd, xsNone, 34, 32, 4}, Set(dbx.DBXWritableRow_SetBcd, Bcd(u"9007199254740993")), "9007199254740993"},
      {{xtBcd, xsNone, 34, 10, 0}, Set(dbx.DBXWritableRow_SetBcd, Bcd(u"12")), "12"},
      {{xtBcd, xsNone, 34, 10, 2}, Set(dbx.DBXWritableRow_SetBcd, Bcd(u"12")), "12.0"},
      {{xtBcd, xsNone, 34, 10, 0}, Set(dbx.DBXWritableRow_SetBcd, Bcd(u"-12.75")), "-12.75"},
      {{xtFloat, xsNone, 34}, Set(dbx.DBXWritableRow_SetBcd, Bcd(u"0.001")), "0.001"},
      {{xtBcd}, Set(dbx.DBXWritableRow_SetBcd, Bcd(u"9500000000000000000")), "9.5e+18"},
      {{xtBcd}, Set(dbx.DBXWritableRow_SetBcd, DbxBcd{}), "NULL"},
  });
}

TEST_P(Params, MomentsArriveAsText) {
  // The declared type decides which parts are kept: a timestamp under xtDate loses its time, and a
  // date under xtDateTime gains midnight. SetDouble takes milliseconds, here 737390 days of
  // 86400000 each plus the time of day, a sum below 2^53 and so exact in a double.
  ExpectBound({
      {{xtDate}, Set(dbx.DBXWritableRow_SetDate, kDay), "'2019-11-27'"},
      {{xtDate}, Set(dbx.DBXWritableRow_SetInt32, kDay), "'2019-11-27'"},
      {{xtDate}, Set(dbx.DBXWritableRow_SetTimeStamp, &kStamp), "'2019-11-27'"},
      {{xtTime}, Set(dbx.DBXWritableRow_SetTime, kTime), "'12:34:56'"},
      {{xtDateTime}, Set(dbx.DBXWritableRow_SetTimeStamp, &kStamp), "'2019-11-27 12:34:56'"},
      {{xtDateTime}, Set(dbx.DBXWritableRow_SetTimeStampOffset, &kStamp), "'2019-11-27 12:34:56'"},
      {{xtDateTime}, Set(dbx.DBXWritableRow_SetDate, kDay), "'2019-11-27 00:00:00'"},
      {{xtTimeStamp}, Set(dbx.DBXWritableRow_SetDouble, kDay * 86'400'000.0 + kTime), "'2019-11-27 12:34:56'"},
      {{xtDateTime}, Set(dbx.DBXWritableRow_SetTimeStamp, nullptr), "NULL"},
  });
}

TEST_P(Params, TextsAndBytesArriveWholeAndWithoutATerminator) {
  // The length argument rules, not the terminator or the declared size: 3 of "abcdef" give 'abc'
  // under a size of 1. Wide lengths count UTF-16 units, so the emoji takes two and the text has 4.
  // A null pointer means NULL for a string but an empty value for bytes. In SetBytes with 3, 1, 1
  // the value runs from index 1 to the end of the 3 bytes, giving X'01FF', and a start of 3 leaves
  // it empty.
  ExpectBound({
      {{xtZString, xsNone, 1}, Set(dbx.DBXWritableRow_SetString, "abcdef", 3), "'abc'"},
      {{xtZString, xsFixed}, Set(dbx.DBXWritableRow_SetString, "", 0), "''"},
      {{xtZString}, Set(dbx.DBXWritableRow_SetString, nullptr, 0), "NULL"},
      {{xtBlob, xsBinary}, Set(dbx.DBXWritableRow_SetBytes, 0, kBytes, 3, 0, 3), "X'0001FF'"},
      {{xtWideString}, Set(dbx.DBXWritableRow_SetWideString, u"é漢😀", 4), "'é漢😀'"},
      {{xtZString}, Set(dbx.DBXWritableRow_SetWideString, u"漢", 1), "'漢'"},
      {{xtWideString}, Set(dbx.DBXWritableRow_SetString, "ab", 2), "'ab'"},
      {{xtInt32}, Set(dbx.DBXWritableRow_SetString, "ab", 2), "'ab'"},
      {{xtBlob, xsMemo}, Set(dbx.DBXWritableRow_SetString, "a longer one", 12), "'a longer one'"},
      {{xtBlob, xsMemo}, Set(dbx.DBXWritableRow_SetBytes, 0, reinterpret_cast<const uint8_t*>("ab"), 2, 0, 2), "'ab'"},
      {{xtBlob, xsMemo}, Set(dbx.DBXWritableRow_SetWideString, u"漢", 1), "'漢'"},
      {{xtBlob, xsMemo}, Set(dbx.DBXWritableRow_SetString, "", 0), "''"},
      {{xtBlob, xsWide}, Set(dbx.DBXWritableRow_SetWideString, u"é漢", 2), "'é漢'"},
      {{xtBlob, xsWide}, Set(dbx.DBXWritableRow_SetNull), "NULL"},
      {{xtBlob, xsBinary}, Set(dbx.DBXWritableRow_SetString, "ab", 2), "X'6162'"},
      {{xtBlob, xsBinary, 100}, Set(dbx.DBXWritableRow_SetBytes, 0, nullptr, 0, 0, 0), "X''"},
      {{xtBytes, xsNone, 100}, Set(dbx.DBXWritableRow_SetBytes, 0, kBytes, 3, 3, 0), "X''"},
      {{xtVarBytes}, Set(dbx.DBXWritableRow_SetBytes, 0, kBytes, 3, 1, 1), "X'01FF'"},
  });

  // The engine's quote() stops at a zero, and so cannot show one.
  for (const int32_t subtype : {xsMemo, xsWide}) {
    Assign({xtBlob, subtype}, subtype == xsMemo ? Set(dbx.DBXWritableRow_SetString, "ab", 2)
                                                : Set(dbx.DBXWritableRow_SetWideString, u"ab", 2));
    // Converts the value to bytes, so a terminator that was bound along with it would show as a
    // trailing 00. It also shows that wide text reaches the engine as UTF-8, not as 61006200.
    EXPECT_EQ(Rows(command.Execute("SELECT hex(?)")), "6162");
  }
}

// Covers values outside their range, such as day 0, time -1, 30 February and the nibbles A and B
// in a decimal, and bad lengths or starts. A start of 4 in 3 bytes is refused, although a start of
// 3 is a valid empty value.
TEST_P(Params, AValueThatIsRefusedLeavesTheOldOne) {
  static constexpr DbxTimeStamp kNoSuchDay = {2019, 2, 30, 0, 0, 0, 0};
  const struct {
    Declaration declared;
    Setter set;
    DbxStatus status = dsFailed;
  } cases[] = {
      {{xtUnknown}, Set(dbx.DBXWritableRow_SetInt32, 1)},
      {{xtVariant}, Set(dbx.DBXWritableRow_SetInt32, 1), dsNotSupported},
      {{xtDate}, Set(dbx.DBXWritableRow_SetDate, 0)},
      {{xtTime}, Set(dbx.DBXWritableRow_SetTime, -1)},
      {{xtDateTime}, Set(dbx.DBXWritableRow_SetTimeStamp, &kNoSuchDay)},
      {{xtTimeStamp}, Set(dbx.DBXWritableRow_SetDouble, 1e300)},
      {{xtBcd}, Set(dbx.DBXWritableRow_SetBcd, DbxBcd{200, 0, {}})},
      {{xtBcd}, Set(dbx.DBXWritableRow_SetBcd, DbxBcd{2, 0, {0xAB}})},
      {{xtZString}, Set(dbx.DBXWritableRow_SetString, "a", -1)},
      {{xtBlob}, Set(dbx.DBXWritableRow_SetBytes, 5, kBytes, 3, 0, 3), dsNotSupported},
      {{xtBlob}, Set(dbx.DBXWritableRow_SetBytes, 0, kBytes, -1, 0, 3)},
      {{xtBlob}, Set(dbx.DBXWritableRow_SetBytes, 0, kBytes, 3, 0, -1)},
      {{xtBlob}, Set(dbx.DBXWritableRow_SetBytes, 0, kBytes, 3, 4, 3)},
      {{xtBlob}, Set(dbx.DBXWritableRow_SetBytes, 0, kBytes, 3, -1, 3)},
      {{xtBlob, xsWide}, Set(dbx.DBXWritableRow_SetBytes, 0, kBytes, 3, 0, 3)},
  };
  Assign({xtInt32}, Set(dbx.DBXWritableRow_SetInt32, 7));
  for (const auto& c : cases) {
    // Only the type changes here. The 7 set before the loop must survive each new declaration as
    // well as each refused setter, so a set has to validate its argument before it touches the
    // stored value.
    Declare(c.declared);
    // Calls the setter directly, not through Assign, whose Check would turn the expected status
    // into a failure of the test.
    EXPECT_EQ(c.set(command), c.status) << "case " << &c - cases;
    EXPECT_EQ(Bound(), "7") << "case " << &c - cases;
  }
  EXPECT_EQ(Refusal([&] { Assign({99}, Set(dbx.DBXWritableRow_SetNull)); }), "Unknown data type (99)");
}

TEST_P(Params, OnlyDeclaredOrdinalsExist) {
  command.Declare(0, xtInt32);
  command.Declare(2, xtWideString);
  int32_t number = 0;
  // Ordinal 1 is a gap between two declared ones, and is refused by setters and getters just like
  // those outside the range.
  for (const int32_t ordinal : {-1, 1, 3, 65536}) {
    EXPECT_EQ(dbx.DBXWritableRow_SetInt32(command, ordinal, 1), dsOutOfRange);
    // The value and the null flag may share one variable, since a refused call is not expected to
    // deliver either.
    EXPECT_EQ(dbx.DBXRow_GetInt32(command, ordinal, &number, &number), dsOutOfRange);
  }
  EXPECT_EQ(Refusal([&] { command.Declare(-1, xtInt32); }), "Status 8");
  EXPECT_EQ(Refusal([&] { command.Declare(INT32_MAX, xtInt32); }), "Status 8");

  DbxHandle row = nullptr;
  // The row is a second handle to the same parameters: what is written through it at ordinal 2
  // shows below when the command itself is asked.
  command.Check(dbx.DBXCommand_CreateParameterRow(command, &row));
  command.Check(dbx.DBXWritableRow_SetWideString(row, 2, u"abc", 3));
  command.Check(dbx.DBXCommand_GetParameterCount(command, &number));
  // The count is the highest declared ordinal plus one, so the gap at 1 is included: 0 and 2 make
  // 3.
  EXPECT_EQ(number, 3);

  const auto describe = [&](int32_t ordinal) -> std::vector<int64_t> {
    // The starting values differ from the expected results, so an output that the call leaves
    // unwritten shows up.
    int32_t type = -1, subtype = -1, scale = -1, nullable = 1;
    int64_t size = -1, precision = -1;
    command.Check(
        dbx.DBXCommand_GetParameterType(command, ordinal, &type, &subtype, &size, &precision, &scale, &nullable));
    return {type, subtype, size, precision, scale, nullable};
  };
  // Unlike a getter, the type query answers for the gap, with xtUnknown and nullable set to -1.
  // Ordinals outside the count still fail.
  EXPECT_THAT(describe(1), testing::ElementsAre(xtUnknown, xsNone, 0, 0, 0, -1));
  // The size of 3 comes from the text written through the row, counted in UTF-16 units and not in
  // bytes.
  EXPECT_THAT(describe(2), testing::ElementsAre(xtWideString, xsWide, 3, 0, 0, 0));
  EXPECT_EQ(Refusal([&] { describe(3); }), "Status 8");
  EXPECT_EQ(Refusal([&] { describe(-1); }), "Status 8");
}

// What counts is the highest ordinal that was written. Markers up to it are filled, with NULL
// where a parameter has no value or was never declared, as ordinal 1 in the second case. A marker
// beyond it fails even if its parameter is declared: with 0 and 1 declared and only 0 written, the
// second marker has nothing to bind.
TEST_P(Params, AParameterWithoutAValueIsNullAndAMarkerWithoutAParameterFails) {
  const struct {
    std::initializer_list<int32_t> declared, written;
    const char* sql;
    const char* rows;
  } cases[] = {
      {{0, 1}, {1}, "SELECT quote(?), quote(?)", "NULL|7"},
      {{0, 2}, {2}, "SELECT quote(?), quote(?), quote(?)", "NULL|NULL|7"},
      {{0, 1, 2}, {0, 2}, "SELECT quote(?), quote(?), quote(?)", "7|NULL|7"},
      {{0, 1}, {0}, "SELECT quote(?), quote(?)", "(Incorrect parameter.)"},
      {{0}, {}, "SELECT quote(?)", "(Incorrect parameter.)"},
  };
  for (const auto& c : cases) {
    // Needs a new command per case, because a value written in one case would otherwise fill a
    // marker that the next expects to be unbound.
    const Command fresh(connection);
    for (const int32_t ordinal : c.declared) fresh.Declare(ordinal, xtInt32);
    for (const int32_t ordinal : c.written) fresh.Check(dbx.DBXWritableRow_SetInt32(fresh, ordinal, 7));
    std::string rows;
    const std::string refusal = Refusal([&] { rows = Rows(fresh.Execute(c.sql)); });
    // Tells the outcomes apart by whether any rows came back. If a query succeeded without rows,
    // Refusal's "(no failure)" would appear in doubled parentheses and match no case.
    EXPECT_EQ(rows.empty() ? "(" + refusal + ")" : rows, c.rows) << "case " << &c - cases;
  }
}

TEST_P(Params, AnOutputParameterNeedsNoValueAndReadsAsNull) {
  Declare({.type = xtInt32, .direction = drOutput});
  EXPECT_EQ(Bound(), "NULL");
  int32_t value = 5;
  DbxBool is_null = 0;
  command.Check(dbx.DBXRow_GetInt32(command, 0, &value, &is_null));
  EXPECT_EQ(is_null, -1);
  // For a null the getter sets only the flag and leaves the caller's variable alone.
  EXPECT_EQ(value, 5);
}

TEST_P(Params, NumbersAndMomentsReadBackInTheGettersOwnWidth) {
  Assign({xtInt32}, Set(dbx.DBXWritableRow_SetInt32, -5));
  EXPECT_EQ(Get<int8_t>(dbx.DBXRow_GetInt8), -5);
  EXPECT_EQ(Get<int16_t>(dbx.DBXRow_GetInt16), -5);
  EXPECT_EQ(Get<int64_t>(dbx.DBXRow_GetInt64), -5);
  EXPECT_EQ(Get<float>(dbx.DBXRow_GetSingle), -5);
  // A Boolean is written in as many bytes as the declared size, and here none was given, so the
  // getter refuses instead of choosing a width. With size 2, further down, it fills an int16_t.
  EXPECT_EQ(Refusal([&] { Get<int8_t>(dbx.DBXRow_GetBoolean); }), "The size of a Boolean parameter must be 1, 2 or 4");

  Assign({xtUInt32}, Set(dbx.DBXWritableRow_SetInt32, -1));
  // GetInt32 hands back the same 32 bits, so 4294967295 reads as -1. GetInt16 cannot hold it and
  // must refuse rather than cut it.
  EXPECT_EQ(Get<int32_t>(dbx.DBXRow_GetInt32), -1);
  EXPECT_EQ(Refusal([&] { Get<int16_t>(dbx.DBXRow_GetInt16); }),
            "The value 4294967295 does not fit the requested type");

  Assign({xtFloat, xsNone, 4}, Set(dbx.DBXWritableRow_SetDouble, 0.1));
  // The declared size of 4 does not narrow the value: 0.1 rounded to a float and widened again
  // would not equal the double 0.1.
  EXPECT_EQ(Get<double>(dbx.DBXRow_GetDouble), 0.1);
  Assign({xtSingle, xsNone, 4}, Set(dbx.DBXWritableRow_SetSingle, 1.5f));
  float singles[2] = {};
  DbxBool is_null = 1;
  command.Check(dbx.DBXRow_GetFixedBytes(command, 0, reinterpret_cast<uint8_t*>(singles), 0, 0, &is_null));
  // The getter gets no buffer length, so the declared size of 4 must stop it after the first
  // float; the second element proves that by staying 0.
  EXPECT_THAT(singles, testing::ElementsAre(1.5f, 0));
  Assign({xtBoolean, xsNone, 2}, Set(dbx.DBXWritableRow_SetBoolean, 1));
  EXPECT_EQ(Get<int16_t>(dbx.DBXRow_GetBoolean), 1);

  // Has 30 significant digits, far more than a double or a 64-bit integer keeps, so it survives
  // only if the decimal is stored as it was given.
  const DbxBcd decimal = Bcd(u"1234567890.12345678901234567891");
  Assign({xtFmtBcd}, Set(dbx.DBXWritableRow_SetBcd, decimal));
  EXPECT_EQ(std::bit_cast<TBcdValue>(Get<DbxBcd>(dbx.DBXRow_GetBcd)), std::bit_cast<TBcdValue>(decimal));

  Assign({xtDateTime}, Set(dbx.DBXWritableRow_SetTimeStamp, &kStamp));
  EXPECT_EQ(Get<int32_t>(dbx.DBXRow_GetDate), kDay);
  EXPECT_EQ(Get<int32_t>(dbx.DBXRow_GetTime), kTime);
  EXPECT_EQ(Get<DbxTimeStamp>(dbx.DBXRow_GetTimeStamp).second, 56);
}

TEST_P(Params, TextsAndBytesReadBackWithinTheDeclaredSize) {
  DbxBool is_null = 0;
  char text[4];
  DbxChar wide[4];
  // Size 3 plus a terminator exactly fills the 4-element buffers below. The string getters are
  // given no length, so raising the size here without enlarging the buffers would let them write
  // past the end.
  Assign({xtZString, xsNone, 3}, Set(dbx.DBXWritableRow_SetString, "abcdef", 6));
  command.Check(dbx.DBXRow_GetString(command, 0, text, &is_null));
  command.Check(dbx.DBXRow_GetWideString(command, 0, wide, &is_null));
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(ToUtf8(wide), "abc");
  EXPECT_NE(Refusal([&] { Get<double>(dbx.DBXRow_GetDouble); }), "(no failure)");

  for (const int32_t type : {xtBlob, xtVarBytes}) {
    uint8_t bytes[3] = {};
    int64_t count = 0;
    Assign({type, xsNone, 100}, Set(dbx.DBXWritableRow_SetBytes, 0, kBytes, 3, 0, 3));
    // Passes a length of 2 for a 3-byte value. The getter has to refuse rather than deliver a
    // part, and with 3 it succeeds although the declared size is 100.
    EXPECT_EQ(dbx.DBXRow_GetBytes(command, 0, 0, bytes, 0, 0, 2, &count, &is_null), dsBufferTooSmall);
    command.Check(dbx.DBXRow_GetBytes(command, 0, 0, bytes, 0, 0, 3, &count, &is_null));
    EXPECT_THAT(bytes, testing::ElementsAreArray(kBytes));
  }
  Assign({xtBytes, xsNone, 2}, Set(dbx.DBXWritableRow_SetBytes, 0, kBytes, 3, 0, 3));
  uint8_t two[2];
  // Set to true beforehand, so the 0 expected below proves that the getter writes the flag even
  // when it reports a buffer that is too small.
  is_null = 1;
  EXPECT_EQ(dbx.DBXRow_GetFixedBytes(command, 0, two, 0, 0, &is_null), dsBufferTooSmall);
  EXPECT_EQ(is_null, 0);
}

// A getter has no length of its own for the host's buffer, so the declared size bounds what it writes: without one,
// none of a value that the engine still gets whole.
TEST_P(Params, ABlobOrMemoReadsBackNoMoreThanItsDeclaredSize) {
  // The setters below keep only pointers into these strings, so they must live until the loop is
  // done.
  const std::string value(3000, 'v');
  const std::u16string wide(value.size(), u'v');
  const auto* bytes = reinterpret_cast<const uint8_t*>(value.data());
  const struct {
    Declaration declared;
    Setter set;
  } cases[] = {
      {{xtBlob, xsBinary}, Set(dbx.DBXWritableRow_SetBytes, 0, bytes, 3000, 0, 3000)},
      {{xtBlob, xsMemo}, Set(dbx.DBXWritableRow_SetString, value.c_str(), 3000)},
      {{xtBlob, xsWide}, Set(dbx.DBXWritableRow_SetWideString, wide.c_str(), 3000)},
      {{xtBlob, xsMemo, 10}, Set(dbx.DBXWritableRow_SetString, value.c_str(), 3000)},
  };
  for (const auto& c : cases) {
    Assign(c.declared, c.set);
    const auto written = static_cast<size_t>(c.declared.size);
    // The part that may be written, then untouched filler: for the declared size of 10 that is 10
    // times 'v' and 2990 times 'x', and for size 0 just filler.
    const std::string expected = value.substr(0, written) + std::string(value.size() - written, 'x');
    std::string read(value.size(), 'x');
    int64_t count = -1;
    DbxBool is_null = -1;
    command.Check(dbx.DBXRow_GetBytes(command, 0, 0, reinterpret_cast<uint8_t*>(read.data()), 0, 0, std::ssize(read),
                                      &count, &is_null));
    EXPECT_EQ(is_null, 0);
    // Holds for the case with size 10 too, where ten bytes are written, so a caller cannot learn
    // the amount from the count.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(read, expected) << "case " << &c - cases;

    std::string fixed(value.size(), 'x');
    command.Check(dbx.DBXRow_GetFixedBytes(command, 0, reinterpret_cast<uint8_t*>(fixed.data()), 0, 0, &is_null));
    EXPECT_EQ(fixed, expected) << "case " << &c - cases;
    EXPECT_EQ(Rows(command.Execute("SELECT length(?)")), "3000") << "case " << &c - cases;
  }
}

TEST_P(Params, MomentsFollowTheConnectionsFormatsAlsoWhenPrepared) {
  const Connection formatted =
      Connect({{"Prepared", "True"}, {"DateFormat", "dd.mm.yyyy"}, {"TimeFormat", "hh:nn:ss.zzz"}});
  Exec(formatted, "CREATE TABLE t (a DATETIME)");
  const Command insert(formatted);
  insert.Prepare("INSERT INTO t VALUES (?)");
  insert.Declare(0, xtDateTime);
  const DbxTimeStamp stamp = {2019, 11, 27, 12, 34, 56, 789};
  insert.Check(dbx.DBXWritableRow_SetTimeStamp(insert, 0, &stamp));
  insert.Execute();
  // The first column is converted back by its declared type and so has the usual form. Appending
  // an empty string makes the second a plain text expression, which shows the stored text in the
  // connection's formats.
  EXPECT_EQ(Query(formatted, "SELECT a, a || '' FROM t"), "2019-11-27 12:34:56.789|27.11.2019 12:34:56.789");
}

TEST_P(Params, OnlyAProcedureTakesTheZeroDateAndAnEmptyFixedStringForNull) {
  for (const std::string type : {"Dbx.SQL", "Dbx.StoredProcedure"}) {
    const Command call(connection, type);
    call.Declare(0, xtDate);
    call.Declare(1, xtZString, xsFixed);
    // In the day count that kDay uses, 693594 is 30 December 1899, which is 43796 days before it.
    call.Check(dbx.DBXWritableRow_SetDate(call, 0, 693594));
    call.Check(dbx.DBXWritableRow_SetString(call, 1, "", 0));
    for (const int32_t ordinal : {0, 1}) {
      uint8_t value[4];
      DbxBool is_null = 1;
      call.Check(dbx.DBXRow_GetFixedBytes(call, ordinal, value, 0, 0, &is_null));
      EXPECT_EQ(is_null, type == "Dbx.SQL" ? 0 : -1) << type << ordinal;
    }
  }
}

TEST_P(Params, ABlobMayBeReplacedWhileRowsAreStillBeingFetched) {
  const Connection streaming = Connect({{"FetchAll", "False"}});
  const Command select(streaming);
  // With FetchAll off and a row set of one, rows are still left to fetch when the blob is
  // replaced, and they evaluate ?1 again. If the setter overwrote the bytes that the statement is
  // bound to, later rows would show the new value.
  select.Check(dbx.DBXCommand_SetRowSetSize(select, 1));
  select.Declare(0, xtBlob);
  select.Check(dbx.DBXWritableRow_SetBytes(select, 0, 0, kBytes, 3, 0, 3));
  const Reader reader = select.Execute("SELECT ?1 UNION ALL SELECT ?1 UNION ALL SELECT ?1");
  select.Check(dbx.DBXWritableRow_SetBytes(select, 0, 0, kBytes, 1, 0, 1));
  EXPECT_EQ(Rows(reader), "x'0001FF'; x'0001FF'; x'0001FF'");
}

// A memo or blob parameter that is set again holds just the new value, whatever it held before: a longer or a shorter
// one, a text of the other form, no bytes or null. The engine gets that value, and the parameter reads back as it.
TEST_P(Params, AMemoOrBlobSetAgainHoldsJustTheNewValue) {
  using namespace std::literals;
  constexpr int64_t kSize = kBufferSize;
  // The order of the cases is part of the test, as each value replaces the one above it. The held
  // bytes follow the setter and not the subtype: SetWideString leaves UTF-16 in little-endian
  // order even in a memo, and SetString leaves single bytes even under xsWide. Literals with a
  // zero inside need the sv suffix, or they would end at that zero.
  const struct {
    Declaration declared;
    Setter set;
    std::string_view held;
    const char* literal;
  } cases[] = {
      {{xtBlob, xsMemo, kSize},
       Set(dbx.DBXWritableRow_SetString, "a first value", 13),
       "a first value",
       "'a first value'"},
      {{xtBlob, xsMemo, kSize}, Set(dbx.DBXWritableRow_SetString, "shorter", 7), "shorter", "'shorter'"},
      {{xtBlob, xsMemo, kSize}, Set(dbx.DBXWritableRow_SetWideString, u"wide", 4), "w\0i\0d\0e\0"sv, "'wide'"},
      {{xtBlob, xsMemo, kSize}, Set(dbx.DBXWritableRow_SetString, "ab", 2), "ab", "'ab'"},
      {{xtBlob, xsMemo, kSize}, Set(dbx.DBXWritableRow_SetString, "", 0), "", "''"},
      {{xtBlob, xsMemo, kSize}, Set(dbx.DBXWritableRow_SetString, "abc", 3), "abc", "'abc'"},
      {{xtBlob, xsMemo, kSize}, Set(dbx.DBXWritableRow_SetNull), "(null)", "NULL"},
      {{xtBlob, xsMemo, kSize},
       Set(dbx.DBXWritableRow_SetString, "longer than all before", 22),
       "longer than all before",
       "'longer than all before'"},
      {{xtBlob, xsBinary, kSize}, Set(dbx.DBXWritableRow_SetBytes, 0, kBytes, 3, 0, 3), "\0\x01\xFF"sv, "X'0001FF'"},
      {{xtBlob, xsMemo, kSize}, Set(dbx.DBXWritableRow_SetString, "x", 1), "x", "'x'"},
      {{xtBlob, xsWide, kSize}, Set(dbx.DBXWritableRow_SetWideString, u"é漢", 2), "\xE9\0\x22\x6F"sv, "'é漢'"},
      {{xtBlob, xsWide, kSize}, Set(dbx.DBXWritableRow_SetWideString, u"漢", 1), "\x22\x6F"sv, "'漢'"},
      {{xtBlob, xsWide, kSize}, Set(dbx.DBXWritableRow_SetString, "ansi", 4), "ansi", "'ansi'"},
  };
  // The column has no type, so the engine stores each value as it was bound, and quote() can tell
  // text from a blob.
  Exec(connection, "CREATE TABLE t (a)");
  std::string literals;
  for (const auto& c : cases) {
    Assign(c.declared, c.set);
    command.Execute("INSERT INTO t VALUES (?)");
    EXPECT_EQ(HeldBytes(), c.held) << "case " << &c - cases;
    literals += (literals.empty() ? "" : "; ") + std::string(c.literal);
  }
  // Reads the rows only after the last set, in the order they were inserted, so a later value that
  // reached back into an earlier row would be found as well.
  EXPECT_EQ(Query(connection, "SELECT quote(a) FROM t ORDER BY rowid"), literals);
}

// A statement that is still being read keeps the value that it was bound to, of a memo as of a blob.
TEST_P(Params, AMemoMayBeReplacedWhileRowsAreStillBeingFetched) {
  const Connection streaming = Connect({{"FetchAll", "False"}});
  for (const int32_t subtype : {xsMemo, xsWide}) {
    const Command select(streaming);
    select.Check(dbx.DBXCommand_SetRowSetSize(select, 1));
    select.Declare(0, xtBlob, subtype);
    const auto set = [&](std::u16string_view text) {
      // The UTF-8 temporary lives only until the end of this statement, so the setter must have
      // taken its text by then. The length counts UTF-16 units and fits the UTF-8 text only while
      // the texts are plain ASCII.
      select.Check(subtype == xsMemo ? dbx.DBXWritableRow_SetString(select, 0, ToUtf8(text).c_str(), std::ssize(text))
                                     : dbx.DBXWritableRow_SetWideString(select, 0, text.data(), std::ssize(text)));
    };
    set(u"the first");
    const Reader reader = select.Execute("SELECT ?1 UNION ALL SELECT ?1 UNION ALL SELECT ?1");
    set(u"second");
    EXPECT_EQ(Rows(reader), "the first; the first; the first") << subtype;
  }
}

}  // namespace
}  // namespace quillon::host
