// The C library's newlocale() does not free its copy of LOCPATH, which a test sets for a copy of the driver's library.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }
