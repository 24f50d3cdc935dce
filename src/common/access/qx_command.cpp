/*
 * Turns the text given to a command into the text that is run, and runs that text for many
 * parameter sets. SetSQL() passes the text through ParseSQL(), where one pass of the lexer fills
 * the parameter list, the marker positions and the statement kind. ExecuteBatch() needs that kind
 * and the array size of the parameters; it hands the rewritten text to a second command, kept for
 * later batches, and guards the run with a transaction or a savepoint.
 */
#include "common/access/qx_command.h"

#include <atomic>

#include "common/access/failures.h"
#include "common/access/qx_connection.h"
#include "common/wide_string_builder.h"
#include "platform/text.h"

namespace quillon {
namespace {

TStatementKind WithReturning(TStatementKind kind) {
  if (kind == skInsert) return skInsertReturning;
  return kind == skUpdate ? skUpdateReturning : kind;
}

// Starts at 1, so that 0 in identity_ can mean that no number was given yet. The counter is shared
// by the commands of all threads.
uint32_t NextCommandIdentity() {
  static std::atomic<uint32_t> last = 0;
  return ++last;
}

}  // namespace

TSQLParserClass TQxCommand::ParserClass() const { FailNotOverridden(); }

void TQxCommand::RaiseNotSupported() const { FailNotSupported(); }

TSQLInfo& TQxCommand::GetSQLInfo() {
  if (connection_) return connection_->GetSQLInfo();
  if (!own_sql_info_) own_sql_info_ = NewSQLInfo();
  return *own_sql_info_;
}

std::unique_ptr<TSQLParser> TQxCommand::NewParser(std::u16string_view text) const {
  auto parser = ParserClass()(text);
  parser->OmitComments = true;
  parser->QuotedStrings = true;
  return parser;
}

void TQxCommand::SetSQL(std::u16string_view text) {
  // ParseSQL() leaves the kind alone when the text has no colon; skUnparsed then makes
  // IsBatchable() classify the text on demand.
  statement_kind_ = skUnparsed;
  SetBatchRange(1, 0);
  user_sql_ = text;
  sql_.clear();  // a text that cannot be parsed must not leave the previous one to be run
  // Raw text keeps its colons, and params_ and params_info_ are not touched.
  sql_ = raw_sql_ ? user_sql_ : ParseSQL(user_sql_, &params_, {});
}

void TQxCommand::Reparse() { sql_ = ParseSQL(user_sql_, &params_, {}); }

TParamDesc& TQxCommand::AddParam() {
  TParamDesc& param = *params_.emplace_back(ParamDescClass()());
  param.Owner = this;
  return param;
}

void TQxCommand::AddParamInfo(std::u16string_view name, int32_t start, TParamDesc* param, int32_t end) {
  params_info_.push_back(
      {.Name = std::u16string(name), .ParamDesc = param, .StartPosition = start, .EndPosition = end});
}

std::u16string TQxCommand::ParseSQL(std::u16string_view text, TParamDescs* params, std::u16string_view prefix) {
  params_info_.clear();
  if (create_param_descs_ && params) params->clear();
  if (text.find(u':') == std::u16string_view::npos) return std::u16string(text);

  statement_kind_ = skOther;
  WideStringBuilder result(text.size() + text.size() / 2);
  const auto parser = NewParser(text);
  // Blanks must come through as lexemes: in `: name` the blank follows the colon, so that no
  // marker is found.
  parser->OmitBlanks = false;
  size_t copied = 0;
  for (int previous = lxkEnd; parser->ReadCode() != lxkEnd; previous = parser->Code()) {
    if (parser->Code() == lxsColon) {
      const size_t colon = parser->LexemStart();
      const auto name = ReadParamName(*parser, previous);
      // The lexeme after a rejected colon is already consumed, so that the second colon of `::`
      // starts no marker. `copied` stays put, and the text goes out unchanged with the next
      // stretch.
      if (!name) continue;
      result.AppendText(text.substr(copied, colon - copied));
      ReplaceParamMarker(result, *parser, *name, params, prefix);
      copied = parser->LexemEnd();
    } else if (statement_kind_ == skOther) {
      // Looks on until a lexeme starts a known statement, so that a leading blank or parenthesis
      // does no harm. Once the kind is set, only RETURNING can change it.
      statement_kind_ = KindStartedBy(parser->Code());
    } else if (parser->Code() == lxwReturning && GetSQLInfo().SupportsReturning()) {
      statement_kind_ = WithReturning(statement_kind_);
    }
  }
  result.AppendText(text.substr(copied));
  return std::move(result).ToString();
}

// Accepts keywords too, and joins what the lexer splits: `:1a` is read as the number 1 and the
// identifier a, and gives "1a". On success the parser stands on the last lexeme of the name, whose
// end is where the caller resumes copying.
std::optional<std::u16string> TQxCommand::ReadParamName(TSQLParser& parser, int code_before_colon) {
  std::u16string name;
  if (parser.ReadCode() == lxsAt) {
    name = parser.Text();
    parser.ReadCode();
  }
  const int code = parser.Code();
  if (code != lxkIdent && code != lxkNumber && !IsSQLKeyword(code)) return std::nullopt;
  if (RejectsParamName(code, code_before_colon)) return std::nullopt;

  name += parser.Text();
  if (code == lxkNumber) {
    if (parser.ReadCode() == lxkIdent) {
      name += parser.Text();
    } else {
      // The lexeme after the number belongs to the statement; the main loop has to read it again.
      parser.StepBack();
    }
  }
  return GetSQLInfo().Unquote(name);
}

void TQxCommand::ReplaceParamMarker(WideStringBuilder& result, TSQLParser& parser, std::u16string_view name,
                                    TParamDescs* params, std::u16string_view prefix) {
  if (!params) {
    result.AppendText(prefix);
    result.AppendText(name);
    return;
  }
  TParamDesc* param = nullptr;
  if (create_param_descs_) {
    // One description per marker, even for a repeated name: `:a + :a` makes two parameters called
    // a.
    param = &AddParam();
    param->SetName(name);
  } else if (params_info_.size() < params->size()) {
    // Existing descriptions are matched by name. Once as many markers are recorded as there are
    // descriptions, further ones get a null ParamDesc.
    param = &params->GetByName(name);
  }
  result.AppendChar(u'?');
  // Taken after the '?' was appended, which makes it count from 1: `a = :id` becomes `a = ?`, with
  // start 5 and end 6.
  const auto position = static_cast<int32_t>(result.Length());
  AddParamInfo(name, position, param, position + 1);
  AfterParamMarker(result, parser, param);
}

TStatementKind TQxCommand::KindStartedBy(int code) {
  switch (code) {
    case lxwSelect:
    case lxwWith:
      return skSelect;
    case lxwInsert:
      return skInsert;
    case lxwUpdate:
      return skUpdate;
    case lxwDelete:
      return skDelete;
    default:
      return GetSQLInfo().StartsRowsStatement(code) ? skRowsStatement : skOther;
  }
}

void TQxCommand::ClassifySQL(std::u16string_view text) {
  statement_kind_ = skOther;
  const auto parser = NewParser(text);
  statement_kind_ = KindStartedBy(parser->ReadCode());
  if (parser->Code() == lxwSelect) {
    // `SELECT 1` has neither word and becomes skSelectNoFrom; `SELECT a INTO b FROM c` meets INTO
    // first and becomes skSelectInto. ParseSQL() does not draw this distinction.
    const int code = parser->SkipToAnyCode({lxwFrom, lxwInto});
    if (code != lxwFrom) statement_kind_ = code == lxwInto ? skSelectInto : skSelectNoFrom;
  } else if (statement_kind_ == skInsert || statement_kind_ == skUpdate) {
    if (GetSQLInfo().SupportsReturning() && parser->SkipToCode(lxwReturning) != lxkEnd) {
      statement_kind_ = WithReturning(statement_kind_);
    }
  }
}

bool TQxCommand::IsBatchable() {
  if (statement_kind_ == skUnparsed) DetectStatementKind();
  // Relies on the order of TStatementKind: insert, update, delete and the two RETURNING kinds are
  // the values 4 to 8.
  return statement_kind_ >= skInsert && statement_kind_ <= skUpdateReturning;
}

void TQxCommand::Unprepare() {
  SetCursorState(cusInactive);
  if (batch_command_ && batch_command_->IsPrepared()) batch_command_->Unprepare();
}

void TQxCommand::ExecuteBatch(int32_t iterations, int32_t offset) {
  if (!IsBatchable()) throw Exception(u"The SQL statement is not allowable for a bulk operation");
  // Adds in 64 bits, so that two large values cannot overflow. 10 iterations from offset 5 need an
  // array of at least 15; a statement without parameters passes.
  if (!params_.empty() && params_.front()->GetArraySize() < int64_t{iterations} + offset) {
    throw Exception(u"Invalid batch parameters count");
  }
  if (!connection_) throw Exception(u"Connection is not defined");
  NewBatchCommand();

  TQxTransaction& transaction = connection_->GetInternalTransaction();
  const auto lock = transaction.Lock();
  const bool starts_transaction = BatchNeedsTransaction() && !transaction.GetActive();
  // Excludes starts_transaction: in a transaction that is already active, a failed batch undoes
  // only its own work, and the caller's earlier changes stay.
  const bool sets_savepoint = (BatchNeedsTransaction() || BatchUsesSavepoint()) && transaction.GetActive();
  if (identity_ == 0) identity_ = NextCommandIdentity();
  const std::u16string savepoint = Concat(u"SAVEPOINT_BU_", IntToHex(identity_, 8));

  // Outside the try block: if either call fails, nothing was begun that needs undoing, and
  // OnAfterExecute is not fired.
  if (sets_savepoint) transaction.Savepoint(savepoint);
  if (starts_transaction) transaction.StartTransaction();
  try {
    ExecuteBatchChunk(iterations, offset);
    if (starts_transaction) transaction.Commit();
  } catch (...) {
    // The database may have rolled back by itself; what the caller needs to hear is why.
    IgnoringFailure([&] {
      if (sets_savepoint) transaction.RollbackToSavepoint(savepoint);
      if (starts_transaction) transaction.Rollback();
    });
    FireAfterExecute(false);
    throw;
  }
  FireAfterExecute(true);
}

void TQxCommand::NewBatchCommand() {
  if (!batch_command_) {
    batch_command_ = connection_->CommandClass()();
    batch_command_->batch_owner_ = this;
    // GetBatchSQL() returns text whose markers were already replaced, so that it must not be
    // parsed again.
    batch_command_->raw_sql_ = true;
    batch_command_->TrimFixedChar = TrimFixedChar;
  }
  batch_command_->SetConnection(connection_);
}

void TQxCommand::ExecuteBatchChunk(int32_t iterations, int32_t offset) {
  Ensure(batch_command_ != nullptr);
  batch_command_->SetSQL(GetBatchSQL(iterations, offset));
  // Has to follow SetSQL(), which resets the range to one set from offset 0.
  batch_command_->SetBatchRange(iterations, offset);
  batch_command_->params_processed_ = 0;
  batch_command_->Execute();
}

void TQxCommand::FireAfterExecute(bool success) const {
  if (OnAfterExecute) OnAfterExecute(success);
}

void TQxCommand::SetPropValue(int id, const Variant& value) {
  switch (id) {
    case pidAutoCommit:
      auto_commit_ = value.ToBool();
      break;
    case pidCreateParamDescs:
      if (value.ToBool() == create_param_descs_) break;
      create_param_descs_ = !create_param_descs_;
      // Turning the property on builds the descriptions anew from the text; turning it off keeps
      // those that exist.
      if (create_param_descs_ && !user_sql_.empty()) Reparse();
      break;
    case pidRawSQL:
      raw_sql_ = value.ToBool();
      break;
    case pidReserved21:
      reserved21_ = value.ToBool();
      break;
    case pidEnableBCD:
      enable_bcd_ = value.ToBool();
      break;
    case pidEnableFMTBCD:
      enable_fmtbcd_ = value.ToBool();
      break;
    case pidBatchIters:
      batch_iters_ = value.ToInt32();
      break;
    case pidBatchOffset:
      batch_offset_ = value.ToInt32();
      break;
    case pidReserved29:
    case pidReserved31:
    case pidParamsProcessed:
    case pidReserved89:
    case pidReserved92:
      break;
    default:
      FailUnknownProperty(id);
  }
}

Variant TQxCommand::GetPropValue(int id) const {
  switch (id) {
    case pidCreateParamDescs:
      return create_param_descs_;
    case pidRawSQL:
      return raw_sql_;
    case pidReserved21:
      return reserved21_;
    case pidParamsProcessed:
      return params_processed_;
    case pidReserved29:
      return true;
    case pidReserved32:
    case pidReserved40:
    case pidReserved92:
      return false;
    case pidReserved89:
      return 0;
    default:
      FailUnknownProperty(id);
  }
}

}  // namespace quillon
