/*
 * Builds the value table of an enumeration's page and looks up elements in the loaded XML export
 * for descriptions and kind words. CollectEnumValues must run before EnumValues, which reads the
 * map it fills. From there the data goes through GivenEnumValue, which cuts a value's text out of
 * its source line, then EnumValueColumn, which works out the values not given, and last into HTML
 * rows with links and descriptions. The export lookups go by element id and give an empty or plain
 * result when no export or record is found.
 */
#include "docwriter/site/NSiteBui_Enums.h"

#include <libxml/tree.h>
#include <libxml/valid.h>

#include <cctype>
#include <cstdint>

#include "analysis/PCodUtil.h"
#include "analysis/PManager.h"
#include "analysis/PSrcMod.h"
#include "docwriter/base/GHtml.h"
#include "docwriter/base/NUtils.h"
#include "docwriter/site/GSiteRows.h"
#include "docwriter/site/GSiteRows_Nodes.h"
#include "docwriter/site/NKindWords.h"
#include "docwriter/listings/NSiteBui_Source.h"
#include "docwriter/xml/GTagDoc_Ids.h"
#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "docwriter/site/NSiteBui.h"
#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PExpressionToken.h"
#include "model/PIdList.h"
#include "model/PIdentifiers.h"
#include "options/NOptions.h"

namespace orl {

namespace {

// The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
bool IsIdentChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

// The position of Name as a whole identifier at or after From, letter case
// ignored; npos when none.
std::size_t FindIdentifier(std::string_view Line, std::size_t From, std::string_view Name) {
    // An empty name would otherwise match at the first position not preceded by an identifier
    // character.
    if (Name.empty()) return std::string_view::npos;
    for (std::size_t I = From; I + Name.size() <= Line.size(); ++I) {
        if (I > 0 && IsIdentChar(Line[I - 1])) continue;
        if (SameTextAscii(Line.substr(I, Name.size()), Name) &&
            (I + Name.size() == Line.size() || !IsIdentChar(Line[I + Name.size()])))
            return I;
    }
    return std::string_view::npos;
}

// White space as the C library has it, as the scan of a value skips it.
std::string Trimmed(std::string_view S) {
    while (!S.empty() && std::isspace(static_cast<unsigned char>(S.front()))) S.remove_prefix(1);
    while (!S.empty() && std::isspace(static_cast<unsigned char>(S.back()))) S.remove_suffix(1);
    return std::string(S);
}


}  // namespace

// Gives the text after "=" for Name, or an empty string when Name is not found or has no "=". From
// carries the position from one name to the next on the same line. With "(A = Ord('x'), B)" and
// From 0, A gives "Ord('x')" and leaves From at 14, the comma; B is then found at 16, gives an
// empty string and leaves From at 17. A name that is not found leaves From as it was.
std::string GivenEnumValue(std::string_view Line, std::size_t& From, std::string_view Name) {
    const std::size_t At = FindIdentifier(Line, std::min(From, Line.size()), Name);
    if (At == std::string_view::npos) return {};
    std::size_t I = At + Name.size();
    // Set before the "=" test, so that a name without a value is also passed by the next search.
    From = I;
    while (I < Line.size() && std::isspace(static_cast<unsigned char>(Line[I]))) ++I;
    if (I >= Line.size() || Line[I] != '=') return {};
    ++I;
    const std::size_t Start = I;
    int Depth = 0;
    for (; I < Line.size(); ++I) {
        const char C = Line[I];
        if (C == '\'') {
            // Jumps to the closing quote so that commas, brackets and comment signs within a
            // literal do not end the value. A doubled quote, as in 'it''s', reads as two literals
            // side by side. A literal left open ends the value before its quote.
            const std::size_t Close = Line.find('\'', I + 1);
            if (Close == std::string_view::npos) break;
            I = Close;
        } else if (C == '{' || (C == '(' && I + 1 < Line.size() && Line[I + 1] == '*') ||
                   (C == '/' && I + 1 < Line.size() && Line[I + 1] == '/')) {
            break;
        } else if (C == '(' || C == '[') {
            // Commas inside brackets belong to the value: in "Ord(F(1, 2))" the comma stands at
            // depth 2. Round and square brackets share the one counter.
            ++Depth;
        } else if ((C == ')' || C == ']') && Depth > 0) {
            --Depth;
        } else if ((C == ',' || C == ')') && Depth == 0) {
            // At depth 0 a comma ends this value, and a closing parenthesis ends the enumeration's
            // list.
            break;
        }
    }
    From = I;
    return Trimmed(Line.substr(Start, I - Start));
}

// Gives one text per entry of Given, in the same order; an empty entry means no value was written.
// Given "", "5", "", "Foo", "", "" becomes "0", "5", "6", "Foo", "(Foo) + 1", "(Foo) + 2".
std::vector<std::string> EnumValueColumn(const std::vector<std::string>& Given) {
    std::vector<std::string> Shown;
    Shown.reserve(Given.size());
    std::int64_t Next = 0;
    std::string Base;  // the last given value that is no integer
    std::int64_t Step = 0;
    for (const std::string& G : Given) {
        std::int64_t Value = 0;
        if (!G.empty()) {
            Shown.push_back(G);
            if (TryPascalStrToInt64(G, Value)) {
                // An integer ends counting from an earlier expression; a Base left set would win
                // over Next for the entries that follow.
                Base.clear();
                Next = Value + 1;
            } else {
                // The expression is not evaluated, so later values are shown relative to its text.
                // The parentheses put around it keep an operator inside it from binding to the
                // added step.
                Base = G;
                Step = 1;
            }
        } else if (!Base.empty()) {
            Shown.push_back("(" + Base + ") + " + std::to_string(Step++));
        } else {
            Shown.push_back(std::to_string(Next++));
        }
    }
    return Shown;
}

void TSiteBuilder::CollectEnumValues() {
    FEnumValues.clear();
    const TIdList& Consts = *FCodeHandler.Globals().AllIds().ConstsList;
    for (TAbsElement* E : Consts.Items()) {
        const TPascalConstant* C = ElemCast<TPascalConstant>(E);
        // The map is keyed by owner, so a constant without one has no list to go to.
        if (C == nullptr || !C->IsEnumerated() || C->Owner() == nullptr) continue;
        FEnumValues[C->Owner()].push_back(const_cast<TPascalConstant*>(C));
    }
    for (auto& [Type, Values] : FEnumValues)
        std::stable_sort(Values.begin(), Values.end(), [](const TPascalConstant* A, const TPascalConstant* B) {
            return A->EnumOrdinal() < B->EnumOrdinal();
        });
}

// The description of a value for its row, as the export gives it (the
// model has let the comments go by now): HTML, no tag in it.
std::string TSiteBuilder::ShortComment(TAbsElement* E) {
    const TXmlExportDocument* Export = XmlDocument();
    if (Export == nullptr) return {};
    const std::string Id = FIds.IdOf(E);
    const xmlNode* Record = ElementOfId(FindExportId(static_cast<xmlDocPtr>(Export->Handle()), BAD_CAST Id.c_str()));
    if (Record == nullptr) return {};
    std::string Html = HtmlEncode(RecordShortDescription(Record));
    // The export's own "{" before "#", and the comment markup, as text.
    const std::string Marked = "{" + std::string(TextBraceMark);
    for (std::size_t P = Html.find(Marked); P != std::string::npos; P = Html.find(Marked, P))
        Html.replace(P, Marked.size(), "{");
    return NoTagText(Html);
}

std::string TSiteBuilder::KindWordOf(const TAbsElement* E) const {
    // The export writes an operator's kind empty.
    const std::string Kind = E->IsExactlyOperator() ? std::string() : GetElementKindName(*E);
    // Tested before the class check, so an alias of a class is shown as an alias and its record is
    // not consulted.
    if (IsStructureAlias(E)) return KindWord(Kind, TKindShape::Alias);
    if (!E->IsClassType()) return KindWord(Kind);
    // Whether a class is one of a form is the export's to say (it looks at
    // what the form files refer to): the page reads it from the record.
    const xmlNode* Record = RecordOf(E);
    // Without a record the class counts as plain.
    const bool Form = Record != nullptr && site_nodes::StringOf(site_nodes::Child(Record, "IsFormClass")) == "1";
    return KindWord(Kind, Form ? TKindShape::Form : TKindShape::Plain);
}

const xmlNode* TSiteBuilder::RecordOf(const TAbsElement* E) const {
    const TXmlExportDocument* Export = XmlDocument();
    if (Export == nullptr) return nullptr;
    const std::string Id = FIds.FindId(E);
    // An element without an id has no record, so the export is not searched for an empty id.
    return Id.empty() ? nullptr : ElementOfId(FindExportId(static_cast<xmlDocPtr>(Export->Handle()), BAD_CAST Id.c_str()));
}

bool TSiteBuilder::HasRecord(const TAbsElement* E) const {
    return XmlDocument() == nullptr || RecordOf(E) != nullptr;
}

std::string TSiteBuilder::EnumValues(TSiteSourceExcerpts& Excerpts, TAbsElement* T) {
    const auto Found = FEnumValues.find(T);
    if (Found == FEnumValues.end() || Found->second.empty()) return {};
    const std::vector<TPascalConstant*>& Values = Found->second;
    // The given values, read where each value is declared.
    std::vector<std::string> Given;
    Given.reserve(Values.size());
    // Values declared on one line share the line read and the position in it, so each search
    // starts after the previous value's text. In "(A = 1, B = A + 1)" the search for B starts at
    // the comma after 1. A new line or module resets From to 0.
    TExpandedLine LastLine = -1;
    TModIndex LastModule = -1;
    std::string Line;
    std::size_t From = 0;
    for (const TPascalConstant* C : Values) {
        const TLoc At = C->DeclarationBeginsLoc();
        if (At.Line != LastLine || At.Module != LastModule) {
            LastLine = At.Line;
            LastModule = At.Module;
            From = 0;
            // An undefined location leaves the line empty, so the value counts as not given and
            // its number is worked out.
            Line = At.IsUndefined() ? std::string() : Excerpts.SourceLineOf(At);
        }
        Given.push_back(GivenEnumValue(Line, From, C->Name()));
    }
    const std::vector<std::string> Shown = EnumValueColumn(Given);
    std::string Html =
        "<table class=\"list enum\"><thead><tr><th>Name</th><th>Value</th><th class=\"desc\">Description</th></tr>"
        "</thead><tbody>";
    const TQsProjectOptions& O = FOrlOptionsHandler.ProjectOptions();
    for (std::size_t I = 0; I < Values.size(); ++I) {
        // A value without a page of its own is found at its row: the row
        // carries its id.
        Html += IsHyperlinked(Values[I], O, FCodeHandler) ? "<tr>" : "<tr id=\"" + FIds.IdOf(Values[I]) + "\">";
        // Shown holds source text, where "<" or "&" may occur, so it is encoded here. ShortComment
        // already returns HTML, and encoding it again would show its entities as text.
        Html += "<td>" + LinkToElement(Values[I]) + "</td><td class=\"num\"><code>" + HtmlEncode(Shown[I]) +
                "</code></td><td class=\"desc\">" + ShortComment(Values[I]) + "</td></tr>";
    }
    return Html + "</tbody></table>";
}

}  // namespace orl
