/* The header must compile as C, with the layouts that the hosts have. */
#include "quillon/dbx.h"

_Static_assert(sizeof(DbxChar) == 2, "DbxChar");
_Static_assert(sizeof(DbxBcd) == 34, "DbxBcd");
_Static_assert(sizeof(DbxTimeStamp) == 16, "DbxTimeStamp");
