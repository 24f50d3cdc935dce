#include "interface/western_library.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "interface/fixture.h"

namespace quillon::host {
namespace {

constexpr CodePage kLatin1 = 28591;

// Gives an environment variable a value for the length of a scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* saved = std::getenv(name)) saved_ = saved;
    setenv(name, value.c_str(), /*overwrite=*/1);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() {
    if (saved_) {
      setenv(name_, saved_->c_str(), /*overwrite=*/1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// The system's POSIX locale, but for its character set. Its source lacks some categories, and so localedef exits with 1
// also when it has made the locale.
void MakeLatin1Locale(const std::filesystem::path& folder) {
  const std::string command = "localedef --quiet --force -i POSIX -f ISO-8859-1 '" + folder.string() + "'";
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 1 || !std::filesystem::exists(folder / "LC_CTYPE"))
    throw std::runtime_error("localedef could not make a locale of ISO-8859-1");
}

// The library takes the locale's character set for its code page the first time that it needs one, as a connect does.
std::unique_ptr<const Library> LoadInLatin1Locale(const TempFolder& folder) {
  const std::filesystem::path locales = folder.File(u"locales");
  std::filesystem::create_directory(locales);
  MakeLatin1Locale(locales / "latin1");
  const std::u16string copy = folder.File(u"western.dll");
  std::filesystem::copy_file(LibraryFile(), std::filesystem::path(copy));

  const ScopedVariable locale_path("LOCPATH", locales.string());
  const ScopedVariable locale("LC_ALL", "latin1");
  auto library = std::make_unique<const Library>(copy);
  const Driver driver(*library, DriverParameters(Engine::kDirect));
  Connection(driver).Connect({{"Database", ":memory:"}});
  return library;
}

}  // namespace

WesternLibrary::WesternLibrary(const TempFolder& folder)
    : tests_code_page_(kLatin1), copy_(LoadInLatin1Locale(folder)), library_(*copy_) {}

WesternLibrary::~WesternLibrary() = default;

}  // namespace quillon::host
