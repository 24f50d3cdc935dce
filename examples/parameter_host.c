/* Gives a text's parameter its value: prepare the text, declare the parameter, set its value, execute. */
#include <quillon/dbx.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  const DbxChar* names[] = {u"GetDriverFunc", u"Database"};
  const DbxChar* values[] = {u"getSQLDriverSQLiteDirect", u":memory:"};
  const char* word = "parameter";
  DbxHandle driver = NULL, connection = NULL, command = NULL, row = NULL, reader = NULL;
  int32_t length;
  DbxBool is_null;

  int failed = DBXLoader_GetDriver(2, names, values, NULL, &driver) ||
               DBXDriver_CreateConnection(driver, &connection) || DBXConnection_Connect(connection, 2, names, values) ||
               DBXConnection_CreateCommand(connection, u"Dbx.SQL", &command) ||
               DBXCommand_CreateParameterRow(command, &row);
  if (!failed) {
    /* Ordinal 0 is the first ?, here an input text. */
    failed = DBXCommand_Prepare(command, u"SELECT length(?)", 0) ||
             DBXParameterRow_SetParameterType(row, 0, NULL, 0, drInput, xtZString, xsNone, 0, 0, 0) ||
             DBXWritableRow_SetString(row, 0, word, (int64_t)strlen(word)) || DBXCommand_Execute(command, &reader);
  }
  if (!failed) failed = DBXReader_Next(reader) || DBXRow_GetInt32(reader, 0, &length, &is_null);
  if (!failed) printf("%d\n", (int)length);

  /* The row is the command's own handle, and goes with it. */
  DBXBase_Close(command);
  DBXBase_Close(connection);
  DBXBase_Close(driver);
  return failed;
}
