#include "interface/western_library.h"

#include "interface/fixture.h"

namespace quillon::host {

WesternLibrary::WesternLibrary(const TempFolder&) : tests_code_page_(AnsiCodePage()), library_(SharedDriverLibrary()) {}

WesternLibrary::~WesternLibrary() = default;

}  // namespace quillon::host
