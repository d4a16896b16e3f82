#include "docwriter/xml/GTagDoc_Cref.h"

#include <libxml/valid.h>

#include <optional>
#include <string_view>
#include <vector>

#include "docwriter/xml/GTagDoc_Apart.h"
#include "docwriter/xml/GTagDoc_Ids.h"
#include "docwriter/xml/GTagDoc_Kept.h"
#include "foundation/AsciiCase.h"

namespace orl {

namespace {

const xmlNode* RecordOfId(const TRecordIndex& Index, xmlDocPtr Doc, std::string_view Id) {
    if (Doc == nullptr || Id.empty()) return nullptr;
    return ElementOfId(FindIdIn(Index, Doc, BAD_CAST std::string(Id).c_str()));
}

std::string TextOf(const xmlNode* N) {
    if (N == nullptr) return {};
    xmlChar* T = xmlNodeGetContent(N);
    std::string S = T ? reinterpret_cast<const char*>(T) : "";
    xmlFree(T);
    return S;
}

const xmlNode* ChildNamed(const xmlNode* E, const char* Name) {
    for (const xmlNode* N = E ? E->children : nullptr; N != nullptr; N = N->next)
        if (N->type == XML_ELEMENT_NODE && xmlStrEqual(N->name, BAD_CAST Name)) return N;
    return nullptr;
}

std::string AttrOf(const xmlNode* E, const char* Name) {
    xmlChar* V = E ? xmlGetNoNsProp(E, BAD_CAST Name) : nullptr;
    std::string S = V ? reinterpret_cast<const char*>(V) : "";
    xmlFree(V);
    return S;
}

// A record's id and Name, also those a leaner tree holds apart.
std::string IdOf(const xmlNode* E) { return RecordIdOf(E).value_or(std::string()); }
std::string NameOf(const xmlNode* E) { return RecordNameOf(E).value_or(std::string()); }
// The type a record is a member of; an interface's owner is its ancestor.
std::string OwnerIdOf(const xmlNode* E) {
    if (OwnerIsAncestor(E)) return {};
    // Gone from a leaner tree, or emptied, its text kept apart.
    if (const std::vector<std::string_view> Gone = GoneOwnersOf(E); !Gone.empty()) return std::string(Gone.front());
    const xmlNode* Owner = ChildNamed(E, "OwnerTypeID");
    if (const std::optional<std::string_view> Kept = EmptiedFactText(Owner)) return std::string(*Kept);
    return TextOf(Owner);
}
std::string NameKeyOf(const xmlNode* E) { return CrefNameKey(NameOf(E)); }

// The cref without its kind prefix and parameter list, cut at the dots that
// stand outside a generic parameter list and at the bar that ends the unit
// name ("Shapes|TShape").
std::vector<std::string_view> Segments(std::string_view Cref) {
    while (!Cref.empty() && (Cref.front() == ' ' || Cref.front() == '\t')) Cref.remove_prefix(1);
    if (Cref.size() > 2 && Cref[1] == ':') Cref.remove_prefix(2);
    Cref = Cref.substr(0, Cref.find('('));
    while (!Cref.empty() && (Cref.back() == ' ' || Cref.back() == '\t')) Cref.remove_suffix(1);
    std::vector<std::string_view> Parts;
    int Depth = 0;
    std::size_t From = 0;
    for (std::size_t I = 0; I < Cref.size(); ++I) {
        const char C = Cref[I];
        if (C == '<' || C == '{') ++Depth;
        else if ((C == '>' || C == '}') && Depth > 0) --Depth;
        else if ((C == '.' || C == '|') && Depth == 0) {
            Parts.push_back(Cref.substr(From, I - From));
            From = I + 1;
        }
    }
    Parts.push_back(Cref.substr(From));
    return Parts;
}

}  // namespace

std::string ResolveCref(const TRecordIndex& Index, xmlDocPtr Doc, std::string_view Cref, std::string_view ContextId) {
    const std::vector<std::string_view> Parts = Segments(Cref);
    if (Parts.back().empty()) return {};
    const std::span<const xmlNodePtr> Candidates = Index.LinkedByName.Find(CrefNameKey(Parts.back()));
    if (Candidates.empty()) return {};

    if (Parts.size() > 1) {
        const std::string OwnerKey = CrefNameKey(Parts[Parts.size() - 2]);
        std::string Qualifier;
        for (std::size_t I = 0; I + 1 < Parts.size(); ++I) Qualifier += (I ? "." : "") + std::string(Parts[I]);
        const std::string ModuleKey = AsciiLowerCase(Qualifier);
        for (const xmlNode* C : Candidates)
            if (const xmlNode* Owner = RecordOfId(Index, Doc, OwnerIdOf(C)); Owner && NameKeyOf(Owner) == OwnerKey)
                return IdOf(C);
        for (const xmlNode* C : Candidates)
            if (OwnerIdOf(C).empty() && AsciiLowerCase(NameOf(RecordOfId(Index, Doc, AttrOf(C, "modid")))) ==
                                            ModuleKey)
                return IdOf(C);
        return {};
    }

    const xmlNode* Context = RecordOfId(Index, Doc, ContextId);
    const std::string ContextOwner = OwnerIdOf(Context);
    for (const xmlNode* C : Candidates) {
        const std::string Owner = OwnerIdOf(C);
        if (!Owner.empty() && (Owner == ContextId || Owner == ContextOwner)) return IdOf(C);
    }
    for (const xmlNode* C : Candidates)
        if (OwnerIdOf(C).empty()) return IdOf(C);
    return IdOf(Candidates.front());
}

std::string CrefShownText(std::string_view Cref) {
    const std::vector<std::string_view> Parts = Segments(Cref);
    // The unit before a bar is no part of the name readers know (the parts
    // are views of the cref: a part's separator precedes it).
    std::size_t First = 0;
    for (std::size_t I = 1; I < Parts.size(); ++I)
        if (Parts[I].data()[-1] == '|') First = I;
    std::string Shown;
    for (std::size_t I = First; I < Parts.size(); ++I) {
        if (I > First) Shown += '.';
        for (const char C : Parts[I]) Shown += C == '{' ? '<' : C == '}' ? '>' : C;
    }
    return Shown;
}

}  // namespace orl
