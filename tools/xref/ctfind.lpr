{ Answers "find declaration" for many places of one library, one query a
  line on standard input ("<file>\t<line>\t<column>", one-based), one answer
  a line on standard output ("<file>\t<line>\t<column>\t<decl file>\t<decl
  line>\t<decl column>", or "-" for the three when nothing is found).

  ctfind <FPC source dir> <library dir> <unit path> [<defines>]
  The unit path and the defines (NAME or NAME=VALUE) are separated by
  semicolons. Every file is
  read in Delphi mode. }
program ctfind;

{$mode objfpc}{$H+}

uses
  SysUtils, Classes, CodeCache, CodeToolManager, CodeToolsConfig,
  DefineTemplates, LazFileUtils;

function Field(const S: string; N: Integer): string;
var
  I, K, Start: Integer;
begin
  K := 0;
  Start := 1;
  for I := 1 to Length(S) + 1 do
    if (I > Length(S)) or (S[I] = #9) then
    begin
      if K = N then
        Exit(Copy(S, Start, I - Start));
      Inc(K);
      Start := I + 1;
    end;
  Result := '';
end;

var
  Options: TCodeToolsOptions;
  LibDir, UnitPath, Defines, Query, FileName: string;
  Dir: TDefineTemplate;
  Parts: TStringList;
  I, X, Y, NewX, NewY, NewTop, BlockTop, BlockBottom: Integer;
  Code, NewCode: TCodeBuffer;
begin
  if ParamCount < 3 then
  begin
    WriteLn(StdErr, 'usage: ctfind <FPC source dir> <library dir> <unit path> [<defines>]');
    Halt(2);
  end;
  LibDir := CleanAndExpandDirectory(ParamStr(2));
  UnitPath := ParamStr(3);
  if ParamCount >= 4 then Defines := ParamStr(4) else Defines := '';

  Options := TCodeToolsOptions.Create;
  Options.InitWithEnvironmentVariables;
  Options.FPCSrcDir := ParamStr(1);
  Options.ProjectDir := LibDir;
  // The compiler is asked for its settings with an empty unit that CodeTools
  // otherwise names by the first free number in the working folder: runs side
  // by side took the same file, one deleted it under the other's compiler,
  // and that run resolved nothing of the run-time library.
  Options.TestPascalFile := IncludeTrailingPathDelimiter(GetTempDir(False)) +
    'ctfind' + IntToStr(GetProcessID) + '.pas';
  CodeToolBoss.Init(Options);

  // A block, not the library's folder: the paths and defines hold for the
  // namespace shim's units outside it as well.
  Dir := TDefineTemplate.Create('Library', 'the library', '', '', da_Block);
  Dir.AddChild(TDefineTemplate.Create('Mode', 'Delphi mode', 'FPC_DELPHI', '', da_DefineRecurse));
  Dir.AddChild(TDefineTemplate.Create('UnitPath', 'unit path', UnitPathMacroName,
    UnitPathMacro + ';' + UnitPath, da_DefineRecurse));
  Dir.AddChild(TDefineTemplate.Create('SrcPath', 'source path', SrcPathMacroName,
    SrcPathMacro + ';' + UnitPath, da_DefineRecurse));
  Dir.AddChild(TDefineTemplate.Create('IncPath', 'include path', IncludePathMacroName,
    IncludePathMacro + ';' + UnitPath, da_DefineRecurse));
  // Delphi code asks for FPC to choose its Free Pascal branches.
  Dir.AddChild(TDefineTemplate.Create('NoFPC', 'not Free Pascal', 'FPC', '', da_UndefineRecurse));
  Parts := TStringList.Create;
  Parts.Delimiter := ';';
  Parts.StrictDelimiter := True;
  Parts.DelimitedText := Defines;
  // "NAME" defines a symbol, "NAME=VALUE" a macro with a value ({$IF
  // CompilerVersion >= 24}).
  for I := 0 to Parts.Count - 1 do
    if Pos('=', Parts[I]) > 0 then
      Dir.AddChild(TDefineTemplate.Create('Define', 'define', Parts.Names[I],
        Parts.ValueFromIndex[I], da_DefineRecurse))
    else if Parts[I] <> '' then
      Dir.AddChild(TDefineTemplate.Create('Define', 'define', Parts[I], '', da_DefineRecurse));
  CodeToolBoss.DefineTree.Add(Dir);

  while not EOF(Input) do
  begin
    ReadLn(Query);
    if Query = '' then Continue;
    FileName := Field(Query, 0);
    Y := StrToIntDef(Field(Query, 1), 0);
    X := StrToIntDef(Field(Query, 2), 0);
    Write(FileName, #9, Y, #9, X, #9);
    Code := CodeToolBoss.LoadFile(FileName, False, False);
    try
      if (Code <> nil) and CodeToolBoss.FindDeclaration(Code, X, Y, NewCode, NewX, NewY,
        NewTop, BlockTop, BlockBottom) and (NewCode <> nil) then
        WriteLn(NewCode.Filename, #9, NewY, #9, NewX)
      else
      begin
        WriteLn('-', #9, '-', #9, '-');
        if GetEnvironmentVariable('CTFIND_DEBUG') <> '' then
          WriteLn(StdErr, FileName, ':', Y, ':', X, ': ', CodeToolBoss.ErrorMessage);
      end;
    except
      on E: Exception do
        WriteLn('-', #9, '-', #9, '-');
    end;
    Flush(Output);
  end;
end.
