#include "sqlite/table_members.h"

#include <algorithm>
#include <optional>
#include <span>
#include <unordered_map>

#include "platform/text.h"
#include "sqlite/lite_parser.h"
#include "sqlite/sql_token.h"

namespace quillon {
namespace {

using Tokens = std::span<const SqlToken>;
using Words = std::span<const std::u16string_view>;

constexpr std::u16string_view kTableConstraintWords[] = {u"CONSTRAINT", u"PRIMARY", u"UNIQUE", u"CHECK", u"FOREIGN"};
constexpr std::u16string_view kWordsAfterType[] = {u"CONSTRAINT", u"PRIMARY", u"UNIQUE",    u"CHECK",
                                                   u"REFERENCES", u"NOT",     u"NULL",      u"DEFAULT",
                                                   u"COLLATE",    u"AS",      u"GENERATED", u"DEFERRABLE"};

// In an expression: the words that an operand follows, and those that may stand in its place without being a name.
constexpr std::u16string_view kWordsBeforeOperand[] = {u"AND",  u"OR",   u"NOT",     u"IS",    u"FROM",
                                                       u"LIKE", u"GLOB", u"REGEXP",  u"MATCH", u"ESCAPE",
                                                       u"CASE", u"WHEN", u"BETWEEN", u"THEN",  u"ELSE"};
constexpr std::u16string_view kWordsInPlaceOfOperand[] = {u"NOT", u"NULL", u"CASE", u"WHEN", u"DISTINCT"};

// By ConstraintKind.
constexpr std::u16string_view kNamePrefixes[] = {u"pk_", u"u_", u"c_", u"fk_"};

// The source keeps its quotes, so a quoted name is never taken for a word.
bool IsOneOf(const SqlToken& token, Words words) {
  return std::ranges::any_of(words, [&](std::u16string_view word) { return SameText(token.Source, word); });
}

bool IsName(const SqlToken& token) { return token.Code == lxkIdent || IsSQLKeyword(token.Code); }

std::u16string_view SourceOf(Tokens tokens) {
  if (tokens.empty()) return {};
  return {tokens.front().Source.data(), tokens.back().Source.data() + tokens.back().Source.size()};
}

// Reads tokens from the front. A parenthesis is taken together with all up to its match, or to the end.
class TokenReader {
 public:
  explicit TokenReader(Tokens tokens) : rest_(tokens) {}

  bool AtEnd() const { return rest_.empty(); }
  SqlToken Peek() const { return AtEnd() ? SqlToken() : rest_.front(); }

  Tokens Take() {
    size_t count = 0;
    for (int depth = 0; count < rest_.size() && (count == 0 || depth > 0); ++count) {
      depth += (rest_[count].Code == lxsLeftParen) - (rest_[count].Code == lxsRightParen);
    }
    const Tokens taken = rest_.first(count);
    rest_ = rest_.subspan(count);
    return taken;
  }

  bool TakeWord(std::u16string_view word) {
    if (!SameText(Peek().Source, word)) return false;
    Take();
    return true;
  }

  // Stops before the next token with `code` outside parentheses.
  Tokens TakeUpTo(int code) {
    const Tokens start = rest_;
    while (!AtEnd() && Peek().Code != code) Take();
    return start.first(start.size() - rest_.size());
  }

  // What stands inside the next parentheses.
  Tokens TakeParenthesized() {
    TakeUpTo(lxsLeftParen);
    const Tokens group = Take();
    if (group.empty()) return {};
    return group.subspan(1, group.size() - (group.back().Code == lxsRightParen ? 2 : 1));
  }

 private:
  Tokens rest_;
};

std::vector<Tokens> SplitAtCommas(Tokens list) {
  std::vector<Tokens> items;
  for (TokenReader reader(list); !reader.AtEnd(); reader.Take()) {
    if (const Tokens item = reader.TakeUpTo(lxsComma); !item.empty()) items.push_back(item);
  }
  return items;
}

std::u16string ReadDeclaredType(TokenReader& reader) {
  std::u16string type;
  while (!reader.AtEnd() && !IsOneOf(reader.Peek(), kWordsAfterType)) {
    const Tokens part = reader.Take();
    if (part.size() == 1 && !type.empty()) type += u' ';
    type += part.size() == 1 ? part.front().Text() : SourceOf(part);
  }
  return type;
}

// The lexer splits values such as -1.5e3 and x'00', which reach up to the next constraint.
std::u16string ReadDefault(TokenReader& reader) {
  Tokens value = reader.Take();
  while (!reader.AtEnd() && !IsOneOf(reader.Peek(), kWordsAfterType)) {
    value = {value.data(), value.size() + reader.Take().size()};
  }
  return value.size() == 1 ? value.front().Text() : std::u16string(SourceOf(value));
}

// Collects the members from the comma-separated definitions between a statement's parentheses.
class DefinitionReader {
 public:
  TTableMembers Read(const std::vector<Tokens>& definitions) && {
    const auto constraints = std::ranges::find_if(
        definitions, [](Tokens definition) { return IsOneOf(definition.front(), kTableConstraintWords); });
    // A check may name a column that comes later.
    for (const Tokens definition : std::span(definitions.begin(), constraints)) AddColumn(definition.front().Text());
    int32_t index = 0;
    for (const Tokens definition : std::span(definitions.begin(), constraints)) {
      ReadColumn(index++, TokenReader(definition.subspan(1)));
    }
    for (const Tokens definition : std::span(constraints, definitions.end())) {
      ReadTableConstraints(TokenReader(definition));
    }
    return std::move(members_);
  }

 private:
  void AddColumn(std::u16string name) {
    column_indexes_.emplace(LowerCase(name), static_cast<int32_t>(members_.Columns.size()));
    members_.Columns.emplace_back().Name = std::move(name);
  }

  void AddConstraint(ConstraintKind kind, std::vector<TColumnReference> columns) {
    if (kind == ConstraintKind::kPrimaryKey && columns.size() == 1) {
      TColumnInfo& column = members_.Columns[columns.front().ColumnIndex];
      column.AutoIncrement = SameText(column.DeclaredType, u"INTEGER");
    }
    members_.Constraints.push_back({kind, {}, std::move(columns)});
  }

  void ReadColumn(int32_t index, TokenReader reader) {
    TColumnInfo& column = members_.Columns[index];
    column.DeclaredType = ReadDeclaredType(reader);
    while (!reader.AtEnd()) {
      if (reader.TakeWord(u"PRIMARY")) {
        reader.TakeWord(u"KEY");
        AddConstraint(ConstraintKind::kPrimaryKey, {{index, reader.TakeWord(u"DESC")}});
      } else if (reader.TakeWord(u"UNIQUE")) {
        AddConstraint(ConstraintKind::kUnique, {{index}});
      } else if (reader.TakeWord(u"CHECK")) {
        AddConstraint(ConstraintKind::kCheck, ColumnsOfExpression(reader.TakeParenthesized()));
      } else if (reader.TakeWord(u"REFERENCES")) {
        AddConstraint(ConstraintKind::kForeignKey, {{index}});
      } else if (reader.TakeWord(u"NOT")) {
        column.NotNull |= reader.TakeWord(u"NULL");
      } else if (reader.TakeWord(u"DEFAULT")) {
        column.Default = ReadDefault(reader);
      } else {
        reader.TakeWord(u"SET");  // the DEFAULT after it is an action of a foreign key
        reader.Take();
      }
    }
  }

  // The commas between a table's constraints are optional.
  void ReadTableConstraints(TokenReader reader) {
    while (!reader.AtEnd()) {
      if (reader.TakeWord(u"PRIMARY")) {
        AddConstraint(ConstraintKind::kPrimaryKey, ColumnsOfKey(reader.TakeParenthesized()));
      } else if (reader.TakeWord(u"UNIQUE")) {
        AddConstraint(ConstraintKind::kUnique, ColumnsOfKey(reader.TakeParenthesized()));
      } else if (reader.TakeWord(u"CHECK")) {
        AddConstraint(ConstraintKind::kCheck, ColumnsOfExpression(reader.TakeParenthesized()));
      } else if (reader.TakeWord(u"FOREIGN")) {
        AddConstraint(ConstraintKind::kForeignKey, ColumnsOfKey(reader.TakeParenthesized()));
      } else {
        reader.Take();
      }
    }
  }

  std::optional<int32_t> FindColumn(const SqlToken& token) const {
    const auto found = column_indexes_.find(LowerCase(token.Text()));
    return found == column_indexes_.end() ? std::nullopt : std::optional(found->second);
  }

  // Each item is a name, which may be a string or stand in parentheses, and then its collation and order.
  std::vector<TColumnReference> ColumnsOfKey(Tokens list) const {
    std::vector<TColumnReference> columns;
    for (Tokens item : SplitAtCommas(list)) {
      while (item.size() > 1 && item.front().Code == lxsLeftParen) item = item.subspan(1);
      const bool descending = std::ranges::count(item.subspan(1), lxwDesc, &SqlToken::Code) > 0;
      if (const auto index = FindColumn(item.front())) columns.push_back({*index, descending});
    }
    return columns;
  }

  // Only a name in the place of an operand is a column: not an operator, a collation or a type that is spelt like one.
  std::vector<TColumnReference> ColumnsOfExpression(Tokens expression) const {
    std::vector<TColumnReference> columns;
    bool operand_follows = true;
    for (; !expression.empty(); expression = expression.subspan(1)) {
      const SqlToken& token = expression.front();
      if (const auto index = operand_follows ? ColumnOfOperand(expression) : std::nullopt) {
        if (std::ranges::count(columns, *index, &TColumnReference::ColumnIndex) == 0) columns.push_back({*index});
        operand_follows = false;
      } else if (IsName(token)) {
        const bool is_table = expression.size() > 1 && expression[1].Code == lxsPoint;
        operand_follows = is_table || IsOneOf(token, kWordsBeforeOperand);
      } else if (token.Code != lxsPoint) {  // it may end a number
        operand_follows = token.Code != lxkNumber && token.Code != lxkString && token.Code != lxsRightParen;
      }
    }
    return columns;
  }

  std::optional<int32_t> ColumnOfOperand(Tokens rest) const {
    if (!IsName(rest.front()) || IsOneOf(rest.front(), kWordsInPlaceOfOperand)) return std::nullopt;
    // These follow a function, a table, and the x of a blob.
    const int next = rest.size() > 1 ? rest[1].Code : lxkEnd;
    if (next == lxsLeftParen || next == lxsPoint || next == lxkString) return std::nullopt;
    return FindColumn(rest.front());
  }

  TTableMembers members_;
  std::unordered_map<std::u16string, int32_t> column_indexes_;  // by the name in lower case
};

void NameConstraints(TTableMembers& members, std::u16string_view table_name) {
  for (TConstraintInfo& constraint : members.Constraints) {
    constraint.Name = Concat(kNamePrefixes[static_cast<size_t>(constraint.Kind)], LowerCase(table_name));
    if (constraint.Kind == ConstraintKind::kPrimaryKey) continue;
    for (const TColumnReference& column : constraint.Columns) {
      constraint.Name += u'_' + LowerCase(members.Columns[column.ColumnIndex].Name);
    }
  }
}

}  // namespace

TTableMembers ParseTableMembers(std::u16string_view sql, std::u16string_view table_name) {
  TLiteParser lexer(sql);
  lexer.OmitComments = true;
  const std::vector<SqlToken> tokens = ReadTokens(lexer);
  TokenReader statement(tokens);
  // What a virtual table has in parentheses means something only to its module.
  if (statement.TakeWord(u"CREATE") && statement.TakeWord(u"VIRTUAL")) return {};

  TTableMembers members = DefinitionReader().Read(SplitAtCommas(statement.TakeParenthesized()));
  NameConstraints(members, table_name);
  return members;
}

}  // namespace quillon
