#pragma once
// What the parser needs of the analysis run that drives it: the source
// module being parsed, the other modules by index, where a location lies in
// which file, and whether a module is reported. The analysis driver
// implements these interfaces; tests give small in-memory implementations.
// The parser reaches the run's services through ParserServices(Run), so it does
// not depend on how the driver runs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/GDynArr.h"
#include "foundation/StringList.h"
#include "model/PSrcLoc.h"
#include "model/PAnalysisGlobals.h"
#include "source/PTokBuf.h"

namespace orl {

class TAbsBaseElement;

// Literals and comparisons the declaration and expression grammar records
// for the run's findings (reported code only).
enum class TParserFinding : std::uint8_t { ConstLitString, ResourceString, CodeLitString, CodeLitNumber, BoolCompare };

// One source module as the parser sees it.
class IParserSourceModule {
public:
    virtual ~IParserSourceModule() = default;

    virtual TModIndex ModuleIndex() const = 0;
    // The full unit name the module was created for.
    virtual const std::string& Name() const = 0;
    // Whether the module's text was found and loaded (a used unit without
    // source has a module index but no code).
    virtual bool CodeLoaded() const { return true; }
    // Whether scoped enumerations are on at an expanded line.
    virtual bool ScopedEnums(TExpandedLine Line) const = 0;
    // The module's interfaced identifiers in declaration order (shared with
    // the parser, which appends to it).
    virtual IDynPointerArray InterfacedIds() = 0;
    // Three parallel lists the parser appends to when a block with code
    // opens and updates when a routine closes.
    virtual std::vector<TExpandedLine>& SubCodeBegins() = 0;
    virtual std::vector<TExpandedLine>& SubCodeEnds() = 0;
    virtual std::vector<TAbsBaseElement*>& SubWithCode() = 0;
    // The module as the statement buffer of a reported module sees it when
    // it looks for duplicate statements; nullptr when it records none.
    virtual IDuplicateStatementSink* DuplicateSink() { return nullptr; }
    virtual void SetEmptyInterface(bool Value) = 0;
    virtual bool EmptyInterface() const = 0;

    // Findings of the run's code-structure lists that the parser frame and
    // its lookup record (the statement grammar records the rest).
    virtual void AddEmptyBlock(const TLoc& Loc) = 0;
    virtual void AddAmbiguousWith(TAbsBaseElement* Obj, const TLoc& Loc) = 0;
    virtual void AddBadCaseElement(const std::string& Name, const TLoc& Loc, TAbsBaseElement* Element) = 0;
    // A literal string or number, or a comparison with True or False.
    virtual void AddFinding(TParserFinding /*Kind*/, const std::string& /*Text*/, const TLoc& /*Loc*/) {}
    // A warning of the run about the module's text (told with the run's
    // other warnings).
    virtual void AddWarning(const std::string& /*Text*/) {}
};

// The run's modules and locations.
class IParserServices {
public:
    virtual ~IParserServices() = default;

    // The source module of an index; nullptr for -1 and indexes without one.
    virtual IParserSourceModule* GetSrcModuleByIndex(TModIndex Index) = 0;
    // Index of the first module whose name equals Name (letter case
    // ignored); -1 when none.
    virtual TModIndex FindModuleIndex(const std::string& Name) const = 0;
    // "System" for 1, empty for -1, else the module's name.
    virtual std::string GetModuleNameByIndex(TModIndex Index) const = 0;
    // Whether the run reports on the module; false for -1.
    virtual bool ModuleIsReported(TModIndex Index) const = 0;
    // The location lies in a reported module on a line not totally suppressed.
    virtual bool LocIsReported(const TLoc& Loc) const = 0;
    // Full path of the file that holds the location.
    virtual std::string Loc2Path(const TLoc& Loc) const = 0;
    // Zero-based line of the location in its file.
    virtual int Loc2RealLine(const TLoc& Loc) const = 0;
    // The file format of the location's module ("ANSI", "UTF8" ...).
    virtual std::string Loc2EncodingName(const TLoc& Loc) const = 0;
    // Processed text of an expanded line of a module; false when the line
    // cannot be read.
    virtual bool GetExpandedLine(const TLoc& Loc, std::string& Text) const = 0;
};

// The services of a run, held by the run: a new run starts without any until
// its driver installs them.
namespace detail {
struct TInstalledServices {
    IParserServices* Services = nullptr;
};
}  // namespace detail
inline IParserServices* ParserServices(TAnalysisGlobals& Run) {
    return Run.Parts().Get<detail::TInstalledServices>().Services;
}
void SetParserServices(TAnalysisGlobals& Run, IParserServices* Services);

// The source lines around a location for syntax-error messages: "...", a
// line break, then the location's line and up to ten lines before it, each as
// its real line number left-aligned in six characters, the text and a line
// break, then "...". A line that cannot be read ends the list early.
std::string GetSourceContext(TAnalysisGlobals& Run, const TLoc& Loc);

// Unit names that a program's or package's uses clause names with an in
// part, and parallel to them the file paths as written: the run's lists (in
// its analysis state). The uses pass appends; the driver reads them when it
// looks for a unit's file.
TStringList& UsesInUnitNames(TAnalysisGlobals& Run);
TStringList& UsesInUnitPaths(TAnalysisGlobals& Run);

}  // namespace orl
