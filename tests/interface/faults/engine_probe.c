/* A loadable extension that only keeps the table of functions which an engine gives to its extensions. The driver
 * exports nothing of its compiled-in engine, so this is how a test reaches that. */

static const void* routines;

int sqlite3_extension_init(void* db, char** message, const void* engine_routines) {
  (void)db;
  (void)message;
  routines = engine_routines;
  return 0;
}

const void* EngineRoutines(void) { return routines; }
