// The speed of the record store, with the allocations and bytes that each operation takes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "common/store/mem_data.h"

namespace {

// Running totals that are not set back; Measure takes differences. They are plain integers, so the
// counts hold only while one thread allocates.
size_t allocations = 0;
size_t allocated_bytes = 0;

}  // namespace

// Replaces the global operator for the whole program, and the default array form calls it too.
// malloc may return null for zero bytes, which would look like a failure here, so one byte is
// requested, though zero is counted.
[[gnu::noinline]] void* operator new(size_t size) {
  ++allocations;
  allocated_bytes += size;
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}

// Memory now comes from malloc, so both the plain and the sized form have to give it back with
// free.
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, size_t) noexcept { std::free(memory); }

namespace quillon {
namespace {

// Runs `body`, which handles `units` rows or bytes, and reports the cost of one of them.
template <typename Body>
void Measure(benchmark::State& state, int64_t units, Body body) {
  // Taken after the caller's setup and just before the loop, so that what the setup allocates is
  // left out.
  const size_t allocations_before = allocations;
  const size_t bytes_before = allocated_bytes;
  for (auto _ : state) body();
  // Must not be zero, as the costs are divided by it; callers therefore pass at least one unit.
  const double total = static_cast<double>(state.iterations() * units);
  const double allocations_each = static_cast<double>(allocations - allocations_before) / total;
  const double bytes_each = static_cast<double>(allocated_bytes - bytes_before) / total;
  // The rate is units per second, and inverting it gives seconds per unit: 10'000 units in one
  // second show as 0.0001.
  state.counters["time_each"] = {total, benchmark::Counter::kIsRate | benchmark::Counter::kInvert};
  state.counters["allocs_each"] = allocations_each;
  state.counters["bytes_each"] = bytes_each;
}

// An open store of two numbers and a short text, which lies in the record or in the string heap.
class Table : public TMemData {
 public:
  // The members are initialized in the order of their declaration, which makes the fields Id,
  // Price and Name in that order. The references stay good while Fields() grows, because they
  // refer to the descriptions and not to the elements that point to them.
  explicit Table(TDataTypeCode text_type = fdtWideString)
      : id(AddField(u"Id", fdtInt32)), price(AddField(u"Price", fdtFloat)), name(AddField(u"Name", text_type)) {
    AutoDescribe = false;
    BuildFields();
    Open();
    record = AllocRecordBuffer();
  }

  void Fill(int64_t rows) {
    for (int64_t row = 0; row < rows; ++row) {
      // 7919 is prime, so unless `rows` is a multiple of it, each number from 0 to rows - 1 comes
      // up once, in scattered order: ten rows give 0, 9, 8, 7 and so on. With no rows the loop is
      // skipped, and with it the division by zero.
      const auto number = static_cast<int32_t>(row * 7919 % rows);
      const double amount = number * 0.25;
      // One buffer serves all rows, so it is reset before each is written.
      ResetRecordBuffer(record.get());
      WriteField(id, record.get(), &number);
      WriteField(price, record.get(), &amount, Rounding::kExact);
      WriteField(name, record.get(), u"a short text");
      AddRecordAtEnd(record.get());
    }
  }

  const TFieldDesc& id;
  const TFieldDesc& price;
  const TFieldDesc& name;
  TRecordBuffer record;

 private:
  TFieldDesc& AddField(std::u16string_view field_name, TDataTypeCode type) {
    TFieldDesc& field = *Fields().emplace_back(NewFieldDesc());
    field.FieldName = field_name;
    field.SetDataType(type);
    field.TypeLength = IsStringType(type) ? 15 : 0;
    field.ValueSize = FieldBufferSize(type, field.TypeLength);
    // Taken after the field was added, so positions start at 1.
    field.Position = static_cast<int16_t>(Fields().size());
    return field;
  }
};

// With one row, this is the store's share of a prepared look-up by key.
void OpenFillAndClose(benchmark::State& state, TDataTypeCode text_type) {
  Table table(text_type);
  // With no rows a unit is one opening and closing, which also keeps the divisor from being zero.
  Measure(state, std::max<int64_t>(state.range(), 1), [&] {
    table.Open();
    table.Fill(state.range());
    table.Close();
  });
  state.counters["item_bytes"] = static_cast<double>(sizeof(TStoreItemHeader) + table.RecordSize());
}
BENCHMARK_CAPTURE(OpenFillAndClose, inline_text, fdtWideString)->Arg(0)->Arg(1)->Arg(10'000)->Arg(1'000'000);
BENCHMARK_CAPTURE(OpenFillAndClose, heap_text, fdtExtWideString)->Arg(1)->Arg(10'000)->Arg(1'000'000);

// Without fields this times the walk alone, so the difference between the two captures is the cost
// of reading three fields.
void ReadRows(benchmark::State& state, bool with_fields) {
  Table table(fdtExtWideString);
  table.Fill(state.range());
  uint8_t* record = table.record.get();
  Measure(state, state.range(), [&] {
    // Every pass has to go back to the start, since the one before it ended at the end of the
    // data.
    table.MoveToStart();
    for (table.ReadNextRecord(record); !table.IsEof(); table.ReadNextRecord(record)) {
      if (!with_fields) continue;
      // Shared by all three fields; the longest is the text, with 15 characters and a terminator.
      char16_t value[16];
      for (const TFieldDesc* field : {&table.id, &table.price, &table.name}) table.ReadField(*field, record, value);
      benchmark::DoNotOptimize(value);
    }
  });
}
BENCHMARK_CAPTURE(ReadRows, records, false)->Arg(10'000);
BENCHMARK_CAPTURE(ReadRows, three_fields, true)->Arg(10'000);

void SortAndUnsort(benchmark::State& state) {
  Table table;
  // Fill scatters the ids, so sorting by Id has real work to do: 10'000 rows begin with 0, 7919,
  // 5838.
  table.Fill(state.range());
  Measure(state, state.range(), [&] {
    table.SetIndexFieldNames(u"Id");
    table.SetIndexFieldNames(u"");
  });
}
BENCHMARK(SortAndUnsort)->Arg(10'000)->Arg(100'000);

// The argument is in megabytes, and so are the costs. The blob is written and read in chunks.
void WriteAndReadBlob(benchmark::State& state) {
  TBytes chunk(4000, 'x');
  // A multiple of the 4000-byte chunk, so the last chunk ends exactly at `size`: 10 megabytes take
  // 2500 chunks. The blob is new in each iteration, so its growth is measured too.
  const auto size = static_cast<uint32_t>(state.range() * 1'000'000);
  const auto step = static_cast<uint32_t>(chunk.size());
  Measure(state, state.range(), [&] {
    const Ref<TBlob> blob = MakeRef<TBlob>();
    for (uint32_t position = 0; position < size; position += step) blob->WriteAt(position, chunk);
    for (uint32_t position = 0; position < size; position += step) blob->ReadAt(position, chunk);
  });
}
BENCHMARK(WriteAndReadBlob)->Arg(10)->Arg(100);

}  // namespace
}  // namespace quillon
