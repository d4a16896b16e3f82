#include "docwriter/listings/PSrcList.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "docwriter/base/HtmlEscape.h"
#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "analysis/PSrcMod.h"
#include "docwriter/base/NElementIds.h"
#include "docwriter/listings/NListedBytes.h"
#include "docwriter/listings/PHtmlCodestream.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "foundation/GString.h"
#include "model/PCodElem.h"
#include "source/PCodTok.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

bool Is(std::string_view Word, std::string_view Lower) { return SameTextAscii(Word, Lower); }

// The listed text for the tokenizer: the lines with CR LF between them (a
// break after the last line would list a line that is not there).
std::string ListedText(const std::vector<std::string>& Lines) {
    std::size_t size = 0;
    for (const std::string& line : Lines) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : Lines) {
        if (&line != &Lines.front()) text.append("\r\n");
        text.append(line);
    }
    return text;
}

// A NUL byte would end the tokenizer's text, so it becomes U+FFFD and the
// rest of the line is still listed.
void ReplaceNul(std::string& Text) {
    for (std::size_t i = Text.find('\0'); i != std::string::npos; i = Text.find('\0', i + 3))
        Text.replace(i, 1, "\xEF\xBF\xBD");
}

// Comments written in the Def span rather than as "Cmt".
bool IsDefComment(std::string_view S) {
    const std::string_view t = TrimView(S);
    return t.starts_with("{*") || t.starts_with("(*$");
}

// A link shows the identifier as the source spells it, whatever spelling
// the element was declared with: the text of a finished link (after its
// opening tag) or a plain text is replaced by Written (escaped).
void SpellAsWritten(std::string& Link, const std::string& Written) {
    constexpr std::string_view close = "</a>";
    if (Link.starts_with("<a ") && Link.ends_with(close)) {
        // The opening tag ends at its first '>': its attributes are escaped.
        const std::size_t textEnd = Link.size() - close.size();
        const std::size_t open = Link.find('>');
        if (open == std::string::npos || open >= textEnd) return;
        if (Link.compare(open + 1, textEnd - open - 1, Written) != 0)
            Link.replace(open + 1, textEnd - open - 1, Written);
        return;
    }
    if (Link.find('<') == std::string::npos) Link = Written;
}

// A compiler directive: a brace or parenthesis-star comment opened with $.
bool IsDirective(std::string_view S) {
    const std::string_view t = TrimView(S);
    return t.starts_with("{$") || t.starts_with("(*$");
}

// The ID attribute of an element: ID="I" and its id number in decimal.
std::string IdAttribute(TElementIds& Ids, const TAbsElement* Elem) {
    const std::string& hex = Ids.IdOf(Elem);
    std::uint64_t number = 0;
    std::from_chars(hex.data(), hex.data() + hex.size(), number, 16);
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, number);
    std::string attr = "ID=\"I";
    attr.append(digits, res.ptr - digits);
    attr.push_back('"');
    return attr;
}

// What stands before a token, whitespace and comments passed over.
struct TTrail {
    bool AfterDot = false;           // a '.'
    bool QualifiedByName = false;    // ... with an identifier right before it
    bool QualifiedByIndex = false;   // ... with an index right before it (A[I].M)
    bool AfterIndex = false;         // a ']'
    bool QualifiedByCall = false;    // ... with a call's arguments right before it (F(X).M)
    bool AfterCall = false;          // a ')' that closes the arguments after a name
    int Nesting = 0;                 // parentheses and brackets open before it
    bool AfterHeadingWord = false;   // procedure, function, constructor, destructor, property
    bool AfterIdentifier = false;    // an identifier (while the token itself is read)
    bool AfterTypeStart = false;     // '=' or packed: a class word after it starts a class type
    bool AfterInherited = false;     // the word inherited
    std::string_view Rest;           // the text after the token (set for identifiers)
};

// The dotted names that follow a name in the text from From on (".Core.TX"
// after Lib), blanks around the dots passed over; empty when none.
std::string_view DottedNamesAt(std::string_view Text, std::size_t From) {
    const auto blank = [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; };
    const auto nameChar = [](char C) {
        return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_' ||
               static_cast<unsigned char>(C) >= 0x80;
    };
    std::size_t End = From;
    for (std::size_t P = From;;) {
        while (P < Text.size() && blank(Text[P])) ++P;
        if (P >= Text.size() || Text[P] != '.') break;
        ++P;
        while (P < Text.size() && blank(Text[P])) ++P;
        const std::size_t Start = P;
        while (P < Text.size() && nameChar(Text[P])) ++P;
        if (P == Start) break;
        End = P;
    }
    return Text.substr(From, End - From);
}

bool IsHeadingWord(std::string_view Word) {
    for (std::string_view w : {"procedure", "function", "constructor", "destructor", "property"})
        if (Is(Word, w)) return true;
    return false;
}

// Code of short lines and many tokens comes out at thirty or forty times
// its size, beyond the room reserved: the text would move into a buffer
// twice as large, once, then again, both held at once (some 100 MB at the
// worker's peak for the page of a unit of 200,000 statements). When the
// rest, at the rate the text came out so far and with an eighth to spare,
// would not fit, the room is made that (a quarter more at least, at most 64
// bytes a byte of source): a listing moves once or twice, into a buffer
// little larger than it, and never while it fits.
void ReserveForRest(THtmlCodeStream& Stream, std::size_t StartSize, long long Consumed, std::size_t SourceSize) {
    // A drained listing holds a piece at a time, never the rest.
    if (Consumed <= 0 || Stream.Draining()) return;
    const std::size_t size = Stream.Text().size(), capacity = Stream.Capacity();
    const std::size_t rest = SourceSize > std::size_t(Consumed) ? SourceSize - std::size_t(Consumed) : 0;
    const double rate = std::min(64.0, double(size - StartSize) / double(Consumed));
    const std::size_t needed = size + std::size_t(rate * double(rest) * 1.125) + 4096;
    if (needed <= capacity) return;
    Stream.Reserve(std::max(needed, capacity + capacity / 4));
}

// The tokens of a listing with the context rules; Identifier handles every
// name that is not a keyword where it stands, with what stands before it,
// and returns how much of the text after the name it wrote with it (the rest
// of a dotted unit name, linked as one).
template <class F, class B>
void ListTokens(const TKeywordSet& Keywords, std::string text, THtmlCodeStream& Stream, TListingContext Context,
                int& TokenLine, F&& Identifier, B&& BeforeToken, const std::function<bool()>& Stopped = {}) {
    auto tokenizer = CreateDisplayTokenizer();
    ReplaceNul(text);
    // Listings come out at six to eight times the size of their source. The
    // room is reserved well beyond that: room never written costs no memory,
    // while a listing that outgrew it was moved into a buffer twice as large
    // and held both at once (a large unit's page, 7 MB more at its peak).
    const std::size_t startSize = Stream.Text().size();
    Stream.Reserve(startSize + text.size() * 16 + 64);
    tokenizer->Initialize(std::move(text), Keywords);
    const std::size_t sourceSize = tokenizer->Text().size();
    TToken token = toNone;
    TCodeKind keyword = sNone;
    std::string s;
    unsigned tokens = 0;
    TTrail trail;
    // Between uses (contains, requires) or a module's heading word and ';'.
    bool inUses = false;
    int nesting = 0;  // open parentheses and brackets
    std::vector<bool> callOpened;  // of each: whether a name stands before it
    // After "class": a declaration without a body (TFoo = class; E =
    // class(Exception); TFooClass = class of TFoo) puts the context back.
    enum { kNoClass, kAfterClass, kInAncestors, kAfterAncestors } classStep = kNoClass;
    int ancestorParens = 0;
    TListingContext beforeClass = Context;
    for (;;) {
        const int startLine = tokenizer->SourceLine();
        tokenizer->NextToken(token, keyword, s);
        if (token == toEndOfFile) break;
        ++tokens;
        if (Stopped && (tokens & 4095) == 0 && Stopped()) throw ECancelled();
        if ((tokens & 1023) == 0) ReserveForRest(Stream, startSize, tokenizer->CurrentStreamOffset(), sourceSize);
        TokenLine = tokenizer->SourceLine();
        BeforeToken(token, s, startLine);
        const bool significant = token != toWhitespace && token != toComment && token != toSlashComment;
        if (classStep != kNoClass && significant) {
            const std::string_view t = TrimView(s);
            const bool semicolon = token != toSymbol && t == ";";
            if (classStep == kInAncestors) {
                if (token != toSymbol && t == "(") ++ancestorParens;
                if (token != toSymbol && t == ")" && --ancestorParens == 0) classStep = kAfterAncestors;
            } else if (semicolon || (classStep == kAfterClass && token == toSymbol && Is(t, "of"))) {
                Context = beforeClass;
                classStep = kNoClass;
            } else if (classStep == kAfterClass && token != toSymbol && t == "(") {
                classStep = kInAncestors;
                ancestorParens = 1;
            } else {
                classStep = kNoClass;
            }
        }
        TTrail next;  // what the next token finds before it
        switch (token) {
            case toWhitespace:
                Stream.WriteWhitespace(s);
                next = trail;
                break;
            case toSymbol: {
                if (keyword != sNone) {
                    const std::string_view word = TrimView(s);
                    Stream.WriteKeyword(s);
                    // "= class" starts a type; one without a body puts the
                    // context back (above).
                    if (Is(word, "class") && classStep == kNoClass && trail.AfterTypeStart) {
                        beforeClass = Context;
                        classStep = kAfterClass;
                    }
                    // Outside a class type, "class" that starts no type heads a class
                    // method in code: its parameters and locals are no class members.
                    if (Is(word, "class") && Context != lcClass && !trail.AfterTypeStart)
                        Context = lcRoutine;
                    else if (trail.AfterTypeStart && (Is(word, "interface") || Is(word, "dispinterface")))
                        Context = lcClass;  // its properties' specifiers are as a class's
                    else
                        UpdateListingContext(word, Context);
                    next.AfterHeadingWord = IsHeadingWord(word);
                    if (Is(word, "uses") || Is(word, "unit") || Is(word, "program") || Is(word, "library") ||
                        Is(word, "package"))
                        inUses = true;
                    next.AfterTypeStart = Is(word, "packed");
                    next.AfterInherited = Is(word, "inherited");
                    // Parentheses left open by conditional code end with the block.
                    if (Is(word, "begin") || Is(word, "end")) {
                        nesting = 0;
                        callOpened.clear();
                    }
                    break;
                }
                if (s.empty()) {
                    next = trail;
                    break;
                }
                const std::string_view word = TrimView(s);
                // A directive word that names what a heading declares, a
                // member after a dot, or a field it declares (Index, Default:
                // Integer), is a name (a method Write).
                if (Keywords.GetKeywordKind(word) != sNone && IsContextKeyword(word, Context) &&
                    !trail.AfterDot && !trail.AfterHeadingWord && nesting == 0 &&
                    !DeclaresName(tokenizer->Text().substr(static_cast<std::size_t>(tokenizer->CurrentStreamOffset())))) {
                    if (Is(word, "contains") || Is(word, "requires") || Is(word, "library") || Is(word, "package"))
                        inUses = true;
                    Stream.WriteKeyword(s);
                    break;
                }
                const auto restFrom = static_cast<std::size_t>(tokenizer->CurrentStreamOffset());
                trail.Rest = tokenizer->Text().substr(restFrom);
                const std::size_t written = Identifier(s, trail, inUses);
                // The dots and names written with the name are passed over.
                while (written > 0 && static_cast<std::size_t>(tokenizer->CurrentStreamOffset()) < restFrom + written) {
                    TToken passed = toNone;
                    TCodeKind passedKeyword = sNone;
                    std::string passedText;
                    tokenizer->NextToken(passed, passedKeyword, passedText);
                    if (passed == toEndOfFile) break;
                }
                next.AfterIdentifier = true;
                break;
            }
            case toAnsiString:
            case toUnicodeString:
                Stream.WriteSymbol(s);
                break;
            case toInteger:
            case toFloat:
                Stream.WriteNumeric(s);
                break;
            case toComment:
                if (IsDefComment(s))
                    Stream.WriteDefComment(s);
                else
                    Stream.WriteComment(s);
                next = trail;
                break;
            case toSlashComment:
                Stream.WriteComment(s);
                next = trail;
                break;
            default:
                Stream.WriteUnhandled(s);
                if (TrimView(s) == ".") {
                    next.AfterDot = true;
                    next.QualifiedByName = trail.AfterIdentifier;
                    next.QualifiedByIndex = trail.AfterIndex;
                    next.QualifiedByCall = trail.AfterCall;
                }
                if (TrimView(s) == ";") inUses = false;
                next.AfterIndex = token == toRightBrack;
                if (token == toEquals) next.AfterTypeStart = true;
                // Within parentheses and brackets (parameters, array indexes)
                // directive words are names.
                if (token == toLeftPar || token == toLeftBrack) {
                    ++nesting;
                    // Whether the parenthesis opens a call's (or a cast's)
                    // arguments: a name stands right before it.
                    callOpened.push_back(token == toLeftPar && trail.AfterIdentifier);
                }
                if ((token == toRightPar || token == toRightBrack) && nesting > 0) {
                    --nesting;
                    next.AfterCall = token == toRightPar && !callOpened.empty() && callOpened.back();
                }
                if ((token == toRightPar || token == toRightBrack) && !callOpened.empty()) callOpened.pop_back();
                break;
        }
        next.Nesting = nesting;
        trail = next;
    }
    Stream.Finish();
}

// The word of a "{$...}" directive at Rest[At] (IFDEF, ELSE, ENDIF...), in
// capitals; empty for any other comment.
std::string DirectiveWordAt(std::string_view Rest, std::size_t At) {
    std::string word;
    if (At + 2 >= Rest.size() || Rest[At] != '{' || Rest[At + 1] != '$') return word;
    for (std::size_t i = At + 2; i < Rest.size() && word.size() < 8; ++i) {
        const char c = Rest[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) break;
        word += static_cast<char>(c >= 'a' ? c - ('a' - 'A') : c);
    }
    return word;
}

// Past the other branches of the conditional a name's own branch ends at
// ({$ELSE}System{$ENDIF} after Fast in "{$IFDEF F}Fast{$ELSE}System{$ENDIF}.Move"):
// from the "{" of an ELSE or ELSEIF to the "}" of the ENDIF or IFEND that
// closes it; npos when that is not in the rest.
std::size_t PastOtherBranches(std::string_view Rest, std::size_t At) {
    int depth = 0;
    for (std::size_t i = At; i < Rest.size();) {
        const std::size_t open = Rest.find('{', i);
        if (open == std::string_view::npos) return std::string_view::npos;
        const std::size_t close = Rest.find('}', open);
        if (close == std::string_view::npos) return std::string_view::npos;
        const std::string word = DirectiveWordAt(Rest, open);
        if (word == "IF" || word == "IFDEF" || word == "IFNDEF" || word == "IFOPT") {
            ++depth;
        } else if (word == "ENDIF" || word == "IFEND") {
            if (depth-- == 0) return close + 1;
        }
        i = close + 1;
    }
    return std::string_view::npos;
}

// Where the first thing past blanks and comments stands in a line's rest;
// npos where a comment is left open or nothing follows. A name in code is
// in the branch a conditional compiles, so what follows it there is past the
// other branches.
std::size_t PastBlanksAndComments(std::string_view Rest) {
    std::size_t i = 0;
    while (i < Rest.size()) {
        const char c = Rest[i];
        if (IsBlank(c)) {
            ++i;
        } else if (c == '{') {
            const std::string word = DirectiveWordAt(Rest, i);
            const std::size_t end =
                word == "ELSE" || word == "ELSEIF" ? PastOtherBranches(Rest, i + 1) : Rest.find('}', i);
            if (end == std::string_view::npos) return std::string_view::npos;
            i = word == "ELSE" || word == "ELSEIF" ? end : end + 1;
        } else if (c == '(' && i + 1 < Rest.size() && Rest[i + 1] == '*') {
            const std::size_t end = Rest.find("*)", i + 2);
            if (end == std::string_view::npos) return std::string_view::npos;
            i = end + 2;
        } else if (c == '/' && i + 1 < Rest.size() && Rest[i + 1] == '/') {
            const std::size_t end = Rest.find('\n', i);
            if (end == std::string_view::npos) return std::string_view::npos;
            i = end + 1;
        } else {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

bool DeclaresName(std::string_view Rest) {
    const std::size_t i = PastBlanksAndComments(Rest);
    if (i == std::string_view::npos) return false;
    const char c = Rest[i];
    // ":" of a declaration, not ":=".
    return c == ',' || (c == ':' && (i + 1 >= Rest.size() || Rest[i + 1] != '='));
}

bool NamesUnitHere(const TIdentifierSite& Site) {
    if (Site.InUses) return true;
    const std::string_view rest = Site.Rest;
    const std::size_t i = PastBlanksAndComments(rest);
    if (i == std::string_view::npos) return false;
    // A '.', not the '..' of a range.
    return rest[i] == '.' && (i + 1 >= rest.size() || rest[i + 1] != '.');
}

bool IsContextKeyword(std::string_view Word, TListingContext Context) {
    if (Word.empty() || Word.size() > 11) return false;
    for (std::string_view w : {"contains", "library", "package", "requires"})
        if (Is(Word, w)) return true;
    for (std::string_view w : {"abstract", "default", "dispid", "override", "private", "protected", "public",
                               "published", "read", "reintroduce", "virtual", "write"})
        if (Is(Word, w)) return Context == lcClass;
    for (std::string_view w : {"cdecl", "pascal", "register", "safecall", "stdcall"})
        if (Is(Word, w)) return Context == lcClass || Context == lcRoutine;
    if (Is(Word, "index")) return Context == lcClass || Context == lcExports;
    if (Is(Word, "name")) return Context == lcExports;
    if (Is(Word, "absolute")) return Context == lcRoutine;
    return false;
}

void UpdateListingContext(std::string_view Word, TListingContext& Context) {
    if (Is(Word, "class"))
        Context = lcClass;
    else if (Is(Word, "exports"))
        Context = lcExports;
    else if (Is(Word, "begin"))
        Context = lcBlock;
    // A class without a body (E = class(Exception);) ends with no "end":
    // the next section ends it.
    else if (Is(Word, "implementation") || Is(Word, "initialization") || Is(Word, "finalization"))
        Context = lcNone;
    else if (Is(Word, "end")) {
        if (Context == lcClass) Context = lcNone;
    } else if (Is(Word, "var") || Is(Word, "const")) {
        if (Context != lcClass) Context = lcDeclSection;
    } else if (Is(Word, "label"))
        Context = lcDeclSection;
    else if (Is(Word, "function") || Is(Word, "procedure")) {
        if (Context != lcClass) Context = lcRoutine;
    }
}

void WriteSourceListing(TCodeHandler& Handler, const std::vector<std::string>& Lines, const TAbsElement* Elem,
                        THtmlCodeStream& Stream, const TIdentifierLinkProc& LinkProc,
                        const TSourceModule* SrcModule, TModIndex ModuleIndex, int StartLine,
                        const TListingOptions& Options, TListingContext InitialContext, TElementIds* Ids,
                        TExpandedLine FirstExpandedLine) {
    WriteSourceListingText(Handler, ListedText(Lines), Elem, Stream, LinkProc, SrcModule, ModuleIndex, StartLine,
                           Options, InitialContext, Ids, FirstExpandedLine);
}

void WriteSourceListingText(TCodeHandler& Handler, std::string Text, const TAbsElement* Elem,
                            THtmlCodeStream& Stream, const TIdentifierLinkProc& LinkProc,
                            const TSourceModule* SrcModule, TModIndex ModuleIndex, int StartLine,
                            const TListingOptions& Options, TListingContext InitialContext, TElementIds* Ids,
                            TExpandedLine FirstExpandedLine) {
    Stream.Initialize(StartLine);
    const bool isModule = Elem != nullptr && Elem->IsExactlyModule();
    const TModIndex elemModule = Elem != nullptr ? Elem->GetModuleIndex() : -1;
    const TExpandedLine firstLine =
        FirstExpandedLine >= 0 ? FirstExpandedLine : (Elem != nullptr ? Elem->GetSourceStart().Line : -1);

    const TExpandedLine implementationLine = SrcModule != nullptr ? SrcModule->ImplementationLine() : -1;
    // Whether an interfaced element may be used by modules that were not
    // parsed. Asked only for unused names: counting the loaded modules walks
    // them all, a cost per listing and declaration.
    const bool single = Options.HiLiUnused && (Options.FilesParsed == TFilesParsed::fpOnlyMainFile ||
                                               Handler.SrcModules().NumLoaded() == 1);

    // The report checks of an element, asked once per listing: bit 2n says
    // check n was made, bit 2n+1 its answer.
    TListedBytes checks(Ids);
    enum { kNotUsed, kIsExposed, kIsExposedMember };
    auto check = [&checks](const TAbsBaseElement* Base, int Which) {
        std::uint8_t& bits = checks[Base];
        const std::uint8_t made = static_cast<std::uint8_t>(1u << (2 * Which));
        const std::uint8_t yes = static_cast<std::uint8_t>(made << 1);
        if ((bits & made) == 0) {
            const bool answer = Which == kNotUsed    ? Base->REDU1_NotUsed()
                                : Which == kIsExposed ? Base->WARN1_IsExposed()
                                                      : Base->WARN2_IsExposedMember();
            bits |= made;
            if (answer) bits |= yes;
        }
        return (bits & yes) != 0;
    };

    TExpandedLineCursor moduleLines(SrcModule != nullptr ? &SrcModule->CodeLines() : nullptr, 0);
    int tokenLine = 0;
    std::string link;
    std::string name;
    std::string attr;
    // The names met on the current line and how often (letter case
    // ignored): in all, and outside excluded code. Hashed: a line may hold
    // thousands of names (a long chain of fields, a generated table).
    struct TLineName {
        int Seen = 0;
        int Active = 0;
    };
    int namesLine = -1;
    std::unordered_map<std::string, TLineName, TAsciiNoCaseHash, TAsciiNoCaseEqual> lineNames;
    const TAbsElement* lastFound = nullptr;  // of the identifier before
    // The last identifier's element at each depth of brackets: after A[I].
    // the one before the brackets qualifies the name.
    std::vector<const TAbsElement*> foundAtDepth;
    // What the model bound each of those to, where that differs (an instance
    // of a member): its references note the members reached through it.
    const TAbsElement* lastBound = nullptr;
    std::vector<const TAbsElement*> boundAtDepth;
    bool tokenExcluded = false;  // in an excluded part of a partly excluded line
    auto identifier = [&](const std::string& S, const TTrail& Trail, bool InUses) -> std::size_t {
        TLoc loc;
        if (isModule) {
            const TExpandedLine line = moduleLines.Find(tokenLine);
            loc = line >= 0 ? TLoc{ModuleIndex, line} : UndefinedLoc;
        } else {
            loc = TLoc{elemModule, firstLine >= 0 ? firstLine + tokenLine : -1};
        }
        TAbsElement* found = nullptr;
        const TAbsElement* bound = nullptr;
        link.clear();
        // The rest of a dotted unit name written without blanks (.Own.Tools
        // after My): the link covers the whole name.
        std::string_view unitRest;
        if (LinkProc) {
            name.clear();
            // &Type is the identifier Type: looked up as the parser stored it,
            // listed as written.
            const std::string_view written = TrimView(S);
            const bool escapedName = written.size() >= 2 && written[0] == '&' && written[1] != '&';
            AppendHtmlEscaped(name, escapedName ? written.substr(1) : written);
            TIdentifierSite site;
            site.AfterDot = Trail.AfterDot;
            site.AfterInherited = Trail.AfterInherited;
            site.Qualifier = Trail.AfterDot && Trail.QualifiedByName ? lastFound : nullptr;
            // Result stands for no element listed, only for the one bound.
            site.QualifierBound = Trail.AfterDot && Trail.QualifiedByName ? lastBound : nullptr;
            site.InUses = InUses;
            site.Rest = Trail.Rest;
            if (Trail.AfterDot && (Trail.QualifiedByIndex || Trail.QualifiedByCall) && Trail.Nesting >= 0 &&
                static_cast<std::size_t>(Trail.Nesting) < foundAtDepth.size()) {
                site.Qualifier = foundAtDepth[static_cast<std::size_t>(Trail.Nesting)];
                site.QualifierBound = boundAtDepth[static_cast<std::size_t>(Trail.Nesting)];
            }
            if (tokenLine != namesLine) {
                namesLine = tokenLine;
                // A map that grew for a long line starts again small, so that
                // clearing it for each line after costs no more than the line.
                if (lineNames.size() > 64)
                    decltype(lineNames)().swap(lineNames);
                else
                    lineNames.clear();
            }
            auto seen = lineNames.find(std::string_view(name));
            if (seen == lineNames.end()) seen = lineNames.emplace(name, TLineName{}).first;
            site.Occurrence = seen->second.Seen++;
            // The parser reads no excluded code: its names are not counted.
            if (!tokenExcluded) site.Column = ++seen->second.Active;
            LinkProc(link, name, Elem, found, bound, loc, site);
            // A name that names a unit or nothing, and starts the dotted name
            // of a unit of the run (Lib.Core.TX with the units Lib and
            // Lib.Core), names the longest such unit.
            std::string_view dotted = Trail.AfterDot ? std::string_view() : DottedNamesAt(Trail.Rest, 0);
            // No longer than any unit's name can be (letters raised, a few
            // take half the bytes): a chain of thousands of names
            // (V.N1.N2. ... .X) is not looked up at each of its lengths.
            if (!dotted.empty()) {
                const std::size_t room = 3 * Handler.SrcModules().LongestName() + 3;
                std::size_t keep = 0, letters = TrimView(S).size();
                bool fits = true;
                for (std::size_t i = 0; i < dotted.size() && fits; ++i) {
                    const char c = dotted[i];
                    if (c == '.' && i > 0) {
                        fits = letters <= room;
                        if (fits) keep = i;
                    }
                    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') ++letters;
                }
                if (fits && letters <= room) keep = dotted.size();
                dotted = dotted.substr(0, keep);
            }
            for (std::string_view rest = dotted;
                 rest.find('.') != std::string_view::npos && (found == nullptr || found->IsExactlyModule());) {
                std::string unit(TrimView(S));
                for (const char C : rest)
                    if (C != ' ' && C != '\t' && C != '\r' && C != '\n') unit += C;
                if (Handler.SrcModules().IndexOf(unit) >= 0) {
                    std::string unitLink;
                    TAbsElement* unitFound = nullptr;
                    const TAbsElement* unitBound = nullptr;
                    TIdentifierSite unitSite;
                    unitSite.InUses = true;  // a dotted unit name: a unit stands here
                    LinkProc(unitLink, unit, Elem, unitFound, unitBound, loc, unitSite);
                    if (unitFound != nullptr && unitFound->IsExactlyModule()) {
                        link = std::move(unitLink);
                        found = unitFound;
                        bound = nullptr;
                        if (rest.find_first_of(" \t\r\n") == std::string_view::npos && S == TrimView(S)) {
                            unitRest = rest;
                            AppendHtmlEscaped(name, rest);
                        }
                        break;
                    }
                }
                rest = rest.substr(0, rest.find_last_of('.'));
            }
            if (!link.empty()) SpellAsWritten(link, escapedName ? "&amp;" + name : name);
        }
        lastFound = found;
        lastBound = bound;
        if (Trail.Nesting >= 0) {
            if (foundAtDepth.size() <= static_cast<std::size_t>(Trail.Nesting)) {
                foundAtDepth.resize(static_cast<std::size_t>(Trail.Nesting) + 1);
                boundAtDepth.resize(static_cast<std::size_t>(Trail.Nesting) + 1);
            }
            foundAtDepth[static_cast<std::size_t>(Trail.Nesting)] = found;
            boundAtDepth[static_cast<std::size_t>(Trail.Nesting)] = bound;
        }
        const bool excluded =
            tokenExcluded || (SrcModule != nullptr && SrcModule->LineStatus(loc.Line) == stInvalid);
        if (excluded) link.clear();

        bool needed = true;
        bool exposed = false;
        if (found != nullptr) {
            const bool foundModule = found->IsExactlyModule();
            if (foundModule && (!found->Declared() || found->DeclarationBeginsLoc() != loc)) {
                const std::uint8_t use = SrcModule != nullptr ? ModuleIsUsedBy(found->GetModuleIndex(), *SrcModule) : 1;
                needed = use != 0;
                exposed = loc.Line <= implementationLine && use == 2;
            } else if (!foundModule) {
                auto* base = found->IsAbsBaseElement() ? static_cast<TAbsBaseElement*>(found) : nullptr;
                bool checkExposed = true;
                if (Options.HiLiUnused) {
                    if (single && base != nullptr && base->IsInterfaced()) {
                        needed = true;
                    } else {
                        needed = base != nullptr && !check(base, kNotUsed);
                        if (!needed && !Options.HiLiExposedUnused && found->IsInterfaced()) {
                            needed = true;
                            checkExposed = false;
                        }
                    }
                }
                if (checkExposed && Options.HiLiExposed && needed && base != nullptr) {
                    exposed = loc.Line <= implementationLine && check(base, kIsExposed);
                    if (!exposed)
                        exposed = found->Declared() && found->DeclarationBeginsLoc() == loc &&
                                  check(base, kIsExposedMember);
                }
            }
        }

        if (!link.empty()) {
            Stream.WriteIdentifierURL(unitRest.empty() ? S : S + std::string(unitRest), link, needed, exposed,
                                      found != nullptr && found->IsExactlyModule());
            return unitRest.size();
        }
        attr.clear();
        if (found != nullptr && Options.WriteIds && Ids != nullptr) attr = IdAttribute(*Ids, found);
        if (found != nullptr && found->ElemClass() == TElementClass::PascalConstant)
            Stream.WriteConstant(S, attr, needed, exposed);
        else
            Stream.WriteIdentifier(S, attr, needed, exposed, found != nullptr && found->IsExactlyModule());
        return 0;
    };
    // Lines partly excluded by conditional compilation (their status may
    // say code, not partly excluded): the pass noted whether code is active
    // at their start and after each directive.
    const TCodeLines* codeLines = SrcModule != nullptr ? &SrcModule->CodeLines() : nullptr;
    TExpandedLineCursor partLines(codeLines, 0);
    int partLine = -1;          // listed line the state is for
    bool partKnown = false;     // the line is partly excluded and its notes known
    bool partActive = true;
    std::uint32_t partAfter = 0;
    int partCount = 0, partDirectives = 0;
    auto beforeToken = [&](TToken Token, const std::string& S, int StartLine) {
        if (StartLine != partLine) {
            partLine = StartLine;
            partKnown = false;
            const TExpandedLine line =
                isModule ? partLines.Find(StartLine) : (firstLine >= 0 ? firstLine + StartLine : -1);
            // A wholly excluded line is shaded whole by the stream.
            if (line >= 0 && SrcModule != nullptr && line < SrcModule->CodeLines().StatusCount() &&
                SrcModule->LineStatus(line) != stInvalid && codeLines != nullptr)
                partKnown = codeLines->DirectiveActivity(line, partActive, partAfter, partCount);
            partDirectives = 0;
        }
        if (!partKnown) {
            tokenExcluded = false;
            Stream.SetTokensExcluded(false);
            return;
        }
        if (Token == toComment && IsDirective(S)) {
            // The directive itself is listed as one; what follows it is
            // active as the pass found.
            tokenExcluded = false;
            if (partDirectives < partCount) partActive = (partAfter >> partDirectives) & 1u;
            ++partDirectives;
        } else {
            tokenExcluded = !partActive;
        }
        Stream.SetTokensExcluded(tokenExcluded);
    };
    ListTokens(RunKeywords(Handler.Globals()), std::move(Text), Stream, InitialContext, tokenLine, identifier,
               beforeToken, Options.Stopped);
    Stream.SetTokensExcluded(false);
}

void WriteCodeSnippet(const TKeywordSet& Keywords, const std::vector<std::string>& Lines, THtmlCodeStream& Stream) {
    Stream.Initialize(0);
    int tokenLine = 0;
    ListTokens(
        Keywords, ListedText(Lines), Stream, lcNone, tokenLine,
        [&](const std::string& S, const TTrail&, bool) -> std::size_t {
            Stream.WriteIdentifier(S, {}, true, false);
            return 0;
        },
        [](TToken, const std::string&, int) {});
}

}  // namespace orl
