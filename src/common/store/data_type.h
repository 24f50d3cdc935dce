#pragma once

#include <cstdint>

namespace quillon {

// The type of a field or parameter, with the form that its values have inside a record.
enum TDataTypeCode : uint16_t {
  fdtUnknown = 0,
  fdtString = 1,         // zero-terminated 8-bit text
  fdtExtString = 2,      // the address of such a text in the string heap
  fdtWideString = 3,     // zero-terminated UTF-16 text, at an even offset
  fdtExtWideString = 4,  // the address of such a text in the string heap
  fdtReserved5 = 5,
  fdtReserved6 = 6,
  fdtInt8 = 7,
  fdtInt16 = 8,
  fdtInt32 = 9,
  fdtInt64 = 10,
  fdtUInt8 = 11,
  fdtUInt16 = 12,
  fdtUInt32 = 13,
  fdtUInt64 = 14,
  fdtSingle = 15,
  fdtFloat = 16,
  fdtExtended = 17,         // an 80-bit real
  fdtCurrency = 18,         // a double
  fdtBCD = 19,              // a Currency
  fdtFMTBCD = 20,           // a TBcdValue
  fdtDate = 21,             // a TDateTime
  fdtTime = 22,             // a TDateTime
  fdtDateTime = 23,         // a TDateTime
  fdtSQLTimeStamp = 24,     // a TSQLTimeStamp
  fdtTimeStampOffset = 25,  // a TSQLTimeStampOffsetRec
  fdtBoolean = 26,
  fdtBytes = 27,
  fdtVarBytes = 28,     // a 16-bit count, then the bytes
  fdtExtVarBytes = 29,  // the address of such a value in the string heap
  fdtBlob = 30,         // the handle of a TBlob, as are the two memos
  fdtMemo = 31,
  fdtWideMemo = 32,
  fdtVariant = 33,  // the handle of a TVariantObject
  fdtObject = 34,
  fdtReference = 35,
  fdtArray = 36,
  fdtTable = 37,
  fdtGuid = 38,  // 38 characters of 8-bit text, zero-terminated
  fdtCursor = 39,
};

constexpr bool IsStringType(TDataTypeCode type) { return type >= fdtString && type <= fdtExtWideString; }

// Whether values of the type lie in the string heap, and the record holds their address.
constexpr bool IsHeapType(TDataTypeCode type) {
  return type == fdtExtString || type == fdtExtWideString || type == fdtExtVarBytes;
}

// Whether the record holds an address or a handle in place of the value.
constexpr bool IsAddressType(TDataTypeCode type) {
  return IsHeapType(type) || (type >= fdtBlob && type <= fdtTable) || type == fdtCursor;
}

constexpr bool IsDateTimeType(TDataTypeCode type) { return type >= fdtDate && type <= fdtDateTime; }

// Which types need more than their bytes in a record. A kind of record store may widen the answers.
class TTypeClasses {
 public:
  virtual ~TTypeClasses() = default;

  virtual bool IsBlobType(TDataTypeCode type) const { return type >= fdtBlob && type <= fdtWideMemo; }
  virtual bool IsObjectType(TDataTypeCode) const { return false; }
  virtual bool IsSharedObjectType(TDataTypeCode type) const { return IsBlobType(type) || IsObjectType(type); }

  // A complex value has to be created, copied and released with its record.
  virtual bool IsComplexType(TDataTypeCode type) const {
    return IsHeapType(type) || type == fdtVariant || IsSharedObjectType(type);
  }
};

}  // namespace quillon
