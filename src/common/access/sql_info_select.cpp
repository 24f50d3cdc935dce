// What TSQLInfo reads off a SELECT: its FROM list and its select list.

#include <utility>

#include "common/access/qx_tables_info.h"
#include "common/access/sql_info.h"
#include "platform/scope_exit.h"

namespace quillon {
namespace {

// A word that some dialects allow before a table's name.
constexpr int kTableModifierCode = 133;

bool IsWord(int code) { return code == lxkIdent || IsSQLKeyword(code); }

bool StartsJoin(int code) {
  return code == lxsComma || code == lxwFull || code == lxwInner || code == lxwJoin || code == lxwLeft ||
         code == lxwRight;
}

bool CanPrecedeAlias(int code) {
  return IsWord(code) || code == lxkNumber || code == lxkString || code == lxsRightParen;
}

// Reads up to the SELECT that follows the common table expressions, if there are any.
bool SkipToMainSelect(TSQLParser& parser) {
  if (parser.SkipToAnyCode({lxwWith, lxwSelect}) == lxwWith) parser.SkipToCode(lxwSelect, /*balance=*/true);
  return parser.Code() == lxwSelect;
}

// From inside a pair of parentheses, reads up to the lexeme after it.
void SkipPastGroup(TSQLParser& parser) {
  parser.SkipToAnyCode({}, /*stop_at_unbalanced=*/true);
  parser.ReadCode();
}

}  // namespace

std::unique_ptr<TSQLParser> TSQLInfo::NewParser(std::u16string_view sql) const {
  Ensure(parser_class_ != nullptr);
  auto parser = parser_class_(sql);
  parser->OmitComments = true;
  parser->QuotedStrings = true;
  return parser;
}

void TSQLInfo::ParseTablesInfo(std::u16string_view sql, TQxTablesInfo& tables) const {
  const auto parser = NewParser(sql);
  tables.BeginUpdate();
  const ScopeExit end_update([&] { tables.EndUpdate(); });
  if (!SkipToMainSelect(*parser) || parser->SkipToCode(lxwFrom, /*balance=*/true) == lxkEnd) return;
  parser->ReadCode();
  ReadTableList(*parser, tables);
}

void TSQLInfo::ReadTableList(TSQLParser& parser, TQxTablesInfo& tables) const {
  int depth = 0;  // of the parenthesised table lists that the lexer is in
  const auto ends_list = [&](int code) {
    return code == lxkEnd || (depth == 0 && (code == lxsRightParen || parser.IsClauseLexem(code)));
  };

  while (!ends_list(parser.Code())) {
    const int code = parser.Code();
    if (StartsJoin(code) || code == lxwOuter) {
      parser.ReadCode();
      continue;
    }
    if (code == lxsLeftParen) {
      if (parser.ReadCode() != lxwSelect && parser.Code() != lxwWith) {
        ++depth;
        continue;
      }
      SkipPastGroup(parser);
    } else if (code == lxsRightParen) {
      --depth;
      parser.ReadCode();
    } else {
      ReadTableReference(parser, tables);
    }

    // What is left before the next table is a join condition, or the alias of a group.
    while (!ends_list(parser.Code()) && !StartsJoin(parser.Code()) && parser.Code() != lxsRightParen) {
      if (parser.Code() == lxsLeftParen) {
        SkipPastGroup(parser);
      } else {
        parser.ReadCode();
      }
    }
  }
}

void TSQLInfo::ReadTableReference(TSQLParser& parser, TQxTablesInfo& tables) const {
  if (parser.Code() == kTableModifierCode && SkipsTableModifier()) parser.ReadCode();

  std::u16string name;
  while (IsWord(parser.Code())) {
    name += parser.Text();
    if (parser.ReadCode() != lxsPoint) break;
    name += u'.';
    parser.ReadCode();
  }
  if (name.empty()) return;

  if (parser.Code() == lxwAs && AllowsAsBeforeAlias()) parser.ReadCode();
  AfterTableName(parser, name);

  std::u16string alias;
  if (const int code = parser.Code();
      IsWord(code) && !StartsJoin(code) && code != lxwOn && !parser.IsClauseLexem(code)) {
    alias = CanonicalName(parser.Text(), NameForm::kQuotedIfNeeded);
    parser.ReadCode();
  }
  if (parser.Code() == lxsLeftParen) return;  // a function

  name = CanonicalName(name, NameForm::kQuotedIfNeeded);
  if (tables.FindByNameAndAlias(name, alias)) return;
  TQxTableInfo& table = tables.Add();
  table.SetTableName(name);
  table.SetTableAlias(alias);
}

std::vector<TQxColumnInfo> TSQLInfo::ParseSelectColumns(std::u16string_view sql) const {
  std::vector<TQxColumnInfo> columns;
  const auto parser = NewParser(sql);
  if (!SkipToMainSelect(*parser)) return columns;
  do {
    while (parser->IsSelectModifier(parser->ReadCode())) continue;
    if (parser->Code() == lxkEnd || parser->Code() == lxwFrom) break;
    columns.push_back(ReadSelectItem(*parser));
  } while (parser->Code() == lxsComma);
  return columns;
}

TQxColumnInfo TSQLInfo::ReadSelectItem(TSQLParser& parser) const {
  std::u16string table;
  std::u16string name;
  std::u16string text;  // all of the item but its alias
  int previous = lxkEnd;
  while (parser.Code() == lxsAsterisk || (IsWord(parser.Code()) && parser.Code() != lxwFrom)) {
    previous = parser.Code();
    table = std::exchange(name, parser.Text());
    text += name;
    if (parser.ReadCode() != lxsPoint) break;
    text += u'.';
    parser.ReadCode();
  }
  AfterColumnName(parser);

  // A word is the alias only until another lexeme follows it.
  const size_t name_length = text.size();
  std::u16string alias;
  int depth = 0;
  for (int code = parser.Code(); code != lxkEnd; previous = std::exchange(code, parser.ReadCode())) {
    if (depth == 0 && (code == lxsComma || code == lxwFrom)) break;
    text += std::exchange(alias, {});
    if (code == lxsLeftParen) ++depth;
    if (code == lxsRightParen) --depth;
    if (depth == 0 && code == lxwAs) continue;
    (depth == 0 && IsWord(code) && CanPrecedeAlias(previous) ? alias : text) += parser.Text();
  }

  TQxColumnInfo column;
  column.Alias = CanonicalName(alias, NameForm::kUnquoted);
  if (text.size() > name_length || parser.IsNullWord(text)) {
    column.Expression = std::move(text);
  } else {
    column.Name = CanonicalName(name, NameForm::kUnquoted);
    column.Table = CanonicalName(table, NameForm::kUnquoted);
  }
  return column;
}

}  // namespace quillon
