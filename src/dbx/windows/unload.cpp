// The C++ runtime is linked into the DLL. At each load it takes a reserve from which to throw when memory has run out,
// and it does not give that back by itself.

namespace __gnu_cxx {
void __freeres();
}  // namespace __gnu_cxx

namespace quillon {
namespace {

struct ExceptionReserve {
  ~ExceptionReserve() { __gnu_cxx::__freeres(); }
};

// Made before every other static object, and so destroyed after them.
[[gnu::init_priority(101)]] const ExceptionReserve exception_reserve;

}  // namespace
}  // namespace quillon
