#pragma once
// The source listing writer: Pascal source text into highlighted HTML inside
// a THtmlCodeStream. WriteSourceListing lists a module's whole source or the
// declaration or source lines of one element, each identifier classified by
// the model (used, unused, exposed without need), linked to the document of
// the element it names and marked with that element's id. WriteCodeSnippet
// lists code from a comment with the same highlighting but no model lookups.
// Both read the text with the display tokenizer of the current target and
// decide for each directive word (virtual, read, stdcall ...) whether it is a
// keyword where it stands by a small context that follows the keywords met.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/PSrcLoc.h"
#include "source/PParserOptions.h"

namespace orl {

class TAbsElement;
class TCodeHandler;
class TElementIds;
class THtmlCodeStream;
class TKeywordSet;
class TSourceModule;

enum TListingContext : std::uint8_t {
    lcNone,         // no special context
    lcClass,        // inside a class declaration
    lcDeclSection,  // after var, const or label
    lcExports,      // after exports
    lcRoutine,      // after function or procedure
    lcBlock,        // after begin
};

struct TListingOptions {
    TFilesParsed FilesParsed = TFilesParsed::fpAllFiles;
    // Identifiers of known elements written without a link get ID="I<n>",
    // n the element's id number in decimal (source listings, not
    // declarations).
    bool WriteIds = false;
    bool HiLiUnused = false;         // unused elements as "XId"
    bool HiLiExposed = false;        // elements exposed without need as "EId"
    bool HiLiExposedUnused = false;  // unused elements of the interface as "XId" too
    // Asked every few thousand tokens; once it answers true the listing ends
    // with ECancelled (a large module's listing takes long).
    std::function<bool()> Stopped;
};

// Where an identifier stands on its line, beyond its location: locations
// name lines only, so names alike on one line are told apart by this.
struct TIdentifierSite {
    // A '.' stands before the name: a member of what stands before it.
    bool AfterDot = false;
    // The word inherited stands before the name: the ancestor's method.
    bool AfterInherited = false;
    // The element the identifier right before that '.' denotes (nil when
    // unknown, or when something else stands there: a call, an index).
    const TAbsElement* Qualifier = nullptr;
    // The element the model bound that identifier to, where it is not
    // Qualifier: an instance of a member reached through a variable or field
    // (FTok.Depth), whose references note the member reached after the dot.
    const TAbsElement* QualifierBound = nullptr;
    // Identifiers of the same name before this one on its line.
    int Occurrence = 0;
    // In a uses clause or a module's heading; and the listed text after the
    // name. A unit is named only there or before a dot (see NamesUnitHere).
    bool InUses = false;
    std::string_view Rest;
    // Which of the names of this spelling on the line outside excluded code
    // this one is, from 1 (0 in excluded code): the model's references
    // carry it (TRef.Column).
    int Column = 0;
};

// Whether a unit can be what the name denotes where it stands: in a uses
// clause, a module's heading or before a '.' (Data.Answer), never a bare
// name (FItem: T).
bool NamesUnitHere(const TIdentifierSite& Site);

// The site builder's answer for one identifier: Link receives the finished
// HTML link (empty for none), Found the element the name denotes at Loc (nil
// when unknown), Bound the model's element the name was bound to where that
// is not Found (an instance of a member, Found being the member). Name is
// trimmed and HTML-escaped; Context is the element whose lines are listed.
// The listing clears Link, Found and Bound before each call.
using TIdentifierLinkProc =
    std::function<void(std::string& Link, const std::string& Name, const TAbsElement* Context, TAbsElement*& Found,
                       const TAbsElement*& Bound, const TLoc& Loc, const TIdentifierSite& Site)>;

// Lines: for a module (Elem exactly a module) the whole main file of
// SrcModule, else the lines from the element's declaration or source start
// on. ModuleIndex is Elem's module index; StartLine the number of the line
// before the first listed one. InitialContext is lcClass for the declaration
// of a class member. Ids gives the id numbers for WriteIds (nil: no ids).
// LinkProc may be empty (no links). SrcModule may be nil only when Elem is
// not a module (no line statuses and no use statuses then).
// FirstExpandedLine is the expanded line of the first listed line, which
// locates the identifiers of an element's lines; -1 takes the element's
// source start (right for source excerpts, not for the declaration of a
// routine whose body lies elsewhere). A module's identifiers are located
// through its own line table.
void WriteSourceListing(TCodeHandler& Handler, const std::vector<std::string>& Lines, const TAbsElement* Elem,
                        THtmlCodeStream& Stream, const TIdentifierLinkProc& LinkProc,
                        const TSourceModule* SrcModule, TModIndex ModuleIndex, int StartLine,
                        const TListingOptions& Options, TListingContext InitialContext, TElementIds* Ids,
                        TExpandedLine FirstExpandedLine = -1);

// The same for the listed text itself: its lines joined by CR LF, without a
// break after the last line (a NUL byte in it is listed as U+FFFD).
void WriteSourceListingText(TCodeHandler& Handler, std::string Text, const TAbsElement* Elem,
                            THtmlCodeStream& Stream, const TIdentifierLinkProc& LinkProc,
                            const TSourceModule* SrcModule, TModIndex ModuleIndex, int StartLine,
                            const TListingOptions& Options, TListingContext InitialContext, TElementIds* Ids,
                            TExpandedLine FirstExpandedLine = -1);

// A snippet from a comment, its words read with the run's Keywords:
// identifiers all "Id", no links, no ids. The caller wraps the stream's text
// into <pre class="Code"> ... </pre>.
void WriteCodeSnippet(const TKeywordSet& Keywords, const std::vector<std::string>& Lines, THtmlCodeStream& Stream);

// Whether a directive word is a keyword in the context (letter case ignored).
bool IsContextKeyword(std::string_view Word, TListingContext Context);
// Whether the text after a word, blanks and comments passed over, goes on
// as a declaration of the word does (Index, Default: Integer): "," or ":".
bool DeclaresName(std::string_view Rest);
// The context after a reserved word.
void UpdateListingContext(std::string_view Word, TListingContext& Context);

}  // namespace orl
