// Calls whose arguments are typed by units the run does not parse, run end
// to end: a record of FmtBCD through its pointer type, Math's Min of an
// Int64, System's PClass, TypInfo's chain of pointers as Delphi declares
// it, ComObj's result, a class of IniFiles and its members. Each caller's
// page lists under "Calls" the one overload its arguments choose.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

constexpr const char* kTargets = R"(unit Targets;

interface

procedure Put(Value: Integer); overload;
procedure Put(Value: Int64); overload;
procedure Put(const Value: string); overload;
procedure Put(Value: Pointer); overload;
procedure Put(Value: TClass); overload;
procedure Put(const Value: IDispatch); overload;

implementation

procedure Put(Value: Integer); begin end;
procedure Put(Value: Int64); begin end;
procedure Put(const Value: string); begin end;
procedure Put(Value: Pointer); begin end;
procedure Put(Value: TClass); begin end;
procedure Put(const Value: IDispatch); begin end;

end.
)";

// The text of the section a page heads with Heading, up to the section's end.
std::string Section(const std::string& Page, const std::string& Heading) {
    const std::size_t at = Page.find("<h2>" + Heading + "</h2>");
    if (at == std::string::npos) return {};
    const std::size_t end = Page.find("</pre>", at);
    return Page.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(OutsideUnitCalls, EachCallerCallsTheOverloadItsArgumentsChoose) {
    TConsoleHome home;
    const std::string dir = home.Root + "/src";
    WriteText(dir + "/Targets.pas", kTargets);
    WriteText(dir + "/Main.dpr", R"(program Main;

uses
  System.SysUtils, System.Math, System.TypInfo, System.IniFiles, Data.FmtBcd, System.Win.ComObj,
  Targets in 'Targets.pas';

procedure PutPrecision(Buffer: Pointer);
begin
  Put(PBCD(Buffer)^.Precision);
end;

procedure PutCapped(Size: Int64);
begin
  Put(Min(Size, $FFFFFFFF));
end;

procedure PutSmaller(A, B: Integer);
begin
  Put(Min(A, B));
end;

procedure PutClass(aFrom: Pointer);
begin
  Put(PClass(aFrom)^);
end;

procedure PutTypeInfo(P: PPropInfo);
begin
  Put(P^.PropType^);
end;

procedure PutTypeName(P: PPropInfo);
begin
  Put(P^.PropType^^.Name);
end;

procedure PutAutomation(const Name: string);
begin
  Put(CreateOleObject(Name));
end;

procedure PutIniName(Ini: TIniFile);
begin
  Put(Ini.FileName);
end;

procedure PutIniClass;
begin
  Put(TIniFile);
end;

begin
end.
)");
    const TProgramResult r = home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::map<std::string, std::string> site = Snapshot(home.OutputRoot() + "/Main");
    // The overload a call goes to, as its link's title names it.
    const std::map<std::string, std::string> expected = {
        {"PutPrecision", "Integer"},           {"PutCapped", "Int64"},     {"PutSmaller", "Integer"},
        {"PutClass", "TClass"},                {"PutTypeInfo", "Pointer"}, {"PutTypeName", "const UnicodeString"},
        {"PutAutomation", "const IDispatch"}, {"PutIniName", "const UnicodeString"}, {"PutIniClass", "TClass"}};
    const std::regex called("title=\"Targets\\.Put\\(([^)]*)\\)\"");
    for (const auto& [caller, parameter] : expected) {
        std::string calls;
        for (const auto& [file, content] : site)
            if (file.ends_with(".htm") && content.find("<title>" + caller + " ") != std::string::npos)
                calls = Section(content, "Calls");
        std::vector<std::string> overloads;
        for (std::sregex_iterator it(calls.begin(), calls.end(), called), end; it != end; ++it)
            overloads.push_back((*it)[1]);
        EXPECT_EQ(overloads, std::vector<std::string>{parameter}) << caller << "'s calls:\n" << calls;
    }
}

}  // namespace
}  // namespace orl::test
