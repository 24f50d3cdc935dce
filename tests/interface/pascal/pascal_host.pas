{ A host as the driver's users write them: a Free Pascal program, with its run-time library's floating-point settings,
  under which invalid operation, division by zero and overflow raise exceptions. It loads the library named on its
  command line, reads SELECT 1e308*10, and prints the value and whether its settings came back unchanged. Then it
  masks every exception, as some programs do, and reads it again on a connection whose trace callback resets the
  units to the run-time library's defaults, as a callback may that calls into Pascal code; it prints the value and
  whether its settings are those that the callback left. }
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
  TTraceCallback = function(Info: Pointer; Category: LongInt; Text: PWideChar): LongInt; cdecl;
  TSetCallbackEvent = function(Connection, Info: Pointer; Callback: TTraceCallback): TStatus; cdecl;

var
  Library_: TLibHandle;
  RunTimeX87: Word;
  RunTimeSse: DWord;
  LeftByCallback: string;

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

function ResetUnits(Info: Pointer; Category: LongInt; Text: PWideChar): LongInt; cdecl;
begin
  Set8087CW(RunTimeX87);
  SetMXCSR(RunTimeSse);
  LeftByCallback := Settings;
  Result := 0;
end;

{ Reads SELECT 1e308*10 through a driver of its own; where Traced, with ResetUnits as the trace callback, and with
  every exception masked from then on until the query runs. }
function ReadOverflow(Traced: Boolean): string;
var
  Names, Values: array[0..0] of PWideChar;
  DriverFunc, Database, CommandType, Sql: UnicodeString;
  Driver, Connection, Command, Reader: Pointer;
  Value: Double;
  IsNull: LongInt;
begin
  DriverFunc := 'getSQLDriverSQLiteDirect';
  Database := ':memory:';
  CommandType := 'Dbx.SQL';
  Sql := 'SELECT 1e308*10';

  Names[0] := 'GetDriverFunc';
  Values[0] := PWideChar(DriverFunc);
  Check(TGetDriver(Find('DBXLoader_GetDriver'))(1, @Names[0], @Values[0], nil, @Driver), 'DBXLoader_GetDriver');
  Check(TCreate(Find('DBXDriver_CreateConnection'))(Driver, @Connection), 'DBXDriver_CreateConnection');
  if Traced then
    Check(TSetCallbackEvent(Find('DBXConnection_SetCallbackEvent'))(Connection, nil, @ResetUnits),
      'DBXConnection_SetCallbackEvent');
  Names[0] := 'Database';
  Values[0] := PWideChar(Database);
  Check(TConnect(Find('DBXConnection_Connect'))(Connection, 1, @Names[0], @Values[0]), 'DBXConnection_Connect');
  Check(TCreateCommand(Find('DBXConnection_CreateCommand'))(Connection, PWideChar(CommandType), @Command),
    'DBXConnection_CreateCommand');
  if Traced then
    SetExceptionMask([exInvalidOp, exDenormalized, exZeroDivide, exOverflow, exUnderflow, exPrecision]);
  Check(TExecuteImmediate(Find('DBXCommand_ExecuteImmediate'))(Command, PWideChar(Sql), @Reader),
    'DBXCommand_ExecuteImmediate');
  Check(TNext(Find('DBXReader_Next'))(Reader), 'DBXReader_Next');
  Check(TGetDouble(Find('DBXRow_GetDouble'))(Reader, 0, @Value, @IsNull), 'DBXRow_GetDouble');
  Check(TClose(Find('DBXBase_Close'))(Command), 'closing the command');
  Check(TClose(Find('DBXBase_Close'))(Connection), 'closing the connection');
  Check(TClose(Find('DBXBase_Close'))(Driver), 'closing the driver');

  if IsNull <> 0 then
    Result := 'NULL'
  else if IsInfinite(Value) and (Value > 0) then
    Result := 'Inf'
  else
    Result := FloatToStr(Value);
end;

var
  Before, Read: string;
begin
  RunTimeX87 := Get8087CW;
  RunTimeSse := GetMXCSR;
  Before := Settings;
  Library_ := LoadLibrary(ParamStr(1));
  if Library_ = NilHandle then
    raise Exception.Create('Cannot load ' + ParamStr(1));
  Read := ReadOverflow(False);
  WriteLn(Read);
  if Settings = Before then
    WriteLn('settings kept')
  else
    WriteLn('settings were ', Before, ', are ', Settings);

  Read := ReadOverflow(True);
  UnloadLibrary(Library_);
  WriteLn(Read);
  if Settings = LeftByCallback then
    WriteLn('settings as the callback left them')
  else
    WriteLn('settings are ', Settings, ', the callback left ', LeftByCallback);
end.
