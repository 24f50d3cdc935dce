#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "dbx/qx_sql_cursor.h"
#include "dbx/qx_sql_object.h"
#include "dbx/qx_sql_parameter.h"

namespace quillon {

enum TCommandOptionId : int32_t { cdoRowsetSize = 0, cdoParamCount = 4, cdoStoredProc = 7 };

struct TParameterType {
  TDbxType Type;
  int32_t Size = 0;
  int32_t Scale = 0;
  bool IsNull = true;
};

// Runs SQL through the cursor that it owns, and moves the host's parameter values to and from the provider's
// descriptors: one for each ordinal, without a name.
class TQxSQLCommand : public TQxSQLObject {
 public:
  // Attaches `cursor` to the connection, and gives it the connection's settings.
  TQxSQLCommand(TQxSQLConnection& connection, std::unique_ptr<TQxSQLCursor> cursor);

  TQxSQLCursor& Cursor() const { return *cursor_; }

  // An option that is not known is ignored, and reads as Empty.
  void SetOption(int32_t id, const Variant& value);
  Variant GetOption(int32_t id) const;

  void Prepare(std::u16string_view sql);

  // These connect if need be, and return the cursor when there is a result set.
  TQxSQLCursor* Execute();
  TQxSQLCursor* ExecuteImmediate(std::u16string_view sql);

  uint32_t GetRowsAffected() const;
  void Close() { cursor_->Close(); }

  // A value that is refused leaves the parameter as it was. It may be called with the host's floating-point settings,
  // in which an exception may trap or a number come out otherwise: it loads the library's for a value that it
  // converts, and takes any other as it is, running no floating-point instruction. Those are a null, a text or bytes
  // for any declaration, and a 32- or 64-bit integer or a double for one of just its type.
  TDbxStatus SetParameter(int32_t ordinal, const TQxSQLParameter& declared, const THostValue& value);
  TParamReading GetParameter(int32_t ordinal, int32_t length, TDataTypeCode requested_type) const;
  int32_t GetParameterCount() const { return static_cast<int32_t>(Params().size()); }
  std::optional<TParameterType> GetParameterType(int32_t ordinal) const;

 protected:
  // Gives `param` its data type, size and value. `type` is the declared one, and `value` is not null. A text or bytes
  // come with the host's floating-point settings: an override must only copy them.
  virtual TDbxStatus SetParamFromBuffer(TParamDesc& param, TDataTypeCode type, const TQxSQLParameter& declared,
                                        const THostValue& value);

  // `param` is not null, and `length` is the declared size.
  virtual TParamReading GetParamToBuffer(const TParamDesc& param, int32_t length, TDataTypeCode type) const;

  static void AssignParam(TParamDesc& param, TDataTypeCode type, int32_t size, Variant value);

  // The bytes of a text or of a byte array; nothing for any other value.
  static std::optional<ByteView> BytesOf(const THostValue& value);

 private:
  // How SetParameter() takes a value. Only a conversion computes.
  enum class TAssignment { kNull, kAnsiText, kPlainNumber, kTextOrBytes, kConverted };
  static TAssignment AssignmentOf(const TQxSQLParameter& declared, const THostValue& value);

  TParamDescs& Params() const { return params_; }
  TParamDesc& ParamAt(int32_t ordinal);

  // A stored procedure that is called through one of the host's bridge modules, which count sizes differently.
  bool IsBridgedCall() const { return cursor_->StoredProc && cursor_->HostBridgeLoaded(); }

  template <typename Char>
  void SetTextParam(TParamDesc& param, const TQxSQLParameter& declared, std::basic_string_view<Char> text);
  static void SetNullParam(TParamDesc& param, const TQxSQLParameter& declared);
  void SetBytesParam(TParamDesc& param, TDataTypeCode type, ByteView bytes);
  void SetScalarParam(TParamDesc& param, TDataTypeCode type, const TQxSQLParameter& declared, const THostValue& value);

  std::unique_ptr<TQxSQLCursor> cursor_;
  TParamDescs& params_;  // the provider command's, which every setter would otherwise reach through three objects
};

}  // namespace quillon
