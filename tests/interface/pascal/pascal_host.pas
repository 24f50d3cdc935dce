{ A host as the driver's users write them: a Free Pascal program, with its run-time library's floating-point settings,
  under which invalid operation, division by zero and overflow raise exceptions. It loads the library named on its
  command line, reads SELECT 1e308*10, and prints the value and whether its settings came back unchanged. }
program pascal_host;

{$mode objfpc}{$H+}

uses
  dynlibs, math, sysutils;

type
  TStatus = LongInt;
  PHandle = ^Pointer;
  TGetDriver = function(Count: LongInt; Names, Values: PPWideChar; Context: Pointer; Driver: PHandle): TStatus; cdecl;
  TCreate = function(Parent: Pointer; Made: PHandle): TStatus; cdecl;
  TConnect = function(Connection: Pointer; Count: LongInt; Names, Values: PPWideChar): TStatus; cdecl;
  TCreateCommand = function(Connection: Pointer; CommandType: PWideChar; Command: PHandle): TStatus; cdecl;
  TExecuteImmediate = function(Command: Pointer; Sql: PWideChar; Reader: PHandle): TStatus; cdecl;
  TNext = function(Reader: Pointer): TStatus; cdecl;
  TGetDouble = function(Reader: Pointer; Ordinal: LongInt; Value: PDouble; IsNull: PLongInt): TStatus; cdecl;
  TClose = function(Handle: Pointer): TStatus; cdecl;

var
  Library_: TLibHandle;

function Find(const Name: string): Pointer;
begin
  Result := GetProcedureAddress(Library_, Name);
  if Result = nil then
    raise Exception.Create('The library lacks ' + Name);
end;

procedure Check(Status: TStatus; const What: string);
begin
  if Status <> 0 then
    raise Exception.CreateFmt('%s gave status %d', [What, Status]);
end;

function Settings: string;
begin
  Result := Format('x87 %.4x, MXCSR %.4x', [Get8087CW, GetMXCSR]);
end;

var
  Before: string;
  Names, Values: array[0..0] of PWideChar;
  DriverFunc, Database, CommandType, Sql: UnicodeString;
  Driver, Connection, Command, Reader: Pointer;
  Value: Double;
  IsNull: LongInt;
begin
  Before := Settings;
  Library_ := LoadLibrary(ParamStr(1));
  if Library_ = NilHandle then
    raise Exception.Create('Cannot load ' + ParamStr(1));
  DriverFunc := 'getSQLDriverSQLiteDirect';
  Database := ':memory:';
  CommandType := 'Dbx.SQL';
  Sql := 'SELECT 1e308*10';

  Names[0] := 'GetDriverFunc';
  Values[0] := PWideChar(DriverFunc);
  Check(TGetDriver(Find('DBXLoader_GetDriver'))(1, @Names[0], @Values[0], nil, @Driver), 'DBXLoader_GetDriver');
  Check(TCreate(Find('DBXDriver_CreateConnection'))(Driver, @Connection), 'DBXDriver_CreateConnection');
  Names[0] := 'Database';
  Values[0] := PWideChar(Database);
  Check(TConnect(Find('DBXConnection_Connect'))(Connection, 1, @Names[0], @Values[0]), 'DBXConnection_Connect');
  Check(TCreateCommand(Find('DBXConnection_CreateCommand'))(Connection, PWideChar(CommandType), @Command),
    'DBXConnection_CreateCommand');
  Check(TExecuteImmediate(Find('DBXCommand_ExecuteImmediate'))(Command, PWideChar(Sql), @Reader),
    'DBXCommand_ExecuteImmediate');
  Check(TNext(Find('DBXReader_Next'))(Reader), 'DBXReader_Next');
  Check(TGetDouble(Find('DBXRow_GetDouble'))(Reader, 0, @Value, @IsNull), 'DBXRow_GetDouble');
  Check(TClose(Find('DBXBase_Close'))(Command), 'closing the command');
  Check(TClose(Find('DBXBase_Close'))(Connection), 'closing the connection');
  Check(TClose(Find('DBXBase_Close'))(Driver), 'closing the driver');
  UnloadLibrary(Library_);

  if IsNull <> 0 then
    WriteLn('NULL')
  else if IsInfinite(Value) and (Value > 0) then
    WriteLn('Inf')
  else
    WriteLn(FloatToStr(Value));
  if Settings = Before then
    WriteLn('settings kept')
  else
    WriteLn('settings were ', Before, ', are ', Settings);
end.
