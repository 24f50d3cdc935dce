#include "sqlite/provider_fixture.h"

namespace quillon {

std::u16string_view LibraryWithoutSqlite() { return u"kernel32.dll"; }

}  // namespace quillon
